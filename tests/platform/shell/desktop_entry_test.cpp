// Desktop entries as the menu's readers take them: desktop-file-validate checks the file,
// and gio launch starts what it names, as a desktop would.
#include "platform/fs/error_codes.h"
#include "platform/shell/desktop_entry.h"
#include "tests/platform/shell/desktop_file_tools.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;
using plat::DesktopEntry;

// The line of `text` that sets `key`, without its line end; empty when there is none.
std::string LineOf(const std::string& text, const std::string& key) {
    // The first line of the text has no line break before it, so it is tested on its own. Any
    // other match must follow a line break, so asking for "Name" cannot hit a longer key that ends
    // in it.
    size_t at = text.starts_with(key + "=") ? 0 : text.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    // find() stopped on the line break before the key; step past it. In "[Desktop
    // Entry]\nType=Link\n" the match for "Type" is at 15, so the line starts at 16 and runs to the
    // break at 25, giving the 9 characters of "Type=Link".
    if (at != 0)
        ++at;
    // The key stays in the result. On a last line without a line end, find() gives npos and
    // substr() takes what is left.
    return text.substr(at, text.find('\n', at) - at);
}

// Saves `entry` as `file` and checks it with desktop-file-validate.
void SaveAndValidate(const DesktopEntry& entry, const fs::path& file) {
    // ASSERT_EQ and GTEST_SKIP return from this helper only, so the calling test still goes on to
    // its own checks.
    ASSERT_EQ(plat::SaveDesktopEntry(entry, file), plat::fs::ERROR_SUCCESS);
    auto validation = testing_support::ValidateDesktopFile(file);
    if (!validation)
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    EXPECT_EQ(validation->exitCode, 0) << validation->output;
    // The output must be empty as well, so a remark that leaves the exit code at 0 fails the test
    // too.
    EXPECT_EQ(validation->output, "");
}

// GoogleTest builds a new fixture object for each test, so `root` is constructed anew and no entry
// or report carries over between tests.
class DesktopEntryTest : public ::testing::Test {
protected:
    // Only names the folder and does not make it; the tests that save an entry count on
    // SaveDesktopEntry to create it.
    fs::path Applications() const { return root / "share/applications"; }

    // A program in `folderName` that writes how it was started (its path and working
    // folder) into `report`.
    fs::path MakeProgram(const std::string& folderName, const fs::path& report) const {
        const fs::path folder = root / folderName;
        fs::create_directories(folder);
        // The blank puts a character that needs quoting into every program path, even when the
        // folder is "plain".
        const fs::path program = folder / "run me";
        // The script takes its own path from $0 instead of having it written in, so odd folder
        // names need no quoting here. The report path stands between single quotes and must not
        // contain one. The closing line break is what AwaitLines waits for.
        testing_support::WriteFile(program, "#!/bin/sh\nprintf '%s|%s\\n' \"$0\" \"$PWD\" > '" +
                                                report.string() + "'\n");
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }

    testing_support::TempDir root;
};

// Every folder name that can be written (Windows forbids only a few characters, and names
// from a list may be in Windows-1252) gives an entry that validates and that GLib starts,
// in its folder.
TEST_F(DesktopEntryTest, EveryProgramPathStartsInItsFolderWithGio) {
    // Each name holds characters that some layer between the entry and the program could take as
    // syntax: % codes in Exec, and quotes, backslashes, $ and backticks in the entry or the shell.
    // The five characters \0351 would shrink to the single byte 0xE9 if anything read them as an
    // octal escape.
    const std::string folders[] = {
        "plain",
        "with blanks",
        "Café Ünïcode ☃",
        "Caf\xE9 in Windows-1252 \x80\x9F\xFF",
        "per%cent and %f and %%",
        "a$b $HOME ${x}",
        R"(back\slash\ and \\ two and \0351)",
        R"(quote"d)",
        "back`tick`",
        "it's;&|<>~*?#()!=[]{}",
        " lead and trail ",
        "-dash",
    };
    const fs::path report = root / "report";
    for (const auto& folder : folders) {
        SCOPED_TRACE(testing::PrintToString(folder));
        // The report of the previous folder already ends in a line break, so AwaitLines would
        // return it at once if it were still there.
        fs::remove(report);
        const fs::path program = MakeProgram(folder, report);
        const fs::path file = Applications() / "dravo-tool-run.desktop";
        const DesktopEntry entry{DesktopEntry::Kind::Application, "Run", program.string(),
                                 program.parent_path().string(), ""};

        SaveAndValidate(entry, file);

        const std::string text = testing_support::ReadFile(file);
        EXPECT_EQ(LineOf(text, "Type"), "Type=Application");
        // The program is started through a shell, so Exec begins the same way for every folder.
        // The encoded path after it is judged by the launch, not by its spelling.
        EXPECT_TRUE(LineOf(text, "Exec").starts_with("Exec=/bin/sh -c ")) << text;
        if (!testing_support::GioInstalled())
            GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
        ASSERT_EQ(testing_support::LaunchWithGio(file), 0) << text;
        // gio may return before the program has written anything, so the report is polled. If it
        // never comes, the text is empty and the comparison fails.
        EXPECT_EQ(testing_support::AwaitLines(report),
                  program.string() + "|" + program.parent_path().string() + "\n");
    }
}

