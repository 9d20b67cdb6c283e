/*
 * Turns an InstallRecord into lines of text and reads such text back. Item lines are built by
 * AddLine and AddFile, both for a whole record and for a single appended line, so the two read
 * back alike. ParseRecord picks the format version from the first line and hands the later lines
 * to RecordReader, which sorts the items by keyword into the record. One malformed line fails the
 * whole parse, but for a journal's last line that was cut short.
 */
#include "setup/record/install_record.h"

#include "setup/record/file_identity.h"

#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace setup::record {
namespace {

constexpr std::string_view kFormatLine = "setup-install-record 4";
// The versions before: the third, a journal without the lines that describe the install;
// then each written whole at the end of a run: the second, which had no end mark, and the
// first, whose written items carry only their paths.
constexpr std::string_view kThirdFormatLine = "setup-install-record 3";
constexpr std::string_view kSecondFormatLine = "setup-install-record 2";
constexpr std::string_view kFirstFormatLine = "setup-install-record 1";
constexpr std::string_view kEndLine = "end";

constexpr const char* kHexDigits = "0123456789ABCDEF";

// Shared by EscapeField and UnescapeField, so that what one must escape the other refuses to see
// raw. Bytes from 0x80 up are left alone, which keeps UTF-8 text readable, and so are blanks,
// since the escaped field comes last on its line.
bool Escaped(unsigned char byte) {
    return byte == '%' || byte < 0x20 || byte == 0x7f;
}

// Takes small letters too, though kHexDigits writes only capitals. -1 marks a character that is no
// hex digit.
int HexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

void AddLine(std::string& text, std::string_view keyword, std::string_view value) {
    text.append(keyword).append(" ").append(EscapeField(value)).append("\n");
}

// Size and hash are written unescaped and end at a blank, so the hash must hold neither a blank
// nor a line end. An empty hash leaves two blanks in a row, which NextHash reads back for written
// items.
void AddFile(std::string& text, std::string_view keyword, const InstalledFile& file) {
    text.append(keyword)
        .append(" ")
        .append(std::to_string(file.size))
        .append(" ")
        .append(file.hash)
        .append(" ")
        .append(EscapeField(file.path))
        .append("\n");
}

// Splits off the field before the first blank of `rest`, leaving what follows the blank.
std::optional<std::string_view> NextField(std::string_view& rest) {
    const size_t blank = rest.find(' ');
    // A blank at the very start would mean an empty field, which is refused here; NextHash handles
    // the one case where it is allowed.
    if (blank == std::string_view::npos || blank == 0)
        return std::nullopt;
    std::string_view field = rest.substr(0, blank);
    rest.remove_prefix(blank + 1);
    return field;
}

// Wants a name, a colon and at least one hex digit after it. An identity such as "placed:1:2:3"
// fails here because of its further colons, which is why NextHash also asks IsIdentity.
bool ValidHash(std::string_view hash) {
    const size_t colon = hash.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == hash.size())
        return false;
    for (char digit : hash.substr(colon + 1))
        if (HexValue(digit) < 0)
            return false;
    return true;
}

// The hash field: a content hash or an identity; for a written item also an empty field,
// the hash that an item read from a first version's record lacks.
std::optional<std::string_view> NextHash(std::string_view& rest, bool mayBeEmpty) {
    // For "0", two blanks and "/a", the size field has already taken the first blank with it, so
    // `rest` starts with the second. Dropping that one leaves "/a" as the path.
    if (mayBeEmpty && rest.starts_with(' ')) {
        rest.remove_prefix(1);
        return std::string_view{};
    }
    const auto hash = NextField(rest);
    if (!hash || (!ValidHash(*hash) && !IsIdentity(*hash)))
        return std::nullopt;
    return hash;
}

std::optional<InstalledFile> ParseFile(std::string_view rest, bool shared, bool written) {
    InstalledFile file;
    file.shared = shared;
    const auto size = NextField(rest);
    // Without a size there is no hash either, so the single test below covers both and makes it
    // valid to dereference `size` after it.
    const auto hash = size ? NextHash(rest, written) : std::nullopt;
    if (!hash)
        return std::nullopt;
    const auto [end, error] = std::from_chars(size->data(), size->data() + size->size(), file.size);
    // The whole field must be digits: "12x" is refused by the test of `end`, and a number too
    // large for 64 bits by `error`.
    if (error != std::errc{} || end != size->data() + size->size())
        return std::nullopt;
    file.hash = std::string(*hash);
    auto path = UnescapeField(rest);
    if (!path || path->empty())
        return std::nullopt;
    file.path = std::move(*path);
    return file;
}

