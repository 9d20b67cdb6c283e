// Shortcut files as the installer writes them, read back by a reader of the published
// format written here: the header, the link information's local path in its 8-bit and its
// Unicode form, and the working folder as string data, each where the sizes and offsets
// say, the file ending with the terminal block. Both paths must hold the text the user
// sees for the bytes given (valid UTF-8 as such, any other byte as its Windows-1252
// character), the 8-bit form in Windows-1252 with "?" only for a character the code page
// lacks, and the header the target's attributes.
#include "platform/shell/shell_link.h"

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void Fail() {
    std::abort();
}

// Windows-1252 from 0x80 to 0x9F, the unassigned five as their C1 controls.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
    0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};

char32_t FromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

bool InWindows1252(char32_t c) {
    for (unsigned byte = 0; byte < 0x100; ++byte)
        if (FromWindows1252(static_cast<unsigned char>(byte)) == c)
            return true;
    return false;
}

// The UTF-8 character at `at` in its shortest form, with its length; nothing where the
// bytes there are not one.
std::optional<std::pair<char32_t, size_t>> Utf8At(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF8 ? 0
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 0;
    if (length == 0 || at + length > text.size())
        return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return std::pair{c, length};
}

std::u32string AsShown(std::string_view bytes) {
    std::u32string shown;
    for (size_t at = 0; at < bytes.size();) {
        const auto utf8 = Utf8At(bytes, at);
        shown += utf8 ? utf8->first : FromWindows1252(static_cast<unsigned char>(bytes[at]));
        at += utf8 ? utf8->second : 1;
    }
    return shown;
}

std::u16string Utf16(const std::u32string& text) {
    std::u16string units;
    for (char32_t c : text) {
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return units;
}

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint32_t U16(size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
    std::string AnsiZ(size_t at, size_t end) const {
        std::string text;
        for (; Byte(at) != 0; ++at) {
            if (at >= end)
                Fail();
            text += static_cast<char>(Byte(at));
        }
        return text;
    }
    std::u16string UnicodeZ(size_t at, size_t end) const {
        std::u16string text;
        for (; U16(at) != 0; at += 2) {
            if (at + 2 > end)
                Fail();
            text += static_cast<char16_t>(U16(at));
        }
        return text;
    }
    std::u16string Units(size_t at, size_t count) const {
        std::u16string text;
        for (size_t i = 0; i < count; ++i)
            text += static_cast<char16_t>(U16(at + 2 * i));
        return text;
    }

private:
    uint32_t Byte(size_t at) const {
        if (at >= bytes_.size())
            Fail();
        return bytes_[at];
    }
    const std::vector<uint8_t>& bytes_;
};

struct ReadLink {
    uint32_t attributes;
    std::string ansiPath;
    std::u16string unicodePath;
    std::u16string workingFolder;
};

ReadLink Read(const std::vector<uint8_t>& bytes) {
    const Reader in(bytes);
    constexpr uint32_t kLinkInfo = 0x2, kWorkingDir = 0x10, kUnicode = 0x80;
    if (in.U32(0) != 0x4C || in.U32(0x14) != (kLinkInfo | kWorkingDir | kUnicode))
        Fail();
    ReadLink link{in.U32(0x18), {}, {}, {}};
    const size_t info = 0x4C;
    const size_t infoEnd = info + in.U32(info);
    if (in.U32(info + 4) < 0x24 || (in.U32(info + 8) & 1) == 0)
        Fail();
    link.ansiPath = in.AnsiZ(info + in.U32(info + 16), infoEnd);
    if (in.AnsiZ(info + in.U32(info + 24), infoEnd) != "")
        Fail();
    link.unicodePath = in.UnicodeZ(info + in.U32(info + 28), infoEnd);
    if (in.UnicodeZ(info + in.U32(info + 32), infoEnd) != u"")
        Fail();
    const size_t count = in.U16(infoEnd);
    link.workingFolder = in.Units(infoEnd + 2, count);
    const size_t terminal = infoEnd + 2 + 2 * count;
    if (in.U32(terminal) != 0 || terminal + 4 != bytes.size())
        Fail();
    return link;
}

// The 8-bit form: one Windows-1252 byte per character, "?" where the code page has none.
void CheckAnsi(const std::string& ansi, const std::u32string& shown) {
    if (ansi.size() != shown.size())
        Fail();
    for (size_t i = 0; i < ansi.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ansi[i]);
        if (FromWindows1252(byte) != shown[i] && (byte != '?' || InWindows1252(shown[i])))
            Fail();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    plat::ShellLink link;
    link.targetAttributes = input.ConsumeIntegral<uint32_t>();
    link.targetPath = input.ConsumeRandomLengthString(1024);
    link.workingDirectory = input.ConsumeRemainingBytesAsString();
    // No name on either system holds a NUL, and the format ends its paths with one.
    if (link.targetPath.find('\0') != std::string::npos ||
        link.workingDirectory.find('\0') != std::string::npos)
        return 0;

    const ReadLink read = Read(plat::EncodeShellLink(link));
    const std::u32string target = AsShown(link.targetPath);
    if (read.attributes != link.targetAttributes || read.unicodePath != Utf16(target) ||
        read.workingFolder != Utf16(AsShown(link.workingDirectory)).substr(0, 0xFFFF))
        Fail();
    CheckAnsi(read.ansiPath, target);
    return 0;
}
