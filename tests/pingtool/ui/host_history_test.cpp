#include "platform/forms/memo.h"
#include "platform/net/testing/scripted_resolver.h"
#include "tests/pingtool/ui/hostprobe_window.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fs_testing::FileAccessAsNobody;
using pingtool_test::HostprobeWindow;
using pingtool_test::LookupAnswer;
using plat::ModalResult;
using plat::MsgDlgType;
using testing_support::DialogRecorder;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using Entries = std::vector<std::string>;
namespace scripted = plat::net::testing;

class HostHistory : public ::testing::Test {
protected:
    std::filesystem::path HistoryFile() const { return folder / "Velto.ini"; }

    TempDir folder;
    DialogRecorder dialogs;
};

TEST_F(HostHistory, FirstStartWithoutAFileThenTheFirstLookupCreatesIt) {
    HostprobeWindow window(folder.Path());
    window.Show();
    EXPECT_EQ(window.HostEntries(), Entries{});
    EXPECT_EQ(window.HostText(), "");
    EXPECT_FALSE(std::filesystem::exists(HistoryFile()));

    window.Ping("127.0.0.1");

    EXPECT_EQ(window.HostEntries(), Entries{"127.0.0.1"});
    EXPECT_EQ(ReadFile(HistoryFile()), "127.0.0.1\r\n");
}

TEST_F(HostHistory, BlanksAroundAHostStayInTheListButNotInTheFile) {
    {
        scripted::ScriptedResolver resolver;
        HostprobeWindow window(folder.Path());
        window.Show();
        LookupAnswer found(resolver, "a.example", "192.0.2.5");
        window.Ping(" a.example  ");
        EXPECT_TRUE(found.Answered()) << "the lookup gets the host without its blanks";
        EXPECT_EQ(window.HostEntries(), Entries{" a.example  "});
        EXPECT_EQ(ReadFile(HistoryFile()), "a.example\r\n");
    }
    HostprobeWindow restarted(folder.Path());
    restarted.Show();
    EXPECT_EQ(restarted.HostEntries(), Entries{"a.example"});
    EXPECT_EQ(restarted.HostText(), "a.example");
}

TEST_F(HostHistory, ACaseOrBlankVariantIsNotAddedAgain) {
    WriteFile(HistoryFile(), "LOCALHOST\r\n127.0.0.1\r\n");
    const char* variants[] = {" localhost", "LocalHost ", "127.0.0.1 "};
    HostprobeWindow window(folder.Path());
    window.Show();
    for (const char* host : variants) {
        SCOPED_TRACE(host);
        window.Ping(host);
        EXPECT_EQ(window.HostEntries(), (Entries{"LOCALHOST", "127.0.0.1"}));
    }
    EXPECT_EQ(ReadFile(HistoryFile()), "LOCALHOST\r\n127.0.0.1\r\n");
}

// Only the lookup decides: a name that is not found stays out, an address that is found
// goes in even when its echo gets no answer.
TEST_F(HostHistory, TheLookupAloneDecidesWhatIsAdded) {
    scripted::ScriptedResolver resolver;
    HostprobeWindow window(folder.Path());
    window.icmp.Answer("192.0.2.7", scripted::EchoAnswer::Failure(11010));
    window.Show();

    LookupAnswer notFound(resolver, "nowhere.example");
    window.Ping("nowhere.example");
    window.Ping("192.0.2.7");

    EXPECT_EQ(window.HostEntries(), Entries{"192.0.2.7"});
    EXPECT_EQ(ReadFile(HistoryFile()), "192.0.2.7\r\n");
    EXPECT_EQ(window.icmp.Requests().size(), 1u);
}

TEST_F(HostHistory, BlankLinesSurviveARoundTrip) {
    WriteFile(HistoryFile(), "a.example\r\n\r\n  b.example  \r\n");
    HostprobeWindow window(folder.Path());
    window.Show();
    EXPECT_EQ(window.HostEntries(), (Entries{"a.example", "", "b.example"}));
    EXPECT_EQ(window.HostText(), "a.example");

    window.Ping("127.0.0.1");

    EXPECT_EQ(ReadFile(HistoryFile()), "a.example\r\n\r\nb.example\r\n127.0.0.1\r\n");
}

