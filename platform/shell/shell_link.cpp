#include "platform/shell/shell_link.h"

#include "platform/base/shown_text.h"
#include "platform/fs/whole_file.h"

#include <QString>
#include <array>

namespace plat {
namespace {

constexpr uint32_t kHeaderSize = 0x4C;
constexpr std::array<uint8_t, 16> kLinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

constexpr uint32_t kHasLinkInfo = 0x2;
constexpr uint32_t kHasWorkingDir = 0x10;
constexpr uint32_t kIsUnicode = 0x80;

// The header with the offsets of the Unicode forms of the local path and the suffix.
constexpr uint32_t kLinkInfoHeaderSize = 0x24;
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;
constexpr uint32_t kVolumeIdHeaderSize = 0x10;
constexpr uint32_t kDriveFixed = 3;
constexpr uint32_t kShowNormal = 1;

class ByteWriter {
public:
    void U16(uint16_t value) {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value) {
        U16(static_cast<uint16_t>(value));
        U16(static_cast<uint16_t>(value >> 16));
    }
    void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void Raw(const uint8_t* data, size_t count) { bytes_.insert(bytes_.end(), data, data + count); }
    // An 8-bit text followed by its terminating NUL.
    void AnsiZ(const std::string& text) {
        Raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        Zeros(1);
    }
    // UTF-16 code units followed by a terminating NUL unit.
    void UnicodeZ(const QString& text) {
        Units(text);
        U16(0);
    }
    void Units(const QString& text) {
        for (QChar unit : text)
            U16(unit.unicode());
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

void WriteHeader(ByteWriter& out, uint32_t targetAttributes) {
    out.U32(kHeaderSize);
    out.Raw(kLinkClsid.data(), kLinkClsid.size());
    out.U32(kHasLinkInfo | kHasWorkingDir | kIsUnicode);
    out.U32(targetAttributes);
    out.Zeros(3 * 8); // creation, access and write times: not set
    out.U32(0);       // target size
    out.U32(0);       // icon index
    out.U32(kShowNormal);
    out.U16(0);    // no hot key
    out.Zeros(10); // reserved
}

// A path as the link keeps it: 8-bit in the Windows code page and in UTF-16, both the text
// the user sees, whichever encoding its bytes came in.
struct PathForms {
    explicit PathForms(const std::string& path)
        : ansi(ShownAsWindows1252(path)), unicode(QString::fromStdString(ShownAsUtf8(path))) {}
    std::string ansi;
    QString unicode;
};

// The link information of a local file: a fixed drive without a label, the target's
// full path, and an empty common path suffix, each in 8-bit and in Unicode form.
void WriteLinkInfo(ByteWriter& out, const std::string& targetPath) {
    const PathForms path(targetPath);
    const uint32_t volumeIdSize = kVolumeIdHeaderSize + 1;
    const uint32_t localBasePathOffset = kLinkInfoHeaderSize + volumeIdSize;
    const auto pathSize = static_cast<uint32_t>(path.ansi.size() + 1);
    const uint32_t suffixOffset = localBasePathOffset + pathSize;
    const uint32_t unicodePathOffset = suffixOffset + 1;
    const auto unicodePathSize = static_cast<uint32_t>(2 * (path.unicode.size() + 1));
    const uint32_t unicodeSuffixOffset = unicodePathOffset + unicodePathSize;
    const uint32_t linkInfoSize = unicodeSuffixOffset + 2;

    out.U32(linkInfoSize);
    out.U32(kLinkInfoHeaderSize);
    out.U32(kVolumeIdAndLocalBasePath);
    out.U32(kLinkInfoHeaderSize); // the volume ID follows the header
    out.U32(localBasePathOffset);
    out.U32(0); // no network link
    out.U32(suffixOffset);
    out.U32(unicodePathOffset);
    out.U32(unicodeSuffixOffset);

    out.U32(volumeIdSize);
    out.U32(kDriveFixed);
    out.U32(0); // serial number
    out.U32(kVolumeIdHeaderSize);
    out.AnsiZ("");

    out.AnsiZ(path.ansi);
    out.AnsiZ("");
    out.UnicodeZ(path.unicode);
    out.UnicodeZ({});
}

// A string-data entry: its length in UTF-16 code units, then the units, no terminator.
void WriteUnicodeString(ByteWriter& out, const std::string& text) {
    const QString wide = PathForms(text).unicode.left(0xFFFF);
    out.U16(static_cast<uint16_t>(wide.size()));
    out.Units(wide);
}

} // namespace

std::vector<uint8_t> EncodeShellLink(const ShellLink& link) {
    ByteWriter out;
    WriteHeader(out, link.targetAttributes);
    WriteLinkInfo(out, link.targetPath);
    WriteUnicodeString(out, link.workingDirectory);
    out.U32(0); // the empty list of extra data blocks
    return out.Take();
}

uint32_t SaveShellLink(const ShellLink& link, const std::filesystem::path& file) {
    const std::vector<uint8_t> bytes = EncodeShellLink(link);
    return fs::ReplaceSharedFileWhole(
        file.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace plat
