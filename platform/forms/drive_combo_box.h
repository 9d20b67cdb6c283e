#pragma once

#include <QComboBox>

namespace plat {

class DirectoryListBox;

// A drop-down box of the mapped drives, linked to a directory list: choosing a drive moves
// the list to that drive's current folder, and the box follows the list's drive.
class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    // The upper-case letter shown, or 0 when the box is empty.
    char Drive() const;
    // Shows `drive` without moving the list.
    void SetDrive(char drive);

    void SetDirList(DirectoryListBox* list);

private:
    void DriveChosen(int index);

    DirectoryListBox* dirList_ = nullptr;
};

} // namespace plat
