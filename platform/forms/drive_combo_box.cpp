#include "platform/forms/drive_combo_box.h"

#include "platform/forms/application.h"
#include "platform/forms/connect.h"
#include "platform/forms/directory_list_box.h"
#include "platform/forms/qtext.h"
#include "platform/fs/drives.h"

#include <cctype>

namespace plat {
namespace {

// "c: [/srv/c]": the letter in the platform's lower case, then the host folder behind it.
QString DriveText(char drive, const std::string& hostFolder) {
    return ToQ(std::string{static_cast<char>(std::tolower(drive)), ':', ' ', '['} + hostFolder +
               "]");
}

} // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    for (const auto& [drive, hostFolder] : fs::Drives())
        addItem(DriveText(drive, hostFolder), QChar::fromLatin1(drive));
    SetDrive(fs::CurrentDrive());
    Connect(this, &QComboBox::activated, this, [this](int index) { DriveChosen(index); });
}

char DriveComboBox::Drive() const {
    return currentIndex() < 0 ? '\0' : currentData().toChar().toLatin1();
}

void DriveComboBox::SetDrive(char drive) {
    int index = findData(QChar::fromLatin1(drive));
    if (index >= 0)
        setCurrentIndex(index);
}

void DriveComboBox::SetDirList(DirectoryListBox* list) {
    dirList_ = list;
    SetDrive(list->Drive());
    Connect(list, &DirectoryListBox::Change, this, [this] { SetDrive(dirList_->Drive()); });
}

void DriveComboBox::DriveChosen(int index) {
    if (!dirList_)
        return;
    const char drive = itemData(index).toChar().toLatin1();
    // A drive that cannot be entered leaves the list where it was, and the box with it.
    SetDrive(dirList_->Drive());
    dirList_->SetDrive(drive);
}

} // namespace plat