// A history written on Linux, LF alone ending its lines, loads one host per line; the
// next save writes CR LF.
TEST_F(HostHistory, ALineFeedAloneEndsALine) {
    WriteFile(HistoryFile(), "a.example\nb.example\n\nc.example\r\n");
    HostprobeWindow window(folder.Path());
    window.Show();
    EXPECT_EQ(window.HostEntries(), (Entries{"a.example", "b.example", "", "c.example"}));

    window.Ping("127.0.0.1");

    EXPECT_EQ(ReadFile(HistoryFile()), "a.example\r\nb.example\r\n\r\nc.example\r\n127.0.0.1\r\n");
}

// A pasted second line never reaches the lookup, the output or the file.
TEST_F(HostHistory, APastedLineBreakForgesNoEntry) {
    HostprobeWindow window(folder.Path());
    window.Show();
    QApplication::clipboard()->setText("127.0.0.1\nphantom.example\n");
    window.form.HostCombo->clearEditText();
    window.form.HostCombo->lineEdit()->paste();

    window.form.PingButton->click();

    EXPECT_EQ(window.HostText(), "127.0.0.1");
    EXPECT_EQ(window.HostEntries(), Entries{"127.0.0.1"});
    EXPECT_EQ(ReadFile(HistoryFile()), "127.0.0.1\r\n");
    EXPECT_EQ(window.form.DisplayMemo->Lines().at(0), "  Resolving host '127.0.0.1'");
}

TEST_F(HostHistory, ClearLeavesAnEmptyFileAndAnEmptyBox) {
    WriteFile(HistoryFile(), "a.example\r\nb.example\r\n");
    {
        HostprobeWindow window(folder.Path());
        window.Show();
        window.form.ClearIPHistory1->trigger();
        EXPECT_EQ(window.HostEntries(), Entries{});
        EXPECT_EQ(window.HostText(), "");
        EXPECT_TRUE(std::filesystem::exists(HistoryFile()));
        EXPECT_EQ(std::filesystem::file_size(HistoryFile()), 0u);
    }
    HostprobeWindow restarted(folder.Path());
    restarted.Show();
    EXPECT_EQ(restarted.HostEntries(), Entries{});
}

// A history that cannot be written is reported when its first line is written; the new
// host stays in the box.
TEST_F(HostHistory, AFileThatCannotBeCreatedIsReportedAndTheEntryKept) {
    HostprobeWindow window(folder / "no such folder");
    window.Show();
    dialogs.ExpectContaining(MsgDlgType::Error, "not found", ModalResult::Ok);

    window.Ping("127.0.0.1");

    EXPECT_EQ(window.HostEntries(), Entries{"127.0.0.1"});
}

