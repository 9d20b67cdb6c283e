/*
 * Checks how an interval between pings is read from text, written back as text and kept in a small
 * file. The text tests call the parser and the writer directly. The file tests go through
 * IntervalSetting in a temporary folder and compare both the bytes on disk and the value loaded.
 * Unusable text loads as zero, while a path that cannot be opened or saved throws.
 */
#include "pingtool/run/interval_setting.h"
#include "platform/base/exception.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pingtool::IntervalSetting;
using pingtool::ParseIntervalSeconds;
using std::chrono::milliseconds;
using testing_support::TempDir;

// A point needs a digit on both sides and at most three decimals after it, so "0.001" gives 1 ms
// but "0.0001" is refused rather than rounded. The limit is inclusive: "3600.000" passes,
// "3600.001" does not.
TEST(IntervalText, ReadsSecondsToTheMillisecondUpToAnHour) {
    struct Case {
        const char* text;
        std::optional<milliseconds> interval;
    };
    const Case cases[] = {
        {"0", milliseconds(0)},
        {"1", milliseconds(1000)},
        {"0.2", milliseconds(200)},
        {"1.5", milliseconds(1500)},
        {"0.001", milliseconds(1)},
        {"3600", milliseconds(3600000)},
        {"3600.000", milliseconds(3600000)},
        {"3600.001", std::nullopt},
        {"9999", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {".5", std::nullopt},
        {"1.", std::nullopt},
        {"0.0001", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1e3", std::nullopt},
        {"1,5", std::nullopt},
        {" 1", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIntervalSeconds(c.text), c.interval);
    }
}

// Holds only for texts in their shortest form: "3600.000" parses to the same 3600000 ms as "3600",
// so it could not come back as typed.
TEST(IntervalText, WritesWhatItReads) {
    for (const char* text : {"0", "1", "0.2", "1.5", "0.05", "0.001", "12.345", "3600"}) {
        SCOPED_TRACE(text);
        auto interval = ParseIntervalSeconds(text);
        // Stops here on a refused text, since the next line dereferences the optional.
        ASSERT_TRUE(interval);
        EXPECT_EQ(pingtool::IntervalSecondsText(*interval), text);
    }
}

TEST(IntervalSettingFile, KeepsTheIntervalBesideTheHistory) {
    TempDir folder;
    EXPECT_EQ(pingtool::IntervalFilePath(folder.Path()), folder / "VeltoInterval.ini");
    IntervalSetting setting(pingtool::IntervalFilePath(folder.Path()));
    EXPECT_EQ(setting.Load(), milliseconds(0)) << "no file yet: back to back";
    setting.Save(milliseconds(1500));
    EXPECT_EQ(testing_support::ReadFile(folder / "VeltoInterval.ini"), "1.5\r\n");
    // A new object has no earlier value to fall back on, so 1500 ms must come from the file.
    EXPECT_EQ(IntervalSetting(folder / "VeltoInterval.ini").Load(), milliseconds(1500));
}

// The file may be anyone's work: a text that is no interval reads as back to back.
TEST(IntervalSettingFile, ATextThatIsNoIntervalReadsAsBackToBack) {
    struct Case {
        const char* what;
        // A std::string rather than a C string, so that the binary case keeps its leading zero
        // byte.
        std::string bytes;
        milliseconds interval;
    };
    const Case cases[] = {
        {"empty", "", milliseconds(0)},
        {"a bare line feed", "2\n", milliseconds(2000)},
        {"blanks around", "  0.25  \r\n", milliseconds(250)},
        {"only the first line counts", "1\r\n7\r\n", milliseconds(1000)},
        {"beyond an hour", "86400\r\n", milliseconds(0)},
        {"not a number", "soon\r\n", milliseconds(0)},
        {"binary", std::string("\0\xff\x01", 3), milliseconds(0)},
    };
    TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFile(folder / "VeltoInterval.ini", c.bytes);
        EXPECT_EQ(IntervalSetting(folder / "VeltoInterval.ini").Load(), c.interval);
    }
}

// A FIFO under the file's name would block the window: it fails to open instead.
TEST(IntervalSettingFile, SomethingElseThanAFileFailsToOpen) {
    TempDir folder;
    ASSERT_EQ(mkfifo((folder / "VeltoInterval.ini").c_str(), 0600), 0);
    EXPECT_THROW(IntervalSetting(folder / "VeltoInterval.ini").Load(), plat::EInOutError);
}

// Without write permission the folder takes no new entries, yet the existing file itself stays
// writable. The throw therefore depends on Save needing more than an in-place rewrite.
TEST(IntervalSettingFile, AFailedSaveLeavesTheOldValue) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes in a folder without write permission";
    TempDir folder;
    IntervalSetting setting(folder / "VeltoInterval.ini");
    setting.Save(milliseconds(2000));
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
    EXPECT_THROW(setting.Save(milliseconds(3000)), plat::EInOutError);
    // Write permission comes back before the check, because deleting the folder's contents needs
    // it.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(setting.Load(), milliseconds(2000));
}

} // namespace
