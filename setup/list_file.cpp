#include "setup/list_file.h"

#include "platform/base/numbers.h"
#include "platform/base/text.h"
#include "platform/fs/real_numbers.h"
#include "platform/fs/win_path.h"

#include <algorithm>
#include <limits>

namespace setup {
namespace {

// Splits `text` at its first comma: the part before it and the part after it. Without a
// comma the part before is empty and the part after is the whole text.
std::pair<std::string_view, std::string_view> SplitAtComma(std::string_view text) {
    size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return {{}, text};
    return {text.substr(0, comma), text.substr(comma + 1)};
}

// Lists are written by hand, on Linux as often as not: an editor there ends lines with a
// bare LF and may put a byte-order mark first. No line of a list holds an LF as text.
constexpr plat::fs::TextFileRules kListRules{.bareLf = plat::fs::BareLf::EndsLine,
                                             .byteOrderMark = plat::fs::ByteOrderMark::Skipped};

} // namespace

ListEntry ParseEntryLine(std::string_view line) {
    ListEntry entry;
    auto [source, afterSource] = SplitAtComma(line);
    entry.SourceName = source;
    auto [target, flagField] = SplitAtComma(afterSource);
    entry.TargetName = target;
    entry.ShortcutFlag = plat::Trim(flagField.substr(0, 1));
    auto [flag, folderSpec] = SplitAtComma(flagField);
    entry.FolderSpec = folderSpec.substr(0, kMaxFolderSpec);
    return entry;
}

std::string NoWindowsNameError(const std::string& hostFolder) {
    return std::string(kListReadError) + "\nThe folder " + hostFolder +
           " has no Windows name: it lies outside every drive, or a name in it holds a "
           "backslash or a character Windows refuses, and no drive letter is free to stand "
           "for it.";
}

std::optional<std::string> ResolveTargetFolder(std::string_view folderSpec,
                                               std::string_view installDir) {
    if (folderSpec.empty())
        return std::nullopt;
    switch (folderSpec.front()) {
    case '0':
        return std::string(installDir);
    case '1':
        return std::string("c:\\windows\\");
    case '2':
        return std::string("c:\\windows\\system\\");
    default:
        break;
    }
    std::string folder = plat::Trim(folderSpec.substr(1));
    if (folder.empty())
        return std::nullopt;
    return plat::fs::WithTrailingBackslash(folder);
}

int32_t EffectiveFileCount(int32_t fileCount) {
    return fileCount <= 0 ? 2 : fileCount;
}

int32_t ProgressMaximum(int32_t fileCount) {
    const int64_t steps = int64_t{4} * EffectiveFileCount(fileCount);
    return static_cast<int32_t>(std::min<int64_t>(steps, std::numeric_limits<int32_t>::max()));
}

bool ListFileReader::Open(const std::string& setupDir) {
    file_.Assign(plat::fs::WindowsPath{setupDir + kListFileName}, kListRules);
    return file_.TryReset() == 0;
}

ListHead ListFileReader::ReadHead() {
    ListHead head;
    // Comment lines, and empty lines, stand above the product line; a file that holds
    // nothing else gives an empty product name.
    while (!file_.Eof()) {
        std::string line = file_.ReadLn();
        if (!line.empty() && line.front() != ';') {
            head.ProductName = std::move(line);
            break;
        }
    }
    head.VersionLine = file_.ReadLn();
    head.RequiredBytes = plat::fs::ReadLeadingReal(file_.ReadLn());
    return head;
}

int32_t ListFileReader::ReadCount() {
    return plat::StrToInt(file_.ReadLn(), plat::SignedForms::DecimalAndHex);
}

bool ListFileReader::AtEnd() {
    return file_.Eof();
}

EntryLine ListFileReader::ReadEntry() {
    EntryLine line;
    line.readError = file_.TryReadLn(line.text);
    if (line.text.empty())
        return line;
    line.entry = ParseEntryLine(line.text);
    bool usable = ResolveTargetFolder(line.entry.FolderSpec, {}).has_value();
    line.kind = usable ? EntryLine::Kind::Entry : EntryLine::Kind::Invalid;
    return line;
}

void ListFileReader::Close() {
    file_.Close();
}

std::optional<ListHead> ReadListHead(const std::string& setupDir) {
    ListFileReader reader;
    if (!reader.Open(setupDir))
        return std::nullopt;
    ListHead head = reader.ReadHead();
    reader.Close();
    return head;
}

} // namespace setup
