// The real setup program telling an administrator what is installed: --list of this user's
// products, and --verify of one product's items against the disk, each judged as the
// uninstall judges it.
#include "setup/record/install_record.h"
#include "setup/record/product_lock.h"
#include "setup/record/record_store.h"
#include "tests/setup/chooser/setup_process.h"
#include "tests/setup/uninstall/installed_product.h"
#include "tests/support/built_paths.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace uninstall_test {
namespace {

namespace fs = std::filesystem;
using setup_test::LinesOf;
using setup_test::ProcessResult;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr const char* kDir = "c/Program Files/Dravo/Tool";
constexpr const char* kShortcuts = "c/WINDOWS/Start Menu/Programs/Dravo/Tool";

// A machine of its own in a temporary folder: drive C:, the user's data folder, and setup
// run there as a script runs it.
class Machine {
public:
    fs::path At(const std::string& relative) const { return root.Path() / relative; }
    std::string Path(const std::string& relative) const { return At(relative).string(); }

    ProcessResult Setup(const QStringList& arguments) const {
        return setup_test::RunProcess(
            testing_support::built::kSetupProgram, arguments,
            setup_test::HeadlessEnvironment(At("c"), At("p"), At("data")));
    }
    ProcessResult Verify(const std::string& product) const {
        return Setup({QStringLiteral("--verify"), QString::fromStdString(product)});
    }

    // Tool as an install leaves it: two files in a folder it made, a shortcut, a menu
    // entry, the uninstall entry and the uninstaller.
    void InstallTool() {
        tool.Folder(kDir);
        tool.File(std::string(kDir) + "/tool.exe", "program");
        tool.File(std::string(kDir) + "/readme.txt", "read me");
        tool.Shortcut(std::string(kShortcuts) + "/tool.exe.lnk");
        tool.MenuEntry("data/applications/dravo-tool-tool.exe.desktop");
        tool.UninstallItems();
        tool.Save();
    }

    // The names below the data folder, with their change times.
    std::vector<std::string> DataFolderState() const {
        std::vector<std::string> state;
        for (const auto& item : fs::recursive_directory_iterator(At("data"))) {
            struct stat info {};
            ::lstat(item.path().c_str(), &info);
            state.push_back(item.path().string() + " " + std::to_string(info.st_ctim.tv_sec) + "." +
                            std::to_string(info.st_ctim.tv_nsec));
        }
        std::sort(state.begin(), state.end());
        return state;
    }

    TempDir root;
    InstalledProduct tool{root};
};

std::string Kind(const std::string& path, const Machine& machine) {
    if (path == machine.tool.record.uninstaller)
        return "uninstaller";
    if (path.ends_with(".lnk"))
        return "shortcut";
    return path.ends_with(".desktop") ? "menu-entry" : "file";
}

// Each way an item can differ from what was installed, one case each: --verify names it on
// its line, and the uninstall that follows keeps exactly what verify called changed.
TEST(AdminProgram, VerifyJudgesEachItemAsTheUninstallDoes) {
    const std::string exe = std::string(kDir) + "/tool.exe";
    const std::string readme = std::string(kDir) + "/readme.txt";
    const std::string shortcut = std::string(kShortcuts) + "/tool.exe.lnk";
    const std::string entry = "data/applications/dravo-tool-tool.exe.desktop";
    const std::string outOfPlace = std::string(kDir) + "/elsewhere.lnk";
    struct Case {
        const char* what;
        std::function<void(Machine&)> change;
        std::string state; // of `path`; every other item is installed
        std::string path;  // below the machine's folder; empty for the uninstaller
        std::string why;
    };
    const Case cases[] = {
        {"nothing changed", [](Machine&) {}, "installed", readme, "-"},
        {"same size, other bytes", [&](Machine& m) { WriteFile(m.At(readme), "READ ME"); },
         "changed", readme, "changed since it was installed"},
        {"another size", [&](Machine& m) { WriteFile(m.At(readme), "read me!"); }, "changed",
         readme, "changed since it was installed"},
        {"removed", [&](Machine& m) { fs::remove(m.At(readme)); }, "missing", readme, "-"},
        {"a link in its place",
         [&](Machine& m) {
             fs::remove(m.At(readme));
             fs::create_symlink(m.At(exe), m.At(readme));
         },
         "changed", readme, "no longer a regular file"},
        {"a shortcut changed", [&](Machine& m) { WriteFile(m.At(shortcut), "M"); }, "changed",
         shortcut, "changed since it was installed"},
        {"a menu entry removed", [&](Machine& m) { fs::remove(m.At(entry)); }, "missing", entry,
         "-"},
        {"a shortcut the record names out of its place",
         [&](Machine& m) {
             m.tool.Shortcut(outOfPlace);
             m.tool.Save();
         },
         "changed", outOfPlace, "not where an install writes it"},
        {"the uninstaller removed", [](Machine& m) { fs::remove(m.tool.record.uninstaller); },
         "missing", "", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine machine;
        machine.InstallTool();
        c.change(machine);
        const std::string path =
            c.path.empty() ? machine.tool.record.uninstaller : machine.Path(c.path);

        const ProcessResult verified = machine.Verify("Tool");

        EXPECT_EQ(verified.exitCode, c.state == "installed" ? 0 : 1) << verified.errors;
        EXPECT_EQ(verified.errors, "");
        const std::vector<std::string> lines = LinesOf(verified.out);
        const setup::record::InstallRecord& record = machine.tool.record;
        EXPECT_EQ(lines.size(), record.files.size() + record.shortcuts.size() +
                                    record.menuEntries.size() + record.folders.size() + 2)
            << verified.out;
        std::vector<std::string> notInstalled;
        for (const std::string& line : lines)
            if (!line.starts_with("installed\t"))
                notInstalled.push_back(line);
        const std::string line = c.state + "\t" + Kind(path, machine) + "\t" + path + "\t" + c.why;
        if (c.state == "installed")
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << verified.out;
        else
            EXPECT_EQ(notInstalled, std::vector<std::string>{line});

        const ProcessResult removed =
            machine.Setup({QStringLiteral("--uninstall"), QStringLiteral("Tool"),
                           QStringLiteral("--unattended")});
        std::vector<std::string> kept;
        for (const std::string& said : LinesOf(removed.errors))
            if (said.starts_with("setup: kept, ") && !said.starts_with("setup: kept, not empty"))
                kept.push_back(said);
        if (c.state == "changed")
            EXPECT_EQ(kept, std::vector<std::string>{"setup: kept, " + c.why + ": " + path});
        else
            EXPECT_EQ(kept, std::vector<std::string>{}) << removed.errors;
    }
}

// A folder on the way that is now a link is not followed: what lies beyond it is changed.
TEST(AdminProgram, VerifyFollowsNoLinkOutOfTheRecordsFolders) {
    Machine machine;
    machine.InstallTool();
    fs::rename(machine.At(kDir), machine.At("c/moved"));
    fs::create_symlink(machine.At("c/moved"), machine.At(kDir));

    const ProcessResult verified = machine.Verify("Tool");

    EXPECT_EQ(verified.exitCode, 1);
    const std::vector<std::string> lines = LinesOf(verified.out);
    for (const char* name : {"/tool.exe", "/readme.txt"})
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "changed\tfile\t" + machine.Path(kDir) + name +
                                "\ta folder on its way is now a link"),
                  lines.end())
            << verified.out;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "changed\tfolder\t" + machine.Path(kDir) + "\tno longer a folder"),
              lines.end())
        << verified.out;
}

