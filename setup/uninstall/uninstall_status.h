#pragma once

#include "setup/uninstall/uninstall_run.h"

namespace setup::uninstall {

// Exit statuses of an uninstall, with or without a display.
enum UninstallStatus : int {
    kRemoved = 0,       // removed, whatever was kept
    kNotRemoved = 1,    // failed, refused, cancelled or declined
    kNoSuchProduct = 2, // the user has no record of the product
};

inline UninstallStatus StatusOf(const UninstallOutcome& outcome) {
    switch (outcome.end) {
    case UninstallOutcome::End::Removed:
        return kRemoved;
    case UninstallOutcome::End::NotInstalled:
        return kNoSuchProduct;
    default:
        return kNotRemoved;
    }
}

} // namespace setup::uninstall
