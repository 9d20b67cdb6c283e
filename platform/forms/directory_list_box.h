#pragma once

#include <QListWidget>
#include <string>

namespace plat {

// A directory tree list over the drive map: the path from the root of its drive to its
// folder, one level a row, then the folder's subfolders. Opening a row (double click, or
// Enter) makes that folder the list's folder. The list enters its folders through the file
// layer, so its folder is also the process's current folder and its drive's remembered
// one; it starts at the process's current folder.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // "C:\" or "C:\a\b".
    const std::string& Directory() const { return directory_; }
    char Drive() const;
    // How many rows the path takes; the subfolders follow them.
    int PathRowCount() const { return pathRows_; }

    // Enters `folder` and shows it. When it cannot be entered, raises EInOutError with the
    // file layer's code and leaves the list as it was.
    void SetDirectory(const std::string& folder);
    // Moves to `drive`'s current folder.
    void SetDrive(char drive);
    // Reads the folder's subfolders again.
    void Update();
    // Opens row `row`, as a double click on it does; a row that is not there opens nothing.
    void OpenRow(int row);

signals:
    // The list's folder was set, or read again.
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill();

    std::string directory_;
    int pathRows_ = 0;
};

} // namespace plat