// Arguments reach the program as the bytes they were, never read as code: an uninstall entry
// passes a product's name this way.
TEST_F(DesktopEntryTest, ArgumentsReachTheProgramByteForByteWithGio) {
    const fs::path report = root / "report";
    const fs::path folder = root / "Café 50%";
    fs::create_directories(folder);
    const fs::path program = folder / "setup";
    // printf repeats its format for each value, so the report is the working folder, the argument
    // count and the arguments, each followed by "|". It holds no line break until echo appends
    // one, so AwaitLines cannot take a partly written report for a finished one.
    testing_support::WriteFile(program, "#!/bin/sh\nprintf '%s|' \"$PWD\" \"$#\" \"$@\" > '" +
                                            report.string() + "'\necho >> '" + report.string() +
                                            "'\n");
    fs::permissions(program, fs::perms::owner_all);
    // The empty argument must arrive as an argument of its own: the count has to be 6, and the
    // report then shows two "|" in a row.
    const std::vector<std::string> arguments = {
        "--uninstall",
        "Café $(touch pwned) `touch pwned` ${HOME} \"q\" 'a' 50% %f %% it's;&|<>~*?#!\\ \\0351",
        "Caf\xE9 \x80",
        "",
        " lead and trail ",
        "-dash",
    };
    DesktopEntry entry{DesktopEntry::Kind::Application, "Uninstall Café", program.string(),
                       folder.string(), ""};
    entry.arguments = arguments;
    const fs::path file = Applications() / "dravo-caf_c3_a9--uninstall.desktop";

    SaveAndValidate(entry, file);

    if (!testing_support::GioInstalled())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    ASSERT_EQ(testing_support::LaunchWithGio(file), 0);
    std::string expected = folder.string() + "|" + std::to_string(arguments.size()) + "|";
    for (const auto& argument : arguments)
        expected += argument + "|";
    EXPECT_EQ(testing_support::AwaitLines(report), expected + "\n");
    // The program runs in `folder`, so a `touch pwned` carried out by a shell on the way would
    // most likely leave its file here.
    EXPECT_FALSE(fs::exists(folder / "pwned"));
}

// The menu shows the name as the installer shows it; the paths keep their bytes.
TEST_F(DesktopEntryTest, Windows1252NamesAreShownAsTheyAreInTheWizard) {
    const fs::path file = Applications() / "dravo-caf_e9-x.desktop";
    // 0xE9 and 0x80 are é and € in Windows-1252, but as they stand here they are not valid UTF-8.
    const DesktopEntry entry{DesktopEntry::Kind::Link, "Caf\xE9 \x80 Tool", "/opt/Caf\xE9/t",
                             "/opt", "/opt/Caf\xE9/t.png"};

    SaveAndValidate(entry, file);

    const std::string text = testing_support::ReadFile(file);
    EXPECT_EQ(LineOf(text, "Name"), "Name=Café € Tool");
    // The URL escapes the byte as it is, %E9. Converting the path to UTF-8 first would give
    // %C3%A9, which names a different file.
    EXPECT_EQ(LineOf(text, "URL"), "URL=file:///opt/Caf%E9/t");
    EXPECT_EQ(LineOf(text, "Icon"), "") << "an icon is named in UTF-8 or not at all";
}

// A target that is opened instead of run is stored as a URL, and its entry has no Exec line.
TEST_F(DesktopEntryTest, ADocumentIsALinkToItsFileUrl) {
    const fs::path file = Applications() / "dravo-tool-readme.txt.desktop";
    const DesktopEntry entry{DesktopEntry::Kind::Link, "Read Me.txt",
                             "/opt/Program Files/Café/Read Me (1)%.txt", "/opt", ""};

    SaveAndValidate(entry, file);

    const std::string text = testing_support::ReadFile(file);
    EXPECT_EQ(LineOf(text, "Type"), "Type=Link");
    // Blanks, parentheses and the percent sign are escaped, and é becomes its two UTF-8 bytes,
    // %C3%A9. Slashes, letters and dots stay as they are.
    EXPECT_EQ(LineOf(text, "URL"),
              "URL=file:///opt/Program%20Files/Caf%C3%A9/Read%20Me%20%281%29%25.txt");
    EXPECT_EQ(LineOf(text, "Name"), "Name=Read Me.txt");
    EXPECT_EQ(LineOf(text, "Exec"), "");
}