// No record is no product (status 2, as the uninstall says it); a record that cannot be
// trusted or read is an error, and nothing of it is checked; a journal of a run that did
// not finish is checked, and said to be unfinished.
TEST(AdminProgram, VerifyRefusesWhatItCannotUse) {
    struct Case {
        const char* what;
        std::function<void(Machine&)> make;
        int status;
        bool itemsListed;
        std::string errors; // "RECORD" stands for the record's path
    };
    const Case cases[] = {
        {"no record", [](Machine&) {}, 2, false, "setup: Product Not Installed: Tool\n"},
        {"a record others may write",
         [](Machine& m) {
             m.InstallTool();
             fs::permissions(setup::record::RecordFile("Tool"), fs::perms::group_write,
                             fs::perm_options::add);
         },
         1, false,
         "setup: Error (5) Could Not Read Install Record: RECORD (record is not the user's own, "
         "or others may write it)\n"},
        {"a record that is a link",
         [](Machine& m) {
             m.InstallTool();
             const std::string record = setup::record::RecordFile("Tool");
             fs::rename(record, m.At("elsewhere"));
             fs::create_symlink(m.At("elsewhere"), record);
         },
         1, false,
         "setup: Error (5) Could Not Read Install Record: RECORD (record is a link or not a "
         "file)\n"},
        {"a record that is not one",
         [](Machine& m) {
             m.InstallTool();
             WriteFile(setup::record::RecordFile("Tool"), "setup-install-record 4\nproduct\n");
         },
         1, false,
         "setup: Error (13) Could Not Read Install Record: RECORD (line 2 is not an item of an "
         "install record)\n"},
        {"a killed run's journal",
         [](Machine& m) {
             m.InstallTool();
             const std::string record = setup::record::RecordFile("Tool");
             std::string text = testing_support::ReadFile(record);
             WriteFile(record, text.substr(0, text.size() - std::string("end\n").size()));
         },
         1, true, "setup: Install Not Finished: Tool (its last install was killed, or runs now)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine machine;
        c.make(machine);

        const ProcessResult verified = machine.Verify("Tool");

        EXPECT_EQ(verified.exitCode, c.status);
        std::string errors = c.errors;
        if (const size_t at = errors.find("RECORD"); at != std::string::npos)
            errors.replace(at, 6, setup::record::RecordFile("Tool"));
        EXPECT_EQ(verified.errors, errors);
        EXPECT_EQ(verified.out.empty(), !c.itemsListed) << verified.out;
    }
}

// Verify only reads: it changes nothing in the user's data folder, and takes no lock, so an
// install or uninstall running meanwhile neither waits for it nor is refused by it.
TEST(AdminProgram, VerifyWritesNothingAndRunsBesideAnInstall) {
    Machine machine;
    machine.InstallTool();
    const std::vector<std::string> before = machine.DataFolderState();
    plat::fs::FolderLocks install;
    ASSERT_EQ(setup::record::LockProduct(install, "Tool"), 0u);

    const ProcessResult verified = machine.Verify("Tool");

    EXPECT_EQ(verified.exitCode, 0) << verified.errors;
    EXPECT_EQ(machine.DataFolderState(), before);
}

// Every folder of records, each as it can be used: the products whose records can be read,
// with what describes them; and those whose records cannot be trusted or read, by their
// folder's name, with why and nothing of what they hold. One line each, by name, fields
// separated by tabs and escaped so that none holds a tab or a line end.
TEST(AdminProgram, ListShowsEveryProductAndWhyARecordCannotBeUsed) {
    Machine machine;
    const std::string destination = machine.Path(kDir);
    const std::pair<const char*, std::string> records[] = {
        {"Tool", "setup-install-record 4\nproduct Tool\nversion Olvane Tool 2.1\ndestination " +
                     destination + "\ninstalled 2026-12-18T01:24:13Z\nend\n"},
        {"Old", "setup-install-record 3\nproduct Old\nend\n"},
        {"Killed", "setup-install-record 4\nproduct Killed\nversion 1.0\nfile 1 xxh128:00 /a\n"},
        {"Open", "setup-install-record 4\nproduct Open\nend\n"},
        {"Other", "setup-install-record 4\nproduct Tool\nend\n"},
        {"Junk", "not a record\n"},
        {"Tab\tbed", "setup-install-record 4\nproduct Tab%09bed\nversion -\nend\n"},
    };
    for (const auto& [product, text] : records)
        ASSERT_EQ(setup::record::SaveRecordText(product, text), 0u) << product;
    fs::permissions(setup::record::RecordFile("Open"), fs::perms::others_write,
                    fs::perm_options::add);
    ASSERT_EQ(setup::record::MakeProductFolder("Empty"), 0u);

    const ProcessResult listed = machine.Setup({QStringLiteral("--list")});

    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.errors, "");
    EXPECT_EQ(LinesOf(listed.out),
              (std::vector<std::string>{
                  "Junk\t-\t-\t-\tunreadable: Error (13) (not an install record of this version)",
                  "Killed\t1.0\t-\t-\tunfinished",
                  "Old\t-\t-\t-\tinstalled",
                  "Open\t-\t-\t-\tnot trusted: Error (5) (record is not the user's own, or others "
                  "may write it)",
                  "Other\t-\t-\t-\tunreadable: Error (13) (the record is of another product)",
                  "Tab%09bed\t%2D\t-\t-\tinstalled",
                  "Tool\tOlvane Tool 2.1\t" + destination + "\t2026-12-18T01:24:13Z\tinstalled",
              }));
}

