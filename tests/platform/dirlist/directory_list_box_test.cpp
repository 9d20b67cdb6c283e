/*
 * Drives a DirectoryListBox inside a shown window with mouse and key events and checks its folder,
 * its rows, the process's current folder and the Change signal. The fixture builds the folders on
 * disk, steps into C:\Apps\Tool and only then makes the list, because the list starts from the
 * current folder. Rows hold the levels of the path first and the subfolders after them, and the
 * row numbers in the tests rest on that layout.
 */
#include "platform/base/exception.h"
#include "platform/forms/directory_list_box.h"
#include "platform/forms/form.h"
#include "tests/platform/dirlist/dirlist_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace dirlist_test {
namespace {

using plat::DirectoryListBox;

std::vector<std::string> Rows(const DirectoryListBox& list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list.count(); ++row)
        rows.push_back(list.item(row)->text().toStdString());
    return rows;
}

// visualItemRect gives viewport coordinates, so the events go to the viewport and not to the list
// itself. The row must be in view for its centre to be hit.
void DoubleClickRow(DirectoryListBox& list, int row) {
    QPoint centre = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
}

// The key acts on the current row, so the row is made current first.
void PressEnterOnRow(DirectoryListBox& list, int row) {
    list.setCurrentRow(row);
    QTest::keyClick(&list, Qt::Key_Return);
}

// A list made while the process stands in C:\Apps\Tool, which holds three folders and a
// file, inside a window that is on screen.
class DirectoryListTest : public MappedFolders {
protected:
    DirectoryListTest() {
        // Made out of order, so that the sorted rows the tests expect cannot come from the order
        // of creation.
        for (const char* folder : {"Apps/Tool/beta", "Apps/Tool/Alpha", "Apps/Tool/gamma"})
            MakeFolder('C', folder);
        testing_support::WriteFile(Host('C', "Apps/Tool/notes.txt"), "not a folder");
        EXPECT_TRUE(plat::fs::SetCurrentDirectory(R"(C:\Apps\Tool)"));
        list = new DirectoryListBox(form.Client());
        // Tall enough to show every row without scrolling: seven rows of 16 pixels take 112 of the
        // 217.
        plat::Place(list, 0, 0, 259, 217);
        form.SetClientSize(300, 240);
        form.show();
        // Qt gives the keyboard focus only within the active window, and the focus checks below
        // need it.
        QApplication::setActiveWindow(&form);
    }

    plat::Form form;
    // Belongs to the form's client area as its Qt child, so the fixture does not delete it.
    DirectoryListBox* list = nullptr;
};

TEST_F(DirectoryListTest, StartsAtTheCurrentFolderShowingItsPathThenItsSubfolders) {
    EXPECT_EQ(list->Directory(), R"(C:\Apps\Tool)");
    EXPECT_EQ(list->Drive(), 'C');
    EXPECT_EQ(Rows(*list),
              (std::vector<std::string>{R"(C:\)", "Apps", "Tool", "Alpha", "beta", "gamma"}));
    EXPECT_EQ(list->PathRowCount(), 3);
    // The last path row, PathRowCount() - 1; the subfolders start at row 3.
    EXPECT_EQ(list->currentRow(), 2) << "the folder itself is the current row";
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 16);
}

TEST_F(DirectoryListTest, OpeningARowEntersItsFolderOnceAndRaisesChange) {
    struct Case {
        const char* how;
        void (*open)(DirectoryListBox&, int);
        int row;
        const char* folder;
    };
    const Case cases[] = {
        {"double click on a subfolder", DoubleClickRow, 4, R"(C:\Apps\Tool\beta)"},
        {"Enter on a subfolder", PressEnterOnRow, 3, R"(C:\Apps\Tool\Alpha)"},
        {"double click on a level of the path", DoubleClickRow, 1, R"(C:\Apps)"},
        {"Enter on the root", PressEnterOnRow, 0, R"(C:\)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case moves the list, so it is put back first. The spy comes after this, or the move
        // back could be counted as well.
        list->SetDirectory(R"(C:\Apps\Tool)");
        list->setFocus();
        QSignalSpy changes(list, &DirectoryListBox::Change);

        c.open(*list, c.row);

        EXPECT_EQ(list->Directory(), c.folder);
        // A double click also delivers single clicks; together they must enter the folder just
        // once.
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(plat::fs::GetCurrentDirectory(), c.folder) << "the process follows the list";
    }
}

TEST_F(DirectoryListTest, EnterOpensTheRowInsteadOfPressingTheWindowsDefaultButton) {
    auto* ok = new QPushButton(QStringLiteral("ok"), form.Client());
    int okClicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
    form.SetDefaultButton(ok);
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);

    PressEnterOnRow(*list, 5);

    EXPECT_EQ(list->Directory(), R"(C:\Apps\Tool\gamma)");
    EXPECT_EQ(okClicks, 0);
}

TEST_F(DirectoryListTest, AFolderIsEnteredByItsNameOnDisk) {
    list->SetDirectory(R"(c:\APPS\tool\ALPHA)");
    EXPECT_EQ(list->Directory(), R"(C:\Apps\Tool\Alpha)");
}

// The folder stays the same, yet Change is still raised once, because the rows were read again.
TEST_F(DirectoryListTest, UpdateReadsFoldersMadeSinceAndRaisesChange) {
    MakeFolder('C', "Apps/Tool/delta");
    QSignalSpy changes(list, &DirectoryListBox::Change);

    list->Update();

    EXPECT_EQ(Rows(*list), (std::vector<std::string>{R"(C:\)", "Apps", "Tool", "Alpha", "beta",
                                                     "delta", "gamma"}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(list->Directory(), R"(C:\Apps\Tool)");
}

TEST_F(DirectoryListTest, AFolderThatCannotBeEnteredLeavesTheListAsItWas) {
    QSignalSpy changes(list, &DirectoryListBox::Change);
    EXPECT_THROW(list->SetDirectory(R"(C:\Apps\Nowhere)"), plat::EInOutError);
    EXPECT_THROW(list->SetDirectory(R"(Q:\)"), plat::EInOutError) << "an unmapped drive";

    // remove() deletes only an empty folder, which beta is. The list has not read the disk again,
    // so row 4 still shows beta.
    std::filesystem::remove(Host('C', "Apps/Tool/beta"));
    // The answer is scripted before the double click, since the box comes up while the click is
    // being handled.
    dialogs.ExpectContaining(plat::MsgDlgType::Error, "not found", plat::ModalResult::Ok);
    DoubleClickRow(*list, 4);

    EXPECT_EQ(dialogs.Pending(), 0u) << "opening the vanished folder is reported";
    EXPECT_EQ(list->Directory(), R"(C:\Apps\Tool)");
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace dirlist_test
