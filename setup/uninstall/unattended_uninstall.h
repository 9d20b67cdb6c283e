#pragma once

#include <iosfwd>
#include <string>

namespace setup::uninstall {

// Uninstalls `product` with no display and no questions. Each item kept and each failure
// is one line on `errors` beginning with "setup: " ("setup: kept, changed since it was
// installed: PATH"); a failed removal ends with a line that says so. With `items`, what
// became of each item is a line there the moment it is done with (see ItemDoneLine). Gives
// the exit status.
int UninstallUnattended(const std::string& product, std::ostream& errors,
                        std::ostream* items = nullptr);

} // namespace setup::uninstall
