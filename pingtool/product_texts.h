#pragma once

// Texts that name the product and its maker wherever the ping tool shows them.
namespace pingtool {

inline constexpr char kCopyrightNotice[] = "Copyright (c) 2026 Olvane";
inline constexpr char kContactAddress[] = "help@olvane.test";
inline constexpr char kVersionLabel[] = "v1.05";
inline constexpr char kLogProductName[] = "Velmo v 1.05";

} // namespace pingtool
