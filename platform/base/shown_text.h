#pragma once

#include <string>
#include <string_view>

namespace plat {

// How the programs show their 8-bit texts: valid UTF-8 as such, and every other byte as
// its Windows-1252 character, the code page such texts come from.

// Whether `text` is valid UTF-8 throughout.
bool IsUtf8(std::string_view text);

// `text` as it is shown, in UTF-8: where a desktop file or another UTF-8 reader needs the
// text the user sees.
std::string ShownAsUtf8(std::string_view text);

// `text` as it is shown, in Windows-1252: where a format keeps 8-bit text in that code page.
// A character the code page lacks becomes "?", as the platform's own conversion makes it.
std::string ShownAsWindows1252(std::string_view text);

} // namespace plat
