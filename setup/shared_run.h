#pragma once

// What the install run and the uninstall run have in common, so that neither needs the
// other's headers.
namespace setup {

// Handles every window message already waiting; a run calls it between its steps so that
// Cancel is served.
using MessagePump = void (*)();

// Refuses a run while another holds one of its folders; followed by the folder's name.
inline constexpr const char* kAnotherInstallRunning = "Another Installation Is Running: ";

} // namespace setup