// A written item: its size, hash and path; in the first version its path alone, with no
// hash, which no file on the disk matches. Such an item written again has an empty hash.
std::optional<InstalledFile> ParseWritten(std::string_view rest, bool first) {
    if (!first)
        return ParseFile(rest, false, true);
    auto path = UnescapeField(rest);
    if (!path || path->empty())
        return std::nullopt;
    return InstalledFile{std::move(*path), 0, {}, false};
}

// A list of items being read, where a later line for a path already listed replaces the
// earlier one in its place: a journal lists a file again when a run puts it in place again,
// or when it learns more of it.
class ItemList {
public:
    explicit ItemList(std::vector<InstalledFile>& items) : items_(items) {}

    void Add(InstalledFile item) {
        // The index a new item will get is its list's present size. Entries are appended or
        // overwritten but not removed, so the indexes stay right: for paths A, B, A the third item
        // overwrites slot 0. The path is copied as the key before the item is moved from.
        const auto [at, added] = index_.try_emplace(item.path, items_.size());
        if (added)
            items_.push_back(std::move(item));
        else
            items_[at->second] = std::move(item);
    }

private:
    std::vector<InstalledFile>& items_;
    std::unordered_map<std::string, size_t> index_;
};

// A record being read, line by line.
class RecordReader {
public:
    // The three lists keep references to the record's own vectors, so the record must outlive the
    // reader and stay where it is.
    RecordReader(InstallRecord& record, bool first, bool described)
        : record_(record), first_(first), described_(described), files_(record.files),
          shortcuts_(record.shortcuts), menuEntries_(record.menuEntries) {}

    // Reads one item line; false when it is not one of the format's.
    bool Line(std::string_view line) {
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return false;
        const std::string_view keyword = line.substr(0, blank);
        const std::string_view rest = line.substr(blank + 1);
        if (keyword == "file" || keyword == "shared-file") {
            auto file = ParseFile(rest, keyword == "shared-file", false);
            if (file)
                files_.Add(std::move(*file));
            return file.has_value();
        }
        if (ItemList* list = WrittenList(keyword)) {
            auto written = ParseWritten(rest, first_);
            if (written)
                list->Add(std::move(*written));
            return written.has_value();
        }
        // There is one such entry per record, so a later line simply overwrites the earlier one.
        if (keyword == "uninstall-entry") {
            auto written = ParseWritten(rest, first_);
            if (written)
                record_.uninstallEntry = std::move(*written);
            return written.has_value();
        }
        return Value(keyword, rest);
    }

private:
    ItemList* WrittenList(std::string_view keyword) {
        if (keyword == "shortcut")
            return &shortcuts_;
        if (keyword == "menu-entry")
            return &menuEntries_;
        return nullptr;
    }

    // Handles the keywords that carry a single text. In a version that is not `described_`,
    // "version", "destination" and "installed" match no branch and reach the last one, which
    // refuses them, as it does a malformed date. A folder seen before fails the insert but passes
    // that last test, so it is accepted without being listed twice.
    bool Value(std::string_view keyword, std::string_view rest) {
        auto value = UnescapeField(rest);
        if (!value || value->empty())
            return false;
        if (keyword == "product")
            record_.product = std::move(*value);
        else if (described_ && keyword == "version")
            record_.version = std::move(*value);
        else if (described_ && keyword == "destination")
            record_.destination = std::move(*value);
        else if (described_ && keyword == "installed" && IsRecordDate(*value))
            record_.installed = std::move(*value);
        else if (keyword == "uninstaller")
            record_.uninstaller = std::move(*value);
        else if (keyword == "folder" && folders_.insert(*value).second)
            record_.folders.push_back(std::move(*value));
        else if (keyword != "folder")
            return false;
        return true;
    }

    InstallRecord& record_;
    bool first_;
    bool described_; // the version that describes the install: version, destination, date
    ItemList files_;
    ItemList shortcuts_;
    ItemList menuEntries_;
    std::unordered_set<std::string> folders_;
};

} // namespace

