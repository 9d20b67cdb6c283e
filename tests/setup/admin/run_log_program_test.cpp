// The real setup program keeping a log of an install or uninstall with --log: what it
// prints and each item, line by line as it goes, so that a run killed midway leaves its
// log up to that point; and a log that cannot be opened safely stops the run first.
#include "setup/record/install_record.h"
#include "setup/record/record_store.h"
#include "tests/setup/chooser/setup_process.h"
#include "tests/setup/uninstall/installed_product.h"
#include "tests/support/built_paths.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace uninstall_test {
namespace {

namespace fs = std::filesystem;
using setup_test::LinesOf;
using setup_test::ProcessResult;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The lines of a log with the date of its "begun" and "ended" lines as DATE, once checked.
std::vector<std::string> LogLines(const fs::path& log) {
    std::vector<std::string> lines = LinesOf(ReadFile(log));
    for (std::string& line : lines)
        for (const char* mark : {"begun ", "ended "})
            if (line.starts_with(mark)) {
                const std::string date = line.substr(6, line.find(": ") - 6);
                EXPECT_TRUE(setup::record::IsRecordDate(date)) << line;
                line = mark + std::string("DATE") + line.substr(6 + date.size());
            }
    return lines;
}

class RunLogProgramTest : public ::testing::Test {
protected:
    RunLogProgramTest() {
        fs::create_directories(At("c"));
        fs::create_directories(At("p"));
        fs::copy_file(testing_support::built::kSetupProgram, At("p/setup"));
    }

    fs::path At(const std::string& relative) const { return root.Path() / relative; }
    std::string Path(const std::string& relative) const { return At(relative).string(); }

    QProcessEnvironment Environment() const {
        return setup_test::HeadlessEnvironment(At("c"), At("p"), At("data"));
    }
    ProcessResult RunSetup(const QStringList& arguments) const {
        return setup_test::RunProcess(At("p/setup"), arguments, Environment());
    }
    ProcessResult Install(const fs::path& log) const {
        return RunSetup({QStringLiteral("--unattended"), QStringLiteral("--log"),
                         QString::fromStdString(log.string())});
    }
    ProcessResult Uninstall(const fs::path& log) const {
        return RunSetup({QStringLiteral("--uninstall"), QStringLiteral("Tool"),
                         QStringLiteral("--unattended"), QStringLiteral("--log"),
                         QString::fromStdString(log.string())});
    }

    // A package of two files, the first with a shortcut, and between them a line the
    // install warns of and skips.
    void WritePackage() const {
        WriteFile(
            At("p/Setup.lst"),
            "Tool\r\nTool 1.0\r\n100\r\n3\r\na.txt,a.txt,1,0\r\njunk,x,0,\r\nb.txt,b.txt,0,0\r\n");
        WriteFile(At("p/a.txt"), "a");
        WriteFile(At("p/b.txt"), "b");
    }

    TempDir root;
};

// An install and then an uninstall logging to one file: the second run's lines follow the
// first's, and each holds what it printed, in its place among its items.
TEST_F(RunLogProgramTest, TheLogHoldsWhatEachRunPrintsAndEachItemInTurn) {
    WritePackage();
    const fs::path log = At("setup.log");

    const ProcessResult installed = Install(log);

    ASSERT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_EQ(installed.errors, "setup: Invalid Line In Setup.Lst File, Skipped: junk,x,0,\n");
    const std::vector<std::string> installLog = {
        "begun DATE: setup --unattended --log " + log.string(),
        R"(installed: C:\Program Files\Dravo\Tool\a.txt)",
        R"(shortcut written: C:\WINDOWS\Start Menu\Programs\Dravo\Tool\a.txt.lnk)",
        "menu entry written: " + Path("data/applications/dravo-tool-a.txt.desktop"),
        "setup: Invalid Line In Setup.Lst File, Skipped: junk,x,0,",
        R"(installed: C:\Program Files\Dravo\Tool\b.txt)",
        "ended DATE: exit status 0",
    };
    EXPECT_EQ(LogLines(log), installLog);

    const std::string changed = Path("c/Program Files/Dravo/Tool/b.txt");
    WriteFile(changed, "my b");
    const ProcessResult removed = Uninstall(log);

    ASSERT_EQ(removed.exitCode, 0) << removed.errors;
    std::vector<std::string> lines = LogLines(log);
    ASSERT_GT(lines.size(), installLog.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + installLog.size()),
              installLog);
    lines.erase(lines.begin(), lines.begin() + installLog.size());
    EXPECT_EQ(lines.front(),
              "begun DATE: setup --uninstall Tool --unattended --log " + log.string());
    EXPECT_EQ(lines.back(), "ended DATE: exit status 0");
    // What the run printed, in the order printed, after the items it speaks of.
    const std::vector<std::string> printed = LinesOf(removed.errors);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(std::vector<std::string>(lines.end() - 1 - printed.size(), lines.end() - 1), printed);
    const auto itemLine = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto a = itemLine("removed: " + Path("c/Program Files/Dravo/Tool/a.txt"));
    const auto b = itemLine("kept, changed since it was installed: " + changed);
    const auto entry = itemLine("removed: " + Path("data/applications/dravo-tool-a.txt.desktop"));
    EXPECT_LT(a, b);
    EXPECT_LT(b, entry);
    EXPECT_LT(entry, static_cast<long>(lines.size() - 1 - printed.size()));
}

