#pragma once

namespace setup::admin {

// Exit statuses of setup --list and setup --verify.
enum AdminStatus : int {
    kAdminDone = 0,     // listed; or verified, every item as installed
    kAdminFailed = 1,   // the records could not be listed; or an item is not as installed,
                        // the install did not finish, or its record cannot be used
    kNoSuchProduct = 2, // no record of the product to verify
};

} // namespace setup::admin
