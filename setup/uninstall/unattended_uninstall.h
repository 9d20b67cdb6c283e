#pragma once

#include <iosfwd>
#include <string>

namespace setup::uninstall {

// Uninstalls `product` with no display and no questions. Each item kept and each failure
// is one line on `errors` beginning with "setup: " ("setup: kept, changed since it was
// installed: PATH"); a failed removal ends with a line that says so. Gives the exit status.
int UninstallUnattended(const std::string& product, std::ostream& errors);

} // namespace setup::uninstall
