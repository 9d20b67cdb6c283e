/*
 * Checks shortcuts from two sides: files written by SaveShellLink are read back with lnkinfo, and
 * bytes from EncodeShellLink are inspected at their offsets. The byte checks need no outside
 * program. The tests that use lnkinfo skip where it is absent, but only after the save itself has
 * been checked.
 */
#include "platform/fs/error_codes.h"
#include "platform/shell/shell_link.h"
#include "tests/platform/shell/lnkinfo_reader.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ReadWithLnkinfo;
using testing_support::TempDir;

// Puts four bytes together, lowest first, so 4C 00 00 00 gives 0x4C. The top byte is made unsigned
// before its shift, because 0x80 or more moved up 24 bits does not fit an int. The caller must
// keep offset + 3 inside the vector, as the indexing is unchecked.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Names come in whatever order the directory gives them, so comparing the result with a list is
// only sound for one name or none.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(ShellLinkTest, LnkinfoReadsBackTargetAndWorkingFolder) {
    // The last target is 3 + 300 + 6 = 309 characters, beyond the classic Windows limit of 260,
    // and must come back uncut.
    const plat::ShellLink cases[] = {
        {R"(C:\Program Files\Dravo\Tool\Tool.exe)", R"(C:\Program Files\Dravo\Tool\)"},
        {R"(D:\a,b\Read Me.txt)", R"(D:\a,b\)"},
        {"C:\\" + std::string(300, 'x') + "\\t.exe", "C:\\" + std::string(300, 'x') + "\\"},
    };
    TempDir dir;
    for (const auto& link : cases) {
        SCOPED_TRACE(link.targetPath);
        auto file = dir / "t.lnk";
        ASSERT_EQ(plat::SaveShellLink(link, file), plat::fs::ERROR_SUCCESS);
        auto info = ReadWithLnkinfo(file);
        if (!info)
            GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
        EXPECT_EQ(info->exitCode, 0);
        EXPECT_EQ(info->localPath, link.targetPath);
        EXPECT_EQ(info->workingDirectory, link.workingDirectory);
    }
}

// An independent reader sees the name the user sees, whichever encoding its bytes came in:
// UTF-8, or Windows-1252 as a package from Windows names it.
TEST(ShellLinkTest, LnkinfoReadsNamesAsShownInEitherEncoding) {
    // The accented letter is C3 A9 in UTF-8 and E9 in Windows-1252; the euro sign is E2 82 AC and
    // 80. Both spellings must read back as this UTF-8 text.
    const std::string cafe = "C:\\Programs\\Caf\xC3\xA9 \xE2\x82\xAC\\";
    const struct {
        const char* encoding;
        std::string folder;
    } cases[] = {
        {"UTF-8", cafe},
        {"Windows-1252", "C:\\Programs\\Caf\xE9 \x80\\"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        auto file = dir / "t.lnk";
        ASSERT_EQ(plat::SaveShellLink({c.folder + "Tool.exe", c.folder}, file),
                  plat::fs::ERROR_SUCCESS);
        auto info = ReadWithLnkinfo(file);
        if (!info)
            GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
        EXPECT_EQ(info->exitCode, 0);
        EXPECT_EQ(info->localPath, cafe + "Tool.exe");
        EXPECT_EQ(info->workingDirectory, cafe);
    }
}

// The 8-bit path is in the Windows code page, whatever the bytes it was given; a character
// the code page lacks is "?" there, and whole in the Unicode path beside it.
TEST(ShellLinkTest, EightBitPathIsInTheWindowsCodePage) {
    // In the last row the euro sign has a code page byte, 80, while the Greek letter CE A9 has
    // none and becomes a single "?", not one for each of its bytes.
    const struct {
        std::string target;
        std::string ansi;
    } cases[] = {
        {"C:\\Caf\xC3\xA9\\t.exe", "C:\\Caf\xE9\\t.exe"},
        {"C:\\Caf\xE9\\t.exe", "C:\\Caf\xE9\\t.exe"},
        {"C:\\\xE2\x82\xAC\xCE\xA9\\t.exe", "C:\\\x80?\\t.exe"},
    };
    for (const auto& c : cases) {
        auto bytes = plat::EncodeShellLink({c.target, "C:\\"});
        const size_t linkInfo = 0x4C;
        // This offset counts from the start of the link information, not of the file, hence the
        // sum below. The string then ends at the path's zero byte.
        const uint32_t pathOffset = U32At(bytes, linkInfo + 16);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[linkInfo + pathOffset])),
                  c.ansi);
    }
}

// Readers walk the file by its size fields; each must land where the next part begins.
TEST(ShellLinkTest, SizeFieldsChainThroughTheWholeFile) {
    const std::string target = R"(C:\Apps\Tool\Tool.exe)";
    const std::string workingFolder = R"(C:\Apps\Tool\)";
    auto bytes = plat::EncodeShellLink({target, workingFolder});
    ASSERT_EQ(U32At(bytes, 0), 0x4Cu);
    // 0x92 is 0x02 + 0x10 + 0x80, one bit for each part the message names.
    EXPECT_EQ(U32At(bytes, 20), 0x92u) << "link information, working folder, Unicode";
    const size_t linkInfo = 0x4C;
    const uint32_t linkInfoSize = U32At(bytes, linkInfo);
    const uint32_t pathOffset = U32At(bytes, linkInfo + 16);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[linkInfo + pathOffset])), target);
    const size_t stringData = linkInfo + linkInfoSize;
    // The count is of characters, not bytes: 13 here, so the text takes 26 bytes after the two of
    // the count. It is asserted because the next offset is built on it.
    ASSERT_EQ(bytes[stringData] | bytes[stringData + 1] << 8, int(workingFolder.size()));
    const size_t terminal = stringData + 2 + 2 * workingFolder.size();
    ASSERT_EQ(bytes.size(), terminal + 4);
    EXPECT_EQ(U32At(bytes, terminal), 0u);
}

TEST(ShellLinkTest, SavingAgainReplacesTheShortcutAndLeavesNoTemporaryFile) {
    TempDir dir;
    auto file = dir / "Tool.exe.lnk";
    ASSERT_EQ(plat::SaveShellLink({R"(C:\Old\Tool.exe)", R"(C:\Old\)"}, file),
              plat::fs::ERROR_SUCCESS);
    ASSERT_EQ(plat::SaveShellLink({R"(C:\New\Tool.exe)", R"(C:\New\)"}, file),
              plat::fs::ERROR_SUCCESS);
    // Checked before lnkinfo is needed, so a leftover temporary file fails the test even where
    // that program is absent.
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"Tool.exe.lnk"});
    auto info = ReadWithLnkinfo(file);
    if (!info)
        GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    EXPECT_EQ(info->localPath, R"(C:\New\Tool.exe)");
}

TEST(ShellLinkTest, AMissingFolderIsReportedAndCreatesNothing) {
    TempDir dir;
    auto error = plat::SaveShellLink({R"(C:\T.exe)", R"(C:\)"}, dir / "missing" / "T.exe.lnk");
    EXPECT_EQ(error, plat::fs::ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

} // namespace
