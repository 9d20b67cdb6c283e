#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The hidden, system and archive bits, kept in the extended attribute user.DOSATTRIB as
// the text "0x%x", the form other tools on Linux read and write.
namespace plat::fs {

// The name of the extended attribute that holds them.
inline constexpr const char* kDosAttributeName = "user.DOSATTRIB";
inline constexpr uint32_t kStoredDosAttributes = 0x02 | 0x04 | 0x20;

// The bits a stored value holds: text "0x" and hexadecimal digits. Anything else (such
// as the binary record another writer uses) is unreadable and gives nothing.
std::optional<uint32_t> ParseDosAttrib(std::string_view value);
std::string FormatDosAttrib(uint32_t attributes);

// The stored bits of a host file; 0 where none are stored or the file system has none.
uint32_t ReadDosAttributes(const std::string& host);
// Stores the storable bits of `attributes`, removing the value when none is set. Returns
// 0 or a Windows error code; a file system without user attributes stores nothing and
// that is no error.
[[nodiscard]] uint32_t WriteDosAttributes(const std::string& host, uint32_t attributes);
// The same on an open file.
uint32_t ReadDosAttributes(int fd);
[[nodiscard]] uint32_t WriteDosAttributes(int fd, uint32_t attributes);

} // namespace plat::fs