bool CanOpen(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

void MakeUnreadable(const std::filesystem::path& file) {
    WriteFile(file, "a.example\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::none);
}

// Something that is not a file under the history's name: a FIFO would block the open
// until a writer came. It is refused like a file that cannot be opened, for reading at
// start and for writing after a lookup.
TEST_F(HostHistory, AFifoIsRefusedAndNeverBlocks) {
    ASSERT_EQ(::mkfifo(HistoryFile().c_str(), 0644), 0);
    dialogs.Expect(MsgDlgType::Error, "File access denied", ModalResult::Ok);
    dialogs.Expect(MsgDlgType::Error, "File access denied", ModalResult::Ok);
    HostprobeWindow window(folder.Path());

    window.Show();
    window.Ping("127.0.0.1");

    EXPECT_EQ(window.HostEntries(), Entries{"127.0.0.1"});
    EXPECT_TRUE(window.form.isVisible());
}

// The memory file of this process opens, and fails its first read with EIO: nothing is
// mapped at address 0.
void LinkToProcessMemory(const std::filesystem::path& file) {
    std::filesystem::create_symlink("/proc/self/mem", file);
}

struct ReadFault {
    const char* name;
    void (*make)(const std::filesystem::path& file);
    bool asNobody; // open the file as the nobody user
    bool opens;    // whether the file opens, as the fault needs
    const char* box;
    bool wholeText;
};

TEST_F(HostHistory, AHistoryThatCannotBeReadShowsTheErrorAndTheProgramGoesOn) {
    const ReadFault faults[] = {
        {"a file this user may not open", MakeUnreadable, true, false, "File access denied", true},
        {"a read that fails after the file opened", LinkToProcessMemory, false, true, "I/O error",
         false},
    };
    std::string notMade;
    for (const ReadFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TempDir programFolder;
        std::filesystem::permissions(programFolder.Path(), std::filesystem::perms::all);
        const std::filesystem::path file = programFolder / "Velto.ini";
        fault.make(file);
        HostprobeWindow window(programFolder.Path());
        std::optional<FileAccessAsNobody> nobody;
        if (fault.asNobody)
            nobody.emplace();
        if (CanOpen(file) != fault.opens) {
            notMade += std::string(" ") + fault.name + ";";
            continue;
        }
        if (fault.wholeText)
            dialogs.Expect(MsgDlgType::Error, fault.box, ModalResult::Ok);
        else
            dialogs.ExpectContaining(MsgDlgType::Error, fault.box, ModalResult::Ok);

        window.Show();

        EXPECT_EQ(window.HostEntries(), Entries{});
        EXPECT_TRUE(window.form.isVisible());
    }
    if (!notMade.empty())
        GTEST_SKIP() << "this machine cannot make:" << notMade;
}

// Two hosts that look alike, "café" in UTF-8 and in Windows-1252, then more than 200,000
// hosts in Windows-1252 and thousands of lookalikes in UTF-8: every entry keeps its own
// bytes through the box and back into the file, the first as well as the last.
TEST_F(HostHistory, LookalikeHostsKeepTheirOwnBytes) {
    std::string file = "caf\xC3\xA9\r\ncaf\xE9\r\n";
    for (int i = 0; i < 205'000; ++i)
        file += "h" + std::to_string(i) + "\xE9\r\n";
    for (int i = 0; i < 5'000; ++i)
        file += "h" + std::to_string(i) + "\xC3\xA9\r\n";
    WriteFile(HistoryFile(), file);
    HostprobeWindow window(folder.Path());
    window.Show();
    window.form.HostCombo->setCurrentIndex(1);
    EXPECT_EQ(window.HostText(), "caf\xE9") << "the chosen entry's own bytes";

    window.Ping("127.0.0.1");

    EXPECT_TRUE(ReadFile(HistoryFile()) == file + "127.0.0.1\r\n") << "saved byte for byte";
}

// Two windows on one history: each save keeps what the other added meanwhile, and a Clear
// IP History empties the file for both.
TEST_F(HostHistory, TwoWindowsKeepEachOthersHosts) {
    WriteFile(HistoryFile(), "a.example\r\n");
    HostprobeWindow first(folder.Path());
    first.Show();
    pingtool::RunState secondState;
    pingtool::TPingTstForm second(secondState, folder.Path());
    second.show();
    const auto pingInSecond = [&](const char* host) {
        second.HostCombo->setEditText(QString::fromLatin1(host));
        second.PingButton->click();
    };

    first.Ping("127.0.0.1");
    pingInSecond("127.0.0.2");
    EXPECT_EQ(ReadFile(HistoryFile()), "a.example\r\n127.0.0.1\r\n127.0.0.2\r\n");

    first.Ping("127.0.0.3");
    EXPECT_EQ(ReadFile(HistoryFile()), "a.example\r\n127.0.0.1\r\n127.0.0.2\r\n127.0.0.3\r\n");
    EXPECT_EQ(first.HostEntries(), (Entries{"a.example", "127.0.0.1", "127.0.0.2", "127.0.0.3"}))
        << "the box offers what the file holds";

    pingInSecond("127.0.0.2");
    second.ClearIPHistory1->trigger();
    EXPECT_EQ(ReadFile(HistoryFile()), "");
    first.Ping("127.0.0.4");
    EXPECT_EQ(ReadFile(HistoryFile()), "127.0.0.4\r\n");
    EXPECT_EQ(first.HostEntries(), Entries{"127.0.0.4"});
}

// A save that finds the disk full leaves the old file exactly as it was and says so; the
// next start loads no cut-off host.
TEST_F(HostHistory, AFullDiskLeavesTheOldFileWhole) {
    const std::filesystem::path disk = folder / "disk";
    std::filesystem::create_directory(disk);
    fs_testing::TmpfsMount mount(disk, 64 * 1024);
    if (!mount.Mounted())
        GTEST_SKIP() << mount.WhyNot();
    // 4090 bytes: the new line takes the file past its last whole block.
    std::string old;
    for (int i = 0; i < 272; ++i)
        old += "h" + std::to_string(1000 + i) + ".example\r\n";
    old += "abcdefgh\r\n";
    ASSERT_EQ(old.size(), 4090u);
    WriteFile(disk / "Velto.ini", old);
    HostprobeWindow window(disk);
    window.Show();
    fs_testing::FillUp(disk);
    dialogs.Expect(MsgDlgType::Error, "Disk full", ModalResult::Ok);

    window.Ping("127.0.0.1");

    EXPECT_TRUE(ReadFile(disk / "Velto.ini") == old) << "the old file, byte for byte";
    EXPECT_EQ(window.HostEntries().back(), "127.0.0.1") << "the box keeps the new host";
    for (const auto& entry : std::filesystem::directory_iterator(disk))
        EXPECT_THAT(entry.path().filename().string(),
                    testing::AnyOf("Velto.ini", "Velto.ini.lock", "filler"))
            << "nothing half-written is left beside it";
}

// A history the user made a symbolic link (to keep it with other settings, say) stays a
// link: the file it names is the one replaced, in its own folder. A link to nothing yet
// makes the file where it points.
TEST_F(HostHistory, ALinkTheUserMadeIsFollowed) {
    struct LinkCase {
        const char* what;
        const char* linkText; // relative to the program folder
        const char* kept;     // the file the link names, relative to the test's folder
        bool exists;
    };
    const LinkCase cases[] = {
        {"relative", "../kept/Velto.ini", "kept/Velto.ini", true},
        {"through another link", "../kept/other-link", "kept/Velto.ini", true},
        {"to no file yet", "../kept/new.ini", "kept/new.ini", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        std::filesystem::create_directories(root / "program");
        std::filesystem::create_directories(root / "kept");
        std::filesystem::create_symlink("Velto.ini", root / "kept" / "other-link");
        if (c.exists)
            WriteFile(root / c.kept, "a.example\r\n");
        const std::filesystem::path link = root / "program" / "Velto.ini";
        std::filesystem::create_symlink(c.linkText, link);
        {
            HostprobeWindow window(root / "program");
            window.Show();
            window.Ping("127.0.0.1");
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), c.linkText);
        EXPECT_EQ(ReadFile(root / c.kept),
                  std::string(c.exists ? "a.example\r\n" : "") + "127.0.0.1\r\n");
    }
}

// Clear IP History while a run waits for its lookup: the host box is empty by the time the
// lookup succeeds, and an empty text names no host to remember.
TEST_F(HostHistory, ClearDuringARunLeavesAnEmptyFile) {
    WriteFile(HistoryFile(), "a.example\r\n");
    scripted::ScriptedResolver resolver;
    HostprobeWindow window(folder.Path());
    window.Show();
    QTimer clearWhilePending;
    clearWhilePending.setInterval(0);
    QObject::connect(&clearWhilePending, &QTimer::timeout, [&] {
        if (resolver.PendingNames().empty())
            return;
        clearWhilePending.stop();
        window.form.ClearIPHistory1->trigger();
        resolver.Complete("b.example", "192.0.2.8");
    });
    clearWhilePending.start();

    window.Ping("b.example");

    EXPECT_EQ(window.icmp.Requests().size(), 1u) << "the run went on to its echo";
    EXPECT_EQ(window.HostEntries(), Entries{});
    EXPECT_EQ(ReadFile(HistoryFile()), "");
}

} // namespace
