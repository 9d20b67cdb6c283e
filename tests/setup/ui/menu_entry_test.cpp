// The desktop's menu entries that an install writes beside its Start Menu shortcuts.
#include "setup/progress_form.h"
#include "setup/record/record_store.h"
#include "setup/wizard_form.h"
#include "tests/platform/shell/desktop_file_tools.h"
#include "tests/setup/ui/installer_fixture.h"

#include <QPushButton>
#include <set>

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;
using plat::ModalResult;
using plat::MsgDlgType;

// The line of `text` that sets `key`, without its line end; empty when there is none.
std::string LineOf(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

std::set<std::string> FilesIn(const stdfs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class MenuEntryTest : public InstallerFixture {
protected:
    // A package of a program with its icon, a readme and a library, the program and the
    // readme with shortcuts.
    void WritePackage(const std::string& programText) {
        WriteList("4", {"tool.png,Tool.png,0,0", "tool.exe,Tool.exe,1,0",
                        "readme.txt,Read Me.txt,1,0", "lib.dll,lib.dll,0,0"});
        WritePackageFile("tool.png", "picture");
        WritePackageFile("tool.exe", programText);
        stdfs::permissions(PackageFile("tool.exe"), stdfs::perms::owner_all);
        WritePackageFile("readme.txt", "text");
        WritePackageFile("lib.dll", "library");
    }

    void Install() {
        MakeInstallDir();
        StartSetup();
        WalkToReadyPage();
        ClickNext();
    }

    std::string Entry(const std::string& name) const {
        return testing_support::ReadFile(Applications() / name);
    }

    std::string InstallFolder() const { return OnC("Program Files/Dravo/Tool").string(); }

    static constexpr const char* kProgramEntry = "dravo-tool-tool.exe.desktop";
    static constexpr const char* kReadmeEntry = "dravo-tool-read_20me.txt.desktop";
    static constexpr const char* kUninstallEntry = "dravo-tool--uninstall.desktop";
};

// A program that writes how it was started (its path and working folder) into `report`.
std::string ReportingProgram(const stdfs::path& report) {
    return "#!/bin/sh\nprintf '%s|%s\\n' \"$0\" \"$PWD\" > '" + report.string() + "'\n";
}

TEST_F(MenuEntryTest, EachShortcutGetsAnEntryThatStartsOrOpensItsFile) {
    const stdfs::path report = root / "report";
    WritePackage(ReportingProgram(report));

    Install();

    ASSERT_EQ(Heading(), "Installation Complete!");
    ASSERT_EQ(FilesIn(Applications()),
              (std::set<std::string>{kProgramEntry, kReadmeEntry, kUninstallEntry}));
    for (const char* name : {kProgramEntry, kReadmeEntry, kUninstallEntry}) {
        SCOPED_TRACE(name);
        auto validation = testing_support::ValidateDesktopFile(Applications() / name);
        if (!validation)
            GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
        EXPECT_EQ(validation->exitCode, 0) << validation->output;
        EXPECT_EQ(validation->output, "");
    }
    const std::string programEntry = Entry(kProgramEntry);
    EXPECT_EQ(LineOf(programEntry, "Type"), "Type=Application");
    EXPECT_EQ(LineOf(programEntry, "Name"), "Name=Tool.exe");
    EXPECT_EQ(LineOf(programEntry, "Icon"), "Icon=" + InstallFolder() + "/Tool.png");
    if (testing_support::GioInstalled()) {
        ASSERT_EQ(testing_support::LaunchWithGio(Applications() / kProgramEntry), 0);
        EXPECT_EQ(testing_support::AwaitLines(report),
                  InstallFolder() + "/Tool.exe|" + InstallFolder() + "\n");
    }
    const std::string readmeEntry = Entry(kReadmeEntry);
    EXPECT_EQ(LineOf(readmeEntry, "Type"), "Type=Link");
    EXPECT_EQ(LineOf(readmeEntry, "Name"), "Name=Read Me.txt");
    EXPECT_EQ(LineOf(readmeEntry, "URL"),
              "URL=file://" + root.Path().string() + "/c/Program%20Files/Dravo/Tool/Read%20Me.txt");
    EXPECT_EQ(LineOf(readmeEntry, "Icon"), "") << "no Read Me.png or .svg was installed";
}

TEST_F(MenuEntryTest, InstallingAgainReplacesTheEntries) {
    WritePackage("#!/bin/sh\n");
    Install();
    ASSERT_EQ(Heading(), "Installation Complete!");
    program.reset();
    // The second package has the program without its icon, and names it in other case.
    WriteList("2", {"tool.exe,TOOL.EXE,1,0", "readme.txt,Read Me.txt,1,0"});
    WritePackageFile("tool.exe", "#!/bin/sh\n");
    stdfs::permissions(PackageFile("tool.exe"), stdfs::perms::owner_all);
    WritePackageFile("readme.txt", "text");
    stdfs::remove(OnC("Program Files/Dravo/Tool/Tool.png"));

    Install();

    ASSERT_EQ(Heading(), "Installation Complete!");
    EXPECT_EQ(FilesIn(Applications()),
              (std::set<std::string>{kProgramEntry, kReadmeEntry, kUninstallEntry}));
    EXPECT_EQ(LineOf(Entry(kProgramEntry), "Name"), "Name=TOOL.EXE");
    EXPECT_EQ(LineOf(Entry(kProgramEntry), "Icon"), "");
}

TEST_F(MenuEntryTest, AnEntryThatCannotBeWrittenIsOneWarningAndTheRunGoesOn) {
    WritePackage("#!/bin/sh\n");
    stdfs::create_directories(root / "data");
    testing_support::WriteFile(Applications(), "a file where the folder belongs");
    for (const char* name : {kProgramEntry, kReadmeEntry, kUninstallEntry})
        dialogs.Expect(MsgDlgType::Warning,
                       "Error (3) Could Not Create Menu Entry: " + (Applications() / name).string(),
                       ModalResult::Ok);

    Install();

    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Heading(), "Installation Complete!");
    EXPECT_TRUE(stdfs::is_regular_file(OnC("WINDOWS/Start Menu/Programs/Dravo/Tool/Tool.exe.lnk")));
    EXPECT_FALSE(stdfs::exists(PackageFile("tool.exe"))) << "the source was moved as ever";
}

// A menu entry is offered as something to start: a file that the run did not install where
// the shortcut points gets none, while its shortcut is still made.
TEST_F(MenuEntryTest, OnlyAFileInstalledWhereTheShortcutPointsGetsAnEntry) {
    WriteList("3", {"missing.exe,Missing.exe,1,0", "readme.txt,Read Me.txt,1,0",
                    "tool.exe,Tool.exe,1,3C:\\Elsewhere"});
    WritePackageFile("readme.txt", "text");
    WritePackageFile("tool.exe", "#!/bin/sh\n");
    stdfs::create_directories(OnC("Elsewhere"));
    dialogs.ExpectContaining(MsgDlgType::Warning, "Could Not Open File: P:\\missing.exe",
                             ModalResult::Ignore);

    Install();

    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(FilesIn(Applications()), (std::set<std::string>{kReadmeEntry, kUninstallEntry}));
    const stdfs::path shortcuts = OnC("WINDOWS/Start Menu/Programs/Dravo/Tool");
    EXPECT_EQ(FilesIn(shortcuts),
              (std::set<std::string>{"Missing.exe.lnk", "Read Me.txt.lnk", "Tool.exe.lnk"}));
}

// A list written in Windows-1252 names the product, and so the install folder, in that
// code page; the menu shows the names as the wizard does and starts the program there.
TEST_F(MenuEntryTest, AProductNamedInWindows1252GetsItsEntries) {
    const stdfs::path report = root / "report";
    WritePackageFile("Setup.lst", "Caf\xE9\r\nVersion 1\r\n1000\r\n1\r\n"
                                  "tool.exe,Caf\xE9.exe,1,0\r\n");
    WritePackageFile("tool.exe", ReportingProgram(report));
    stdfs::permissions(PackageFile("tool.exe"), stdfs::perms::owner_all);
    const stdfs::path folder = OnC("Program Files/Dravo/Caf\xE9");
    stdfs::create_directories(folder);

    StartSetup();
    WalkToReadyPage();
    ClickNext();

    ASSERT_EQ(Heading(), "Installation Complete!");
    EXPECT_EQ(dialogs.Pending(), 0u);
    const stdfs::path entry = Applications() / "dravo-caf_e9-caf_e9.exe.desktop";
    ASSERT_TRUE(stdfs::is_regular_file(entry));
    EXPECT_EQ(LineOf(testing_support::ReadFile(entry), "Name"), "Name=Café.exe");
    auto validation = testing_support::ValidateDesktopFile(entry);
    if (validation) {
        EXPECT_EQ(validation->exitCode, 0) << validation->output;
    }
    if (testing_support::GioInstalled()) {
        ASSERT_EQ(testing_support::LaunchWithGio(entry), 0);
        EXPECT_EQ(testing_support::AwaitLines(report),
                  (folder / "Caf\xE9.exe").string() + "|" + folder.string() + "\n");
    }
}

// The uninstall entry runs the product's own copy of setup, in the product's record folder,
// with --uninstall and the product's name as the record holds it, in UTF-8. Started as a
// desktop's menu starts it, by a stand-in for that copy which tells how it was started.
TEST_F(MenuEntryTest, TheUninstallEntryRunsTheProductsUninstallerWithItsName) {
    const std::string product = "Caf\xE9 $(touch pwned) 50% it's";
    const std::string shown = "Café $(touch pwned) 50% it's";
    WritePackageFile("Setup.lst", product + "\r\nVersion 1\r\n1000\r\n1\r\nt.txt,t.txt,1,0\r\n");
    WritePackageFile("t.txt", "t");
    stdfs::create_directories(OnC("Program Files/Dravo/" + product));
    StartSetup();
    WalkToReadyPage();
    ClickNext();
    ASSERT_EQ(Heading(), "Installation Complete!");
    const stdfs::path entry =
        Applications() /
        "dravo-caf_e9_20_24_28touch_20pwned_29_2050_25_20it_27s--uninstall.desktop";
    ASSERT_TRUE(stdfs::is_regular_file(entry));
    EXPECT_EQ(LineOf(Entry(entry.filename()), "Name"), "Name=Uninstall " + shown);
    auto validation = testing_support::ValidateDesktopFile(entry);
    if (!validation)
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    EXPECT_EQ(validation->exitCode, 0) << validation->output;
    EXPECT_EQ(validation->output, "");
    if (!testing_support::GioInstalled())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    const stdfs::path report = root / "report";
    const stdfs::path uninstaller = setup::record::UninstallerFile(shown);
    testing_support::WriteFile(uninstaller, "#!/bin/sh\nprintf '%s|' \"$0\" \"$PWD\" \"$@\" > '" +
                                                report.string() + "'\necho >> '" + report.string() +
                                                "'\n");

    ASSERT_EQ(testing_support::LaunchWithGio(entry), 0);

    EXPECT_EQ(testing_support::AwaitLines(report), uninstaller.string() + "|" +
                                                       setup::record::ProductFolder(shown) +
                                                       "|--uninstall|" + shown + "|\n");
    EXPECT_FALSE(stdfs::exists(setup::record::ProductFolder(shown) + "/pwned"));
}

} // namespace
} // namespace setup_test
