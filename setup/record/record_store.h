#pragma once

#include "setup/record/install_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup::record {

// Where the user's install records live: one folder per product under the user's data
// folder, holding the product's record and the copy of setup that uninstalls it.
//
//   $XDG_DATA_HOME/dravo-setup/products/NAME/record
//   $XDG_DATA_HOME/dravo-setup/products/NAME/setup
//
// NAME is the product's name with every byte but letters, digits, blanks, '-', '_' and a
// '.' that does not lead written as '%' and two hex digits, so any name makes one folder
// of its own; a name that would pass 128 bytes so is cut and ends in "~" and 16 hex digits
// of the hash of the whole product name (see BoundedName).
std::string ProductsFolder();
std::string ProductFolderName(std::string_view product);
std::string ProductFolder(std::string_view product);
std::string RecordFile(std::string_view product);
std::string UninstallerFile(std::string_view product);

// A product's record as read from its file: the record, or the Windows code of why there
// is none (ERROR_FILE_NOT_FOUND when the product has no record, ERROR_INVALID_DATA with
// `problem` set when the file is not a record). The record is read only when it and the
// folders below the user's data folder that lead to it are the running user's own, none
// of them a link and none writable by anyone else: ERROR_ACCESS_DENIED with `problem` set
// when not, since a record is a list of files to remove.
struct LoadedRecord {
    std::optional<InstallRecord> record;
    uint32_t error = 0;
    std::string problem;
    bool finished = false; // the run that wrote it finished (see ParseRecord)
};

[[nodiscard]] LoadedRecord LoadRecord(std::string_view product);
// The same for the record in the folder of records named `productFolder` (see
// ProductFolderName), of whatever product: one whose product would have another folder
// is ERROR_INVALID_DATA.
[[nodiscard]] LoadedRecord LoadRecordIn(const std::string& productFolder);

// The names of the folders of records, in no order: none when there is no folder of
// products yet, or the Windows code of why it cannot be listed.
struct ProductFolders {
    std::vector<std::string> names;
    uint32_t error = 0;
};
[[nodiscard]] ProductFolders ListProductFolders();

// Makes the product's folder, and every missing folder above it, each flushed into its
// parent. 0 or the Windows code.
[[nodiscard]] uint32_t MakeProductFolder(std::string_view product);

// Writes the record durably, readable and writable by its user alone: its folder is made and
// flushed into its parent when missing, and the file is replaced whole (a new file, flushed,
// renamed over the old one, its folder flushed), so that a crash leaves the old record or the new
// one. 0 or the Windows code.
[[nodiscard]] uint32_t SaveRecord(const InstallRecord& record);
// The same, for a record of `product` already made into its text.
[[nodiscard]] uint32_t SaveRecordText(std::string_view product, std::string_view text);

// Removes the product's record, and then its folder when nothing else is left in it. The
// record goes first, so that a crash between the two leaves a folder with no record in it,
// which is no product. 0, also when there was no record, or the Windows code.
[[nodiscard]] uint32_t RemoveRecord(std::string_view product);

// The records of every product but `product`, as far as they can be read.
std::vector<InstallRecord> OtherRecords(std::string_view product);

} // namespace setup::record
