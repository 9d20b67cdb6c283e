#include "platform/shell/desktop_entry.h"

#include "platform/base/shown_text.h"
#include "platform/fs/bounded_name.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/system_folders.h"
#include "platform/fs/whole_file.h"

#include <algorithm>

namespace plat {
namespace {

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code < 0x20 || code == 0x7F;
    });
}

// A value as a line of the file holds it: a backslash doubled, and a blank at either end
// written as "\s", since readers drop the blanks around a value.
std::string EscapeValue(std::string_view value) {
    std::string escaped;
    for (size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (c == '\\')
            escaped += "\\\\";
        else if (c == ' ' && (at == 0 || at + 1 == value.size()))
            escaped += "\\s";
        else
            escaped += c;
    }
    return escaped;
}

// One argument of an Exec line, always in double quotes: inside them a double quote,
// backtick, dollar sign and backslash take a backslash before them, and a percent sign,
// which would start a field code, is doubled. The whole then still goes through the
// value escaping, which doubles each of those backslashes.
std::string QuoteExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + '"';
}

// A path as printf's %b turns it back into its bytes: a backslash doubled, and every byte
// outside ASCII as an octal escape, so that the line holds ASCII whatever code page the
// path's names were written in.
std::string PrintfEscaped(std::string_view path) {
    std::string escaped;
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            escaped += "\\\\";
        else if (byte >= 0x80)
            escaped += {'\\', '0', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)),
                        char('0' + (byte & 7))};
        else
            escaped += c;
    }
    return escaped;
}

// The command that starts `target` in `folder` with `arguments`. GLib looks up the first
// word of the line as it is written, before "%%" becomes "%", so a program whose path holds
// a percent sign could never start if it came first; and the desktop file is UTF-8, which
// a path in another code page is not. So the first word is the shell, which enters the
// folder and starts the program, each path and argument given to it in printf's escapes:
// they stay data, never read as code, whatever bytes they hold.
std::string ExecLine(const DesktopEntry& entry) {
    static constexpr std::string_view kStart =
        R"sh(cd "$(printf '%b' "$1")" && exec "$(printf '%b' "$2")")sh";
    // With arguments, each is turned back into its bytes in the place of its escaped form.
    static constexpr std::string_view kStartWithArguments =
        R"sh(cd "$(printf '%b' "$1")" && p="$(printf '%b' "$2")" && shift 2 && )sh"
        R"sh(for a do set -- "$@" "$(printf '%b' "$a")"; shift; done && exec "$p" "$@")sh";
    std::string line = "/bin/sh -c " +
                       QuoteExecArgument(entry.arguments.empty() ? kStart : kStartWithArguments) +
                       " sh " + QuoteExecArgument(PrintfEscaped(entry.workingFolder)) + " " +
                       QuoteExecArgument(PrintfEscaped(entry.target));
    for (const std::string& argument : entry.arguments)
        line += " " + QuoteExecArgument(PrintfEscaped(argument));
    return line;
}

bool IsUnreservedInUrl(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

std::string HexByte(unsigned char byte, const char* digits) {
    return {digits[byte >> 4], digits[byte & 0xF]};
}

std::string FileUrl(std::string_view path) {
    std::string url = "file://";
    for (char c : path)
        url += IsUnreservedInUrl(c)
                   ? std::string(1, c)
                   : "%" + HexByte(static_cast<unsigned char>(c), "0123456789ABCDEF");
    return url;
}

std::string FileNamePart(std::string_view text) {
    std::string part;
    for (char c : text) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '.')
            part += lower;
        else
            part += "_" + HexByte(static_cast<unsigned char>(c), "0123456789abcdef");
    }
    // Three parts and the ends stay well within a file name's 255 bytes; the whole part is
    // hashed, as it folds the case already.
    constexpr size_t kLongestPart = 72;
    const std::string whole = part;
    return fs::BoundedName(std::move(part), whole, '_', kLongestPart);
}

std::string Line(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value) + "\n";
}

} // namespace

DesktopEntry::Kind KindOfTarget(const std::filesystem::path& target) {
    std::error_code error;
    const auto status = std::filesystem::status(target, error);
    const auto anyExecute = std::filesystem::perms::owner_exec |
                            std::filesystem::perms::group_exec |
                            std::filesystem::perms::others_exec;
    if (!error && std::filesystem::is_regular_file(status) &&
        (status.permissions() & anyExecute) != std::filesystem::perms::none)
        return DesktopEntry::Kind::Application;
    return DesktopEntry::Kind::Link;
}

DesktopEntryText EncodeDesktopEntry(const DesktopEntry& entry) {
    for (const std::string* value : {&entry.name, &entry.target, &entry.workingFolder, &entry.icon})
        if (HasControlCharacter(*value))
            return {fs::ERROR_INVALID_PARAMETER, {}};
    if (std::any_of(entry.arguments.begin(), entry.arguments.end(), HasControlCharacter))
        return {fs::ERROR_INVALID_PARAMETER, {}};
    const bool application = entry.kind == DesktopEntry::Kind::Application;
    std::string text = "[Desktop Entry]\n";
    text += Line("Type", application ? "Application" : "Link");
    text += Line("Version", "1.4");
    text += Line("Name", EscapeValue(ShownAsUtf8(entry.name)));
    if (application) {
        text += Line("Exec", EscapeValue(ExecLine(entry)));
        text += Line("Terminal", "false");
    } else {
        text += Line("URL", FileUrl(entry.target));
    }
    // An icon is named by its path alone, which the file can hold only in UTF-8; the entry
    // does without one it cannot name.
    if (!entry.icon.empty() && IsUtf8(entry.icon))
        text += Line("Icon", EscapeValue(entry.icon));
    return {{}, text};
}

std::string DesktopEntryFileName(std::string_view maker, std::string_view product,
                                 std::string_view target) {
    return FileNamePart(maker) + "-" + FileNamePart(product) + "-" + FileNamePart(target) +
           ".desktop";
}

std::string UninstallEntryFileName(std::string_view maker, std::string_view product) {
    return FileNamePart(maker) + "-" + FileNamePart(product) + "--uninstall.desktop";
}

std::filesystem::path ApplicationsFolder() {
    return std::filesystem::path(fs::MenuEntriesHome()) / "applications";
}

uint32_t SaveDesktopEntry(const DesktopEntry& entry, const std::filesystem::path& file) {
    DesktopEntryText encoded = EncodeDesktopEntry(entry);
    if (encoded.error)
        return encoded.error;
    // A folder that cannot be made shows up as the failure to write the file in it.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return fs::ReplaceSharedFileWhole(file.string(), encoded.text);
}

} // namespace plat