std::string EscapeField(std::string_view bytes) {
    std::string field;
    field.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A '%' becomes "%25" and a line feed "%0A". Going through unsigned char keeps the shift
        // from working on a negative value.
        if (Escaped(byte))
            field.append({'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xf]});
        else
            field.push_back(c);
    }
    return field;
}

std::optional<std::string> UnescapeField(std::string_view field) {
    std::string bytes;
    bytes.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        if (byte != '%') {
            // EscapeField leaves no such byte raw, so one found here means the text was not
            // written by it.
            if (Escaped(byte))
                return std::nullopt;
            bytes.push_back(field[i]);
            continue;
        }
        // Both digits must lie inside the field: "%4" at its end is refused.
        if (i + 2 >= field.size())
            return std::nullopt;
        const int high = HexValue(field[i + 1]);
        const int low = HexValue(field[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

// The buffer fits exactly the 20 characters of the form and the closing null. A year of more than
// four digits makes strftime return 0, and a shorter result fails the same length test, so the
// date comes back empty rather than in another shape.
std::string RecordDate(std::time_t when) {
    std::tm parts{};
    char text[sizeof "0000-00-00T00:00:00Z"] = {};
    if (!::gmtime_r(&when, &parts) ||
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) != sizeof text - 1)
        return {};
    return text;
}

bool IsRecordDate(std::string_view date) {
    constexpr std::string_view kForm = "0000-00-00T00:00:00Z";
    if (date.size() != kForm.size())
        return false;
    // Each '0' in kForm stands for any digit; every other character must match as it is.
    for (size_t i = 0; i < date.size(); ++i)
        if (kForm[i] == '0' ? date[i] < '0' || date[i] > '9' : date[i] != kForm[i])
            return false;
    return true;
}

std::string FormatRecord(const InstallRecord& record) {
    return FormatJournalStart(record).append(kEndLine).append("\n");
}

// Empty optional values are left out altogether, because RecordReader refuses a keyword with an
// empty value. The product is written in any case, since ParseRecord wants one.
std::string FormatJournalStart(const InstallRecord& record) {
    std::string text(kFormatLine);
    text.append("\n");
    AddLine(text, "product", record.product);
    if (!record.version.empty())
        AddLine(text, "version", record.version);
    if (!record.destination.empty())
        AddLine(text, "destination", record.destination);
    if (!record.installed.empty())
        AddLine(text, "installed", record.installed);
    if (!record.uninstaller.empty())
        AddLine(text, "uninstaller", record.uninstaller);
    if (!record.uninstallEntry.path.empty())
        AddFile(text, "uninstall-entry", record.uninstallEntry);
    for (const auto& folder : record.folders)
        AddLine(text, "folder", folder);
    for (const auto& file : record.files)
        AddFile(text, file.shared ? "shared-file" : "file", file);
    for (const auto& shortcut : record.shortcuts)
        AddFile(text, "shortcut", shortcut);
    for (const auto& entry : record.menuEntries)
        AddFile(text, "menu-entry", entry);
    return text;
}

// Uses the same keywords as FormatJournalStart, which must stay in step with it so that appended
// lines are read like those of the start.
std::string ItemLine(ItemKind kind, const InstalledFile& item) {
    std::string line;
    switch (kind) {
    case ItemKind::File:
        AddFile(line, item.shared ? "shared-file" : "file", item);
        break;
    case ItemKind::Shortcut:
        AddFile(line, "shortcut", item);
        break;
    case ItemKind::MenuEntry:
        AddFile(line, "menu-entry", item);
        break;
    }
    return line;
}

std::string FolderLine(const std::string& folder) {
    std::string line;
    AddLine(line, "folder", folder);
    return line;
}

std::optional<InstallRecord> ParseRecord(std::string_view text, std::string& problem,
                                         bool* finished) {
    const size_t firstEnd = text.find('\n');
    const std::string_view formatLine = text.substr(0, firstEnd);
    const bool first = formatLine == kFirstFormatLine;
    const bool described = formatLine == kFormatLine;
    const bool journal = described || formatLine == kThirdFormatLine;
    if (!journal && !first && formatLine != kSecondFormatLine) {
        problem = "not an install record of this version";
        return std::nullopt;
    }
    InstallRecord record;
    RecordReader reader(record, first, described);
    bool ended = false;
    size_t number = 1;
    // `start` is the position of the line end before the next line, so a line begins at start + 1.
    // The loop stops when that line end is the text's last byte, or when the format line has none.
    for (size_t start = firstEnd; start != std::string_view::npos && start + 1 < text.size();) {
        const size_t end = text.find('\n', start + 1);
        const std::string_view line = text.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        ++number;
        // A journal's last line without its line end was cut short as it was written: the
        // run was killed before it had made what that line tells.
        if (journal && end == std::string_view::npos && !ended)
            break;
        // "end" counts only in a journal and only once. In an older record it goes to the reader,
        // which refuses it for having no blank.
        const bool endMark = journal && !ended && line == kEndLine;
        // Any text after the end mark is refused here, with or without a line end, and so is an
        // unfinished last line of a record that is no journal. Hence `ended` cannot be true when
        // it is assigned below.
        if (end == std::string_view::npos || ended || (!endMark && !reader.Line(line))) {
            problem = "line " + std::to_string(number) + " is not an item of an install record";
            return std::nullopt;
        }
        ended = endMark;
        start = end;
    }
    if (record.product.empty()) {
        problem = "the record names no product";
        return std::nullopt;
    }
    // Set only on success; after a failed parse the caller's value is as it was.
    if (finished)
        *finished = ended || !journal;
    return record;
}

} // namespace setup::record