TEST(AdminProgram, ListWithNothingInstalledPrintsNothing) {
    Machine machine;

    const ProcessResult listed = machine.Setup({QStringLiteral("--list")});

    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.errors, "");
}

// A real install records the list's version line, its destination and when it began, and
// --list shows them; so does the journal of the run while it is not finished.
TEST(AdminProgram, ListShowsWhatARealInstallRecorded) {
    Machine machine;
    fs::create_directories(machine.At("p"));
    fs::create_directories(machine.At("c"));
    fs::copy_file(testing_support::built::kSetupProgram, machine.At("p/setup"));
    WriteFile(machine.At("p/Setup.lst"),
              "; a comment\r\nTool\r\nOlvane Tool 2.1\r\n100\r\n1\r\na.txt,a.txt,0,0\r\n");
    WriteFile(machine.At("p/a.txt"), "a");
    const std::string before = setup::record::RecordDate(std::time(nullptr));

    const ProcessResult installed = setup_test::RunProcess(
        machine.At("p/setup"),
        {QStringLiteral("--unattended"), QStringLiteral("--dir"),
         QStringLiteral("C:\\Tools\\Tool")},
        setup_test::HeadlessEnvironment(machine.At("c"), machine.At("p"), machine.At("data")));
    const std::string after = setup::record::RecordDate(std::time(nullptr));
    ASSERT_EQ(installed.exitCode, 0) << installed.errors;
    const ProcessResult listed = machine.Setup({QStringLiteral("--list")});

    EXPECT_EQ(listed.exitCode, 0);
    const std::vector<std::string> lines = LinesOf(listed.out);
    ASSERT_EQ(lines.size(), 1u) << listed.out;
    const std::string head = "Tool\tOlvane Tool 2.1\t" + machine.Path("c/Tools/Tool") + "\t";
    ASSERT_TRUE(lines[0].starts_with(head)) << lines[0];
    const std::string date = lines[0].substr(head.size(), before.size());
    EXPECT_TRUE(setup::record::IsRecordDate(date)) << date;
    EXPECT_LE(before, date);
    EXPECT_GE(after, date);
    EXPECT_TRUE(lines[0].ends_with("\tinstalled")) << lines[0];
}

} // namespace
} // namespace uninstall_test
