#pragma once

#include "setup/record/install_record.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace setup::admin {

// One item of a record as found on the disk, judged as the uninstall judges it.
struct VerifiedItem {
    enum class State {
        Installed, // there as installed: the uninstall would remove it
        Changed,   // something else is in its place: the uninstall would keep it, for `why`
        Missing,   // nothing is there
        Unchecked, // it could not be looked at: `why` holds the error
    };
    State state = State::Installed;
    std::string kind; // the record's keyword for it: "file", "shortcut", "folder", ...
    std::string path;
    std::string why;

    friend bool operator==(const VerifiedItem&, const VerifiedItem&) = default;
};

// Every item of `record`: its files, shortcuts, menu entries and folders, its uninstall
// entry and its uninstaller, in that order. Reads only; writes nothing.
std::vector<VerifiedItem> VerifyRecord(const record::InstallRecord& record);

// The item as one line: state ("installed", "changed", "missing", "unchecked"), kind, path
// and why ("-" when there is no why), separated by tabs; escaped as the list's fields are.
std::string VerifyLine(const VerifiedItem& item);

// setup --verify PRODUCT: a line for each item on `out`, and on `errors` why the product
// cannot be verified or did not finish installing. The exit status (see AdminStatus). Takes
// no lock: it changes nothing, so no install or uninstall waits for it, and the record it
// reads is whole (each install replaces it whole, and appends whole lines as it goes).
int VerifyProduct(const std::string& product, std::ostream& out, std::ostream& errors);

} // namespace setup::admin
