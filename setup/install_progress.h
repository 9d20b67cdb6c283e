#pragma once

#include <string>

namespace setup {

// What the install run and the shortcut step need of the progress window.
class InstallProgress {
public:
    virtual ~InstallProgress() = default;
    virtual void ShowProgress() = 0;
    virtual void CloseProgress() = 0;
    virtual void SetRange(int maximum, int step) = 0;
    // Advances the bar by one step; past its maximum it starts again from its minimum.
    virtual void StepIt() = 0;
    // Tells that `target` (a Windows path) now holds its whole copy. The window has no use
    // for it; a report of the run's files does.
    virtual void FileInstalled(const std::string& /*target*/) {}
    // Tells that the shortcut, or the menu entry, `host` (a host path) has been written.
    virtual void ShortcutWritten(const std::string& /*host*/) {}
    virtual void MenuEntryWritten(const std::string& /*host*/) {}
};

// Progress that nobody sees: for a run without windows, which may still tell its files.
class NoProgress : public InstallProgress {
public:
    void ShowProgress() override {}
    void CloseProgress() override {}
    void SetRange(int, int) override {}
    void StepIt() override {}
};

} // namespace setup