TEST_F(DesktopEntryTest, NameAndIconKeepTheirBlanksAndBackslashes) {
    const fs::path file = Applications() / "dravo-tool-x.desktop";
    const DesktopEntry entry{DesktopEntry::Kind::Link, R"( Tool \ Café )", "/opt/t", "/opt",
                             "/opt/my icons/t.png"};

    SaveAndValidate(entry, file);

    const std::string text = testing_support::ReadFile(file);
    // Only the blanks at the two ends turn into \s; the ones inside stay plain, and the single
    // backslash is doubled.
    EXPECT_EQ(LineOf(text, "Name"), R"(Name=\sTool \\ Café\s)");
    EXPECT_EQ(LineOf(text, "Icon"), "Icon=/opt/my icons/t.png");
}

// Looks at the encoded text alone, without saving. LineOf returns the key with its value, so an
// "Icon=" line with nothing after it would fail here too.
TEST_F(DesktopEntryTest, AnEntryWithoutAnIconHasNoIconLine) {
    const DesktopEntry entry{DesktopEntry::Kind::Application, "Tool", "/opt/t", "/opt", ""};
    EXPECT_EQ(LineOf(plat::EncodeDesktopEntry(entry).text, "Icon"), "");
}

// Both refusals must come before anything reaches the disk. A raw line break, for one, would end
// the value early and turn its rest into another line of the entry.
TEST_F(DesktopEntryTest, ValuesThatNoEntryCanHoldAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* name;
        DesktopEntry entry;
        uint32_t error;
    };
    const Case cases[] = {
        {"a line break in the folder",
         {DesktopEntry::Kind::Application, "Tool", "/opt/t", "/op\nt", ""},
         plat::fs::ERROR_INVALID_PARAMETER},
        {"a tab in the icon",
         {DesktopEntry::Kind::Application, "Tool", "/opt/t", "/opt", "/i\tcon.png"},
         plat::fs::ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Applications() / "entry.desktop";
        EXPECT_EQ(plat::SaveDesktopEntry(c.entry, file), c.error);
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST_F(DesktopEntryTest, SavingAgainReplacesTheEntryWholeAndLeavesNothingElse) {
    const fs::path file = Applications() / "dravo-tool-tool.desktop";
    DesktopEntry entry{DesktopEntry::Kind::Application, "Old", "/opt/t", "/opt", ""};
    // Nothing has made share/applications yet, so this first save also covers the creation of
    // missing parent folders.
    ASSERT_EQ(plat::SaveDesktopEntry(entry, file), plat::fs::ERROR_SUCCESS)
        << "the missing folders are made";
    entry.name = "New";

    ASSERT_EQ(plat::SaveDesktopEntry(entry, file), plat::fs::ERROR_SUCCESS);

    EXPECT_EQ(LineOf(testing_support::ReadFile(file), "Name"), "Name=New");
    // Exactly one file may be in the folder, so a temporary file left beside the entry by either
    // save would be counted and fail the test.
    EXPECT_EQ(std::distance(fs::directory_iterator(Applications()), fs::directory_iterator()), 1);
    // The mode must be exactly 0644. A file that kept the 0600 mkstemp gives would be unreadable
    // for other users and fail here.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
}

TEST_F(DesktopEntryTest, AFolderThatCannotBeMadeFailsTheSave) {
    fs::create_directories(root / "share");
    // A regular file now has the name of the folder, so the folder can be neither created nor
    // entered. Its parent is made first so that this file can be written.
    testing_support::WriteFile(Applications(), "a file where the folder belongs");
    const DesktopEntry entry{DesktopEntry::Kind::Link, "Tool", "/opt/t", "/opt", ""};

    EXPECT_EQ(plat::SaveDesktopEntry(entry, Applications() / "x.desktop"),
              plat::fs::ERROR_PATH_NOT_FOUND);
}

TEST_F(DesktopEntryTest, OnlyAnExecutableRegularFileIsAnApplication) {
    const fs::path program = root / "program";
    const fs::path document = root / "document";
    testing_support::WriteFile(program, "#!/bin/sh\n");
    testing_support::WriteFile(document, "text");
    fs::permissions(program, fs::perms::owner_all);
    // The folder gets the execute bit too, so that bit alone cannot decide: only the test for a
    // regular file keeps it a Link. A missing target is a Link as well, not an error.
    fs::permissions(root.Path(), fs::perms::owner_all);
    const std::pair<fs::path, DesktopEntry::Kind> cases[] = {
        {program, DesktopEntry::Kind::Application},
        {document, DesktopEntry::Kind::Link},
        {root / "missing", DesktopEntry::Kind::Link},
        {root.Path(), DesktopEntry::Kind::Link},
    };
    for (const auto& [target, kind] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(plat::KindOfTarget(target), kind);
    }
}

TEST(DesktopEntryFileName, SameNamesIgnoringCaseShareAFileAndOthersDoNot) {
    struct Case {
        const char* maker;
        const char* product;
        const char* target;
        const char* fileName;
    };
    // The parts are joined with "-", and a "-" inside a part becomes _2d. Otherwise "a-b" with "c"
    // and "a" with "b-c" would both give "a-b-c". The underscore is escaped as _5f, so a name
    // cannot imitate an escape, and "/" as _2f, so "../.." stays a single file name.
    const Case cases[] = {
        {"Dravo", "Hostprobe", "hostprobe", "dravo-hostprobe-hostprobe.desktop"},
        {"Dravo", "Tool", "Tool.EXE", "dravo-tool-tool.exe.desktop"},
        {"DRAVO", "tool", "tool.exe", "dravo-tool-tool.exe.desktop"},
        {"Dravo", "My Tool", "Read Me.txt", "dravo-my_20tool-read_20me.txt.desktop"},
        {"Dravo", "a-b", "c", "dravo-a_2db-c.desktop"},
        {"Dravo", "a", "b-c", "dravo-a-b_2dc.desktop"},
        {"Dravo", "Café", "x_y", "dravo-caf_c3_a9-x_5fy.desktop"},
        {"Dravo", "../..", "/etc", "dravo-.._2f..-_2fetc.desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(plat::DesktopEntryFileName(c.maker, c.product, c.target), c.fileName);
    }
}

// No file of the product, whatever its name, takes the name of its uninstall entry.
// A long name in any script: each part stays short enough that the file name keeps within
// 255 bytes, and names that differ keep distinct files.
TEST(DesktopEntryFileName, LongNamesKeepWithinAFileNamesLimit) {
    // 48 letters of two bytes are 96 bytes. Escaped at three characters a byte, as é is above,
    // they would take 288, more than a whole file name may have.
    std::string cyrillic;
    for (int letter = 0; letter < 48; ++letter)
        cyrillic += "\xD0\xA4";
    const std::string longTarget(200, 't');
    // The first three differ only in the last character of a long part, so cutting the parts off
    // at a fixed length would make them equal.
    const std::string names[] = {
        plat::DesktopEntryFileName("Dravo", cyrillic, longTarget),
        plat::DesktopEntryFileName("Dravo", cyrillic + "!", longTarget),
        plat::DesktopEntryFileName("Dravo", cyrillic, longTarget + "u"),
        plat::UninstallEntryFileName("Dravo", cyrillic),
        plat::UninstallEntryFileName(cyrillic, cyrillic),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_LE(name.size(), 255u);
        EXPECT_TRUE(name.ends_with(".desktop"));
    }
    EXPECT_EQ(std::set<std::string>(std::begin(names), std::end(names)).size(), std::size(names));
    // Shortening must ignore case just as short names do: 200 "t" and 200 "T" give one file.
    EXPECT_EQ(plat::DesktopEntryFileName("Dravo", cyrillic, longTarget),
              plat::DesktopEntryFileName("DRAVO", cyrillic, std::string(200, 'T')));
}

TEST(DesktopEntryFileName, TheUninstallEntryHasANameNoTargetGives) {
    EXPECT_EQ(plat::UninstallEntryFileName("Dravo", "My Tool"),
              "dravo-my_20tool--uninstall.desktop");
    // Joined without escaping, "-uninstall" would give exactly the uninstall entry's name. The
    // other targets are near misses, among them the empty one.
    for (const char* target : {"", "-uninstall", "uninstall", "-", "--uninstall.desktop"}) {
        SCOPED_TRACE(target);
        EXPECT_NE(plat::DesktopEntryFileName("Dravo", "My Tool", target),
                  plat::UninstallEntryFileName("Dravo", "My Tool"));
    }
}

} // namespace
