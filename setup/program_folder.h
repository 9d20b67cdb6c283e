#pragma once

#include <optional>
#include <string>

namespace setup {

// The installer's own folder (`hostFolder`, a host path ending in "/") in the Windows form
// that SetupDir takes, so that its list and its sources are read from that very folder.
// Where the folder has a faithful Windows form, that is it. Where it has none (it lies
// outside every drive, or a name on its way holds a backslash or a character Windows
// refuses, such as "Tool: v2 (beta?)"), the folder itself becomes a drive of this process:
// the last letter before Z that the drive map leaves free stands for it, and its Windows
// form is that drive's root ("Y:\"), which names the folder and no other. Nothing when every
// letter is taken.
std::optional<std::string> ProgramFolderForSetup(const std::string& hostFolder);

// `winPath` as a message shows it: where it lies on the drive that stands for the installer's
// folder, followed by a note that names that folder, since the letter alone tells the user
// nothing ("Y:\tool.exe (Y: is the folder /home/u/Tool: v2 (beta?)/)"); as it is elsewhere.
std::string ShownWithFolderNote(const std::string& winPath);

} // namespace setup
