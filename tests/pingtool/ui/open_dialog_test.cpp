// The open-file chooser as Qt shows it: the filters the ping tool asks for, read from the
// real dialog offscreen.
#include "pingtool/open_dialog.h"
#include "platform/forms/qtext.h"
#include "tests/support/temp_dir.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// What the chooser showed: the filter selected and the names listed.
struct ChooserView {
    std::string filter;
    std::vector<std::string> listed;
};

// Opens the real chooser on `folder` with the log file's filters, the one at `filterIndex`
// selected, reads what it shows once it lists `count` names, and cancels it. The model
// gathers a folder's names on a thread of its own and hands them to the view in batches,
// so the listing is read once it is complete, however long a busy machine takes; the bound
// only turns a listing that never completes into a failure.
ChooserView ShowChooser(const std::filesystem::path& folder, size_t filterIndex, int count) {
    ChooserView seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* model = dialog->findChild<QFileSystemModel*>();
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_TRUE(model && view);
        dialog->setDirectory(plat::ToQ(folder.string()));
        const bool complete = QTest::qWaitFor(
            [&] { return view->model()->rowCount(view->rootIndex()) == count; }, 30000);
        EXPECT_TRUE(complete) << "the listing never came to " << count << " names";
        auto* filters = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        seen.filter = plat::FromQ(filters->currentText());
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            seen.listed.push_back(
                plat::FromQ(view->model()->index(row, 0, view->rootIndex()).data().toString()));
        std::sort(seen.listed.begin(), seen.listed.end());
        dialog->reject();
    });
    pingtool::TOpenDialog chooser;
    chooser.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
    chooser.FilterIndex = filterIndex;
    chooser.CreatePrompt = true;
    EXPECT_FALSE(chooser.Execute());
    return seen;
}

// "*.*" means every file, names without a dot included; the descriptions show as given.
TEST(OpenDialog, EachFilterListsItsFiles) {
    TempDir folder;
    for (const char* name : {"results", "ping-log", "pings.txt", "trace.log"})
        WriteFile(folder / name, "");
    struct Case {
        size_t filterIndex;
        std::string shown;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {1, "Text files (*.txt)", {"pings.txt"}},
        {2, "All files (*.*)", {"ping-log", "pings.txt", "results", "trace.log"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterIndex);
        ChooserView seen =
            ShowChooser(folder.Path(), c.filterIndex, static_cast<int>(c.listed.size()));
        EXPECT_EQ(seen.filter, c.shown);
        EXPECT_EQ(seen.listed, c.listed);
    }
}

// The chooser opens in the folder it is given, and in the folder of the name it offers
// once a name has been picked.
TEST(OpenDialog, OpensInItsStartingFolderUntilANameIsPicked) {
    TempDir start;
    TempDir picked;
    struct Case {
        const char* name;
        std::string fileName;
        std::filesystem::path shown;
    };
    const Case cases[] = {
        {"first use", "", start.Path()},
        {"a name picked before", (picked / "pings.txt").string(), picked.Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = plat::FromQ(dialog->directory().absolutePath());
            dialog->reject();
        });
        pingtool::TOpenDialog chooser;
        chooser.InitialDir = start.Path().string();
        chooser.FileName = c.fileName;
        EXPECT_FALSE(chooser.Execute());
        EXPECT_EQ(shown, c.shown.string());
    }
}

} // namespace
