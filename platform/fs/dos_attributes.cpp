#include "platform/fs/dos_attributes.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/sys.h"

#include <cerrno>

namespace plat::fs {
namespace {

std::optional<uint32_t> HexValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint32_t>(c - 'A' + 10);
    return std::nullopt;
}

// The file system keeps no user attributes. EPERM is not counted here: on a regular file
// or folder it means the file is immutable, which is a real refusal.
bool Unsupported(int errnum) {
    return errnum == ENOTSUP;
}

uint32_t StoredBits(const sys::Result<std::string>& value) {
    if (!value.Ok())
        return 0;
    return ParseDosAttrib(value.Value()).value_or(0) & kStoredDosAttributes;
}

// Whether a write of `stored` bits did what was asked: removing a value that was not there,
// or storing on a file system without user attributes, leaves nothing to do.
bool Stored(const sys::Status& result, uint32_t stored) {
    return result.Ok() || (!stored && result.Errno() == ENODATA) || Unsupported(result.Errno());
}

} // namespace

std::optional<uint32_t> ParseDosAttrib(std::string_view value) {
    if (value.size() < 3 || value.size() > 10 || value.substr(0, 2) != "0x")
        return std::nullopt;
    uint32_t bits = 0;
    for (char c : value.substr(2)) {
        auto digit = HexValue(c);
        if (!digit)
            return std::nullopt;
        bits = bits * 16 + *digit;
    }
    return bits;
}

std::string FormatDosAttrib(uint32_t attributes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    do {
        hex.insert(hex.begin(), digits[attributes % 16]);
        attributes /= 16;
    } while (attributes != 0);
    return "0x" + hex;
}

uint32_t ReadDosAttributes(const std::string& host) {
    return StoredBits(sys::GetXattr(host, kDosAttributeName));
}

uint32_t WriteDosAttributes(const std::string& host, uint32_t attributes) {
    const uint32_t stored = attributes & kStoredDosAttributes;
    auto result = stored ? sys::SetXattr(host, kDosAttributeName, FormatDosAttrib(stored))
                         : sys::RemoveXattr(host, kDosAttributeName);
    if (Stored(result, stored))
        return ERROR_SUCCESS;
    return ErrorForPath(result.Errno(), host);
}

uint32_t ReadDosAttributes(int fd) {
    return StoredBits(sys::FGetXattr(fd, kDosAttributeName));
}

uint32_t WriteDosAttributes(int fd, uint32_t attributes) {
    const uint32_t stored = attributes & kStoredDosAttributes;
    auto result = stored ? sys::FSetXattr(fd, kDosAttributeName, FormatDosAttrib(stored))
                         : sys::FRemoveXattr(fd, kDosAttributeName);
    if (Stored(result, stored))
        return ERROR_SUCCESS;
    return WinErrorFromErrno(result.Errno());
}

} // namespace plat::fs
