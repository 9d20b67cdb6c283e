#include "platform/net/testing/scripted_resolver.h"
#include "tests/pingtool/ui/hostprobe_window.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QComboBox>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/fsuid.h>
#include <unistd.h>

namespace {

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
        LookupAnswer found(resolver, " a.example\t", "192.0.2.5");
        window.Ping(" a.example\t");
        EXPECT_EQ(window.HostEntries(), Entries{" a.example\t"});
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

// Opens files as the nobody user would while it lives: root's override of file permissions
// is dropped for this thread. Any other user has no such override, and it changes nothing.
class FileAccessAsNobody {
public:
    FileAccessAsNobody() : previous_(setfsuid(65534)) {}
    ~FileAccessAsNobody() { setfsuid(previous_); }
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;

private:
    int previous_;
};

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

} // namespace
