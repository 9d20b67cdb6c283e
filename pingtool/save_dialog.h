#pragma once

#include <optional>
#include <string>

class QWidget;

namespace pingtool {

// What the save-file chooser is asked to show.
struct SaveFileRequest {
    std::string title;
    std::string filter;        // "CSV files (*.csv)"
    std::string defaultSuffix; // added to a name typed without one
    std::string fileName;      // offered as the name to save under
};

// Where the chooser is shown. The default is Qt's own (non-native) file dialog, which asks
// before it replaces a file; tests put a scripted one in its place.
class SaveDialogBackend {
public:
    virtual ~SaveDialogBackend() = default;
    // The path chosen, or nothing when the user cancelled. `owner` is the window in front of
    // which it stands.
    virtual std::optional<std::string> Execute(const SaveFileRequest& request, QWidget* owner) = 0;
};

// Installs `backend` (not owned) and returns the previous one; nullptr restores Qt's.
SaveDialogBackend* SetSaveDialogBackend(SaveDialogBackend* backend);

// Shows the save-file chooser.
std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request, QWidget* owner);

} // namespace pingtool
