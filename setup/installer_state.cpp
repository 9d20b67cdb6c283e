/*
 * Derives the drive fields from the destination's first character, without checking that it is a
 * letter.
 */
#include "setup/installer_state.h"

#include "platform/base/text.h"

namespace setup {

void SetDestinationDrive(InstallerState& state, const std::string& destination) {
    state.DriveLetter = destination.empty() ? '\0' : destination.front();
    // "c:\app" gives 'C', 67, so 3; the cast keeps bytes above 127 from turning negative.
    state.DriveNumber =
        static_cast<unsigned char>(plat::UpperCase(std::string(1, state.DriveLetter))[0]) - 64;
}

} // namespace setup
