/*
 * Checks the two-way link between a DriveComboBox and a DirectoryListBox: choosing a drive moves
 * the list, and moving the list changes the drive shown. The fixture gives each usable drive a
 * current folder before linking the two, and arrow keys then step through the rows c:, d: and m:.
 */
#include "platform/forms/directory_list_box.h"
#include "platform/forms/drive_combo_box.h"
#include "tests/platform/dirlist/dirlist_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace dirlist_test {
namespace {

// A drive box linked to a list. Drive D: remembers D:\data; the process stands in C:\Apps.
class DriveBoxTest : public MappedFolders {
protected:
    DriveBoxTest() {
        MakeFolder('C', "Apps");
        MakeFolder('D', "data");
        // D: is visited first so that it remembers D:\data; the second call leaves the process on
        // C: without disturbing that.
        EXPECT_TRUE(plat::fs::SetCurrentDirectory(R"(D:\data)"));
        EXPECT_TRUE(plat::fs::SetCurrentDirectory(R"(C:\Apps)"));
        box.SetDirList(&list);
    }

    // Chooses the drive one row above or below the shown one, as the arrow keys do.
    void Choose(Qt::Key arrow) { QTest::keyClick(&box, arrow); }

    // Declared before the box, so it is destroyed after the box that is linked to it.
    plat::DirectoryListBox list;
    plat::DriveComboBox box;
};

TEST_F(DriveBoxTest, ListsTheMappedDrivesAndShowsTheListsDrive) {
    // M: is listed although its folder does not exist; only entering it fails.
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0).toStdString(), "c: [" + (temp / "c").string() + "]");
    EXPECT_EQ(box.itemText(2).toStdString(), "m: [" + (temp / "missing").string() + "]");
    EXPECT_EQ(box.Drive(), 'C');
}

TEST_F(DriveBoxTest, ChoosingADriveMovesTheListToThatDrivesCurrentFolder) {
    QSignalSpy changes(&list, &plat::DirectoryListBox::Change);

    Choose(Qt::Key_Down);
    EXPECT_EQ(list.Directory(), R"(D:\data)");
    EXPECT_EQ(box.Drive(), 'D');

    Choose(Qt::Key_Up);
    EXPECT_EQ(list.Directory(), R"(C:\Apps)") << "C: remembers where the list left it";
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(DriveBoxTest, TheBoxFollowsTheListsDrive) {
    list.SetDirectory(R"(D:\)");
    EXPECT_EQ(box.Drive(), 'D');
}

TEST_F(DriveBoxTest, ADriveThatCannotBeEnteredIsReportedAndChangesNothing) {
    list.SetDirectory(R"(D:\data)");
    QSignalSpy changes(&list, &plat::DirectoryListBox::Change);
    dialogs.ExpectContaining(plat::MsgDlgType::Error, "not found", plat::ModalResult::Ok);

    // From D: one row down is M:, which has no folder, so the box must go back to D: after the
    // error.
    Choose(Qt::Key_Down);

    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(list.Directory(), R"(D:\data)");
    EXPECT_EQ(box.Drive(), 'D');
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace dirlist_test
