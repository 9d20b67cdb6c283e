// Menu entries as the installer writes them, read back by a reader written here from the
// desktop entry rules: values unescaped (\s \n \t \r \\), the Exec line split into its
// arguments (blanks between them, double quotes around one, a backslash before " ` $ and \
// inside the quotes, "%%" for a percent sign), and each of the shell's path and argument
// words turned back into bytes as printf's %b does. Every path and argument must come back
// byte for byte, the name as the programs show it, a document's path from its URL; a value
// with a control character must be refused.
#include "platform/base/shown_text.h"
#include "platform/shell/desktop_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail() {
    std::abort();
}

// A string value with its escapes applied; a backslash before anything else is no value.
std::string UnescapedValue(std::string_view value) {
    std::string text;
    for (size_t at = 0; at < value.size(); ++at) {
        if (value[at] != '\\') {
            text += value[at];
            continue;
        }
        if (++at == value.size())
            Fail();
        switch (value[at]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            Fail();
        }
    }
    return text;
}

// The keys of the one group, each once, with their values as written.
std::map<std::string, std::string> Keys(const std::string& text) {
    const std::string_view header = "[Desktop Entry]\n";
    if (!text.starts_with(header) || !text.ends_with('\n'))
        Fail();
    std::map<std::string, std::string> keys;
    std::string_view rest = std::string_view(text).substr(header.size());
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(line.size() + 1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0)
            Fail();
        const std::string key(line.substr(0, equals));
        for (char c : key)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                Fail();
        if (!keys.emplace(key, line.substr(equals + 1)).second)
            Fail();
    }
    return keys;
}

// One argument with its percent signs read: "%%" is one, and the installer writes no other
// field code.
std::string WithoutFieldCodes(std::string_view argument) {
    std::string text;
    for (size_t at = 0; at < argument.size(); ++at) {
        if (argument[at] == '%' && (++at == argument.size() || argument[at] != '%'))
            Fail();
        text += argument[at];
    }
    return text;
}

bool IsReservedUnquoted(char c) {
    return std::string_view("\t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

// The Exec line's arguments, by the quoting rules.
std::vector<std::string> SplitExec(std::string_view line) {
    std::vector<std::string> arguments;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        std::string argument;
        if (line[at] == '"') {
            for (++at;; ++at) {
                if (at == line.size())
                    Fail();
                if (line[at] == '"')
                    break;
                if (line[at] == '\\') {
                    if (++at == line.size() ||
                        std::string_view("\"`$\\").find(line[at]) == std::string_view::npos)
                        Fail();
                } else if (std::string_view("`$").find(line[at]) != std::string_view::npos) {
                    Fail();
                }
                argument += line[at];
            }
            ++at;
            if (at < line.size() && line[at] != ' ')
                Fail();
        } else {
            for (; at < line.size() && line[at] != ' '; ++at) {
                if (IsReservedUnquoted(line[at]))
                    Fail();
                argument += line[at];
            }
        }
        arguments.push_back(WithoutFieldCodes(argument));
    }
    return arguments;
}

// A word as printf's %b writes it: "\\" one backslash, "\0" and up to three octal digits
// one byte; the installer uses no other escape.
std::string PrintfBytes(std::string_view word) {
    std::string bytes;
    for (size_t at = 0; at < word.size(); ++at) {
        if (word[at] != '\\') {
            bytes += word[at];
            continue;
        }
        if (++at == word.size())
            Fail();
        if (word[at] == '\\') {
            bytes += '\\';
            continue;
        }
        if (word[at] != '0')
            Fail();
        int value = 0;
        for (int digits = 0;
             digits < 3 && at + 1 < word.size() && word[at + 1] >= '0' && word[at + 1] <= '7';
             ++digits)
            value = value * 8 + (word[++at] - '0');
        bytes += static_cast<char>(value);
    }
    return bytes;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    Fail();
}

std::string FilePathOfUrl(std::string_view url) {
    if (!url.starts_with("file://"))
        Fail();
    std::string path;
    for (size_t at = 7; at < url.size(); ++at) {
        if (url[at] != '%') {
            path += url[at];
            continue;
        }
        if (at + 2 >= url.size())
            Fail();
        path += static_cast<char>(HexValue(url[at + 1]) * 16 + HexValue(url[at + 2]));
        at += 2;
    }
    return path;
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

void CheckApplication(const plat::DesktopEntry& entry, std::map<std::string, std::string>& keys) {
    const std::vector<std::string> argv = SplitExec(UnescapedValue(keys["Exec"]));
    if (argv.size() != 6 + entry.arguments.size() || argv[0] != "/bin/sh" || argv[1] != "-c" ||
        argv[3] != "sh" || PrintfBytes(argv[4]) != entry.workingFolder ||
        PrintfBytes(argv[5]) != entry.target || keys["Type"] != "Application" ||
        keys.contains("URL"))
        Fail();
    for (size_t i = 0; i < entry.arguments.size(); ++i)
        if (PrintfBytes(argv[6 + i]) != entry.arguments[i])
            Fail();
}

void CheckLink(const plat::DesktopEntry& entry, std::map<std::string, std::string>& keys) {
    if (keys["Type"] != "Link" || keys.contains("Exec") ||
        FilePathOfUrl(UnescapedValue(keys["URL"])) != entry.target)
        Fail();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    plat::DesktopEntry entry;
    entry.kind = input.ConsumeBool() ? plat::DesktopEntry::Kind::Link
                                     : plat::DesktopEntry::Kind::Application;
    entry.name = input.ConsumeRandomLengthString(128);
    entry.target = input.ConsumeRandomLengthString(256);
    entry.workingFolder = input.ConsumeRandomLengthString(256);
    entry.icon = input.ConsumeRandomLengthString(128);
    while (input.remaining_bytes() > 0)
        entry.arguments.push_back(input.ConsumeRandomLengthString(128));

    const plat::DesktopEntryText encoded = plat::EncodeDesktopEntry(entry);
    const bool refused =
        HasControlCharacter(entry.name) || HasControlCharacter(entry.target) ||
        HasControlCharacter(entry.workingFolder) || HasControlCharacter(entry.icon) ||
        std::any_of(entry.arguments.begin(), entry.arguments.end(), HasControlCharacter);
    if (refused != static_cast<bool>(encoded.error))
        Fail();
    if (refused)
        return 0;
    auto keys = Keys(encoded.text);
    if (UnescapedValue(keys["Name"]) != plat::ShownAsUtf8(entry.name))
        Fail();
    const bool iconNamed = !entry.icon.empty() && plat::IsUtf8(entry.icon);
    if (keys.contains("Icon") != iconNamed ||
        (iconNamed && UnescapedValue(keys["Icon"]) != entry.icon))
        Fail();
    if (entry.kind == plat::DesktopEntry::Kind::Application)
        CheckApplication(entry, keys);
    else
        CheckLink(entry, keys);
    return 0;
}
