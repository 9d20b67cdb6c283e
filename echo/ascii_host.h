#pragma once

#include <string>

namespace echo {

// The name to look `host` up by: a name with letters beyond ASCII in its ASCII form
// (IDNA 2008 with the UTS 46 mapping, as other network tools ask for it: "müller.test"
// becomes "xn--mller-kva.test"); an ASCII name, or one that has no such form, unchanged.
std::string AsciiHostName(const std::string& host);

} // namespace echo
