#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingtool {

struct FileFilter {
    std::string description; // "Text files (*.txt)"
    std::string patterns;    // "*.txt"
};

// Splits "description|patterns|description|patterns…" into its filters.
std::vector<FileFilter> ParseFilter(std::string_view filter);

// What the open-file chooser is asked to show.
struct OpenFileRequest {
    std::vector<FileFilter> filters;
    size_t selectedFilter;  // index into `filters`
    std::string fileName;   // offered as the name to pick
    std::string initialDir; // the folder shown first; empty for the current folder
    bool hideReadOnly;      // no "open read-only" option
    bool createPrompt;      // a name that does not exist asks before it is accepted
};

// Where the chooser is shown. The default is Qt's own (non-native) file dialog; tests put
// a scripted one in its place.
class OpenDialogBackend {
public:
    virtual ~OpenDialogBackend() = default;
    // The path picked, or nothing when the user cancelled.
    virtual std::optional<std::string> Execute(const OpenFileRequest& request) = 0;
};

// Installs `backend` (not owned) and returns the previous one; nullptr restores Qt's.
OpenDialogBackend* SetOpenDialogBackend(OpenDialogBackend* backend);

// The open-file chooser. Its settings stay between uses, and so does the name last
// picked, which it offers again.
class TOpenDialog {
public:
    std::string Filter;
    size_t FilterIndex = 1; // 1-based, as the filter list counts
    std::string FileName;
    std::string InitialDir;
    bool HideReadOnly = false;
    bool CreatePrompt = false;

    // Shows the chooser; true and FileName set when the user picked a file.
    bool Execute();
};

} // namespace pingtool