// A log is made readable and writable by its user alone, whatever the umask; one that is
// there keeps its mode.
TEST_F(RunLogProgramTest, ANewLogIsItsUsersAlone) {
    WritePackage();
    const mode_t umask = ::umask(0);
    const ProcessResult installed = Install(At("new.log"));
    ::umask(umask);
    WriteFile(At("old.log"), "an earlier run\n");
    fs::permissions(At("old.log"), fs::perms(0644));
    const ProcessResult removed = Uninstall(At("old.log"));

    ASSERT_EQ(installed.exitCode, 0) << installed.errors;
    ASSERT_EQ(removed.exitCode, 0) << removed.errors;
    EXPECT_EQ(fs::status(At("new.log")).permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(At("old.log")).permissions(), fs::perms(0644));
    EXPECT_EQ(LinesOf(ReadFile(At("old.log")))[0], "an earlier run");
}

// Whatever stands at the log's name that is not a plain file of the user's own (as planted in
// a folder others may write), the run stops before it does anything, and nothing is written
// through that name.
TEST_F(RunLogProgramTest, ALogThatCannotBeOpenedStopsTheRunBeforeItDoesAnything) {
    WritePackage();
    WriteFile(At("target"), "not a log");
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;
        uint32_t error;
    };
    const Case cases[] = {
        {"a link to a file",
         [&](const fs::path& log) {
             fs::create_symlink(At("target"), log);
             return true;
         },
         5},
        {"a link to nothing",
         [&](const fs::path& log) {
             fs::create_symlink(At("planted"), log);
             return true;
         },
         5},
        {"a FIFO", [](const fs::path& log) { return ::mkfifo(log.c_str(), 0666) == 0; }, 5},
        {"a folder", [](const fs::path& log) { return fs::create_directory(log); }, 5},
        {"in a folder that is not there", [](const fs::path&) { return true; }, 2},
    };
    for (const Case& c : cases) {
        for (const bool uninstall : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (uninstall ? ", uninstall" : ", install"));
            const fs::path log = std::string(c.what) == "in a folder that is not there"
                                     ? At("missing/setup.log")
                                     : At("setup.log");
            fs::remove_all(log);
            ASSERT_TRUE(c.make(log));
            if (uninstall) {
                InstalledProduct tool(root);
                tool.File("c/kept.txt", "kept");
                tool.Save();
            }

            const ProcessResult result = uninstall ? Uninstall(log) : Install(log);

            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.errors, "setup: Error (" + std::to_string(c.error) +
                                         ") Could Not Open File: " + log.string() + "\n");
            EXPECT_EQ(ReadFile(At("target")), "not a log");
            EXPECT_FALSE(fs::exists(fs::symlink_status(At("planted"))));
            EXPECT_FALSE(fs::exists(At("c/Program Files")));
            EXPECT_TRUE(fs::exists(At("p/a.txt")));
            EXPECT_EQ(fs::exists(At("c/kept.txt")), uninstall);
            EXPECT_EQ(fs::exists(At("data/dravo-setup/products/Tool/record")), uninstall);
            fs::remove_all(At("data"));
            fs::remove_all(At("c/kept.txt"));
        }
    }
}

// Another user's file at the log's name, as one planted in /tmp for root to write through,
// is not written either.
TEST_F(RunLogProgramTest, AnotherUsersFileIsNoLog) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    WritePackage();
    const fs::path log = At("setup.log");
    WriteFile(log, "");
    fs::permissions(log, fs::perms(0666));
    ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);

    const ProcessResult result = Install(log);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "setup: Error (5) Could Not Open File: " + log.string() + "\n");
    EXPECT_EQ(ReadFile(log), "");
    EXPECT_FALSE(fs::exists(At("c/Program Files")));
}

// Each line reaches the log as it happens: an uninstall killed midway leaves a log whose
// "removed" lines name exactly the files then gone, and no line cut short.
TEST_F(RunLogProgramTest, AKilledUninstallLeavesItsLogUpToTheKill) {
    InstalledProduct tool(root);
    tool.Folder("c/Tool");
    for (int file = 0; file < 40; ++file)
        tool.File("c/Tool/file" + std::to_string(file), "content " + std::to_string(file));
    tool.Save();
    const fs::path log = At("setup.log");

    ASSERT_TRUE(setup_test::RunKilledAt(At("p/setup"),
                                        {QStringLiteral("--uninstall"), QStringLiteral("Tool"),
                                         QStringLiteral("--unattended"), QStringLiteral("--log"),
                                         QString::fromStdString(log.string())},
                                        Environment(), {"at the 15th removal", "unlinkat", 15}));

    const std::string text = ReadFile(log);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::set<std::string> logged;
    for (const std::string& line : LogLines(log)) {
        EXPECT_FALSE(line.starts_with("ended ")) << line;
        if (line.starts_with("removed: "))
            logged.insert(line.substr(9));
    }
    std::set<std::string> gone;
    for (const auto& file : tool.record.files)
        if (!fs::exists(file.path))
            gone.insert(file.path);
    EXPECT_FALSE(gone.empty());
    EXPECT_LT(gone.size(), tool.record.files.size());
    EXPECT_EQ(logged, gone);
}

} // namespace
} // namespace uninstall_test
