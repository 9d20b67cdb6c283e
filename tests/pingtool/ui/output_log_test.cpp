/*
 * Tests the ping tool's output log from the outside: checking CheckOutputFile opens a log, pings
 * add result lines, and unchecking, closing the window or Defaults closes it. The prompts come up
 * inside the call that checks the box, so each test scripts the chooser's path and the dialog
 * answers first, then acts, then reads the file back from disk. FileLines splits what was written,
 * and the two Expect helpers check the header and the timed result lines. Times come from the real
 * clock, so they are compared with a range read around the action.
 */
#include "echo/icmp.h"
#include "pingtool/log_lines.h"
#include "platform/base/text.h"
#include "platform/forms/memo.h"
#include "platform/forms/qtext.h"
#include "platform/fs/local_time.h"
#include "platform/net/testing/scripted_resolver.h"
#include "tests/pingtool/ui/hostprobe_window.h"
#include "tests/support/recorders.h"
#include "tests/support/shown_text.h"
#include "tests/support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

using pingtool_test::ChooserRecorder;
using pingtool_test::HostprobeWindow;
using pingtool_test::LookupAnswer;
using plat::ModalResult;
using plat::MsgDlgType;
using testing::AnyOfArray;
using testing_support::BeepRecorder;
using testing_support::DialogRecorder;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using Lines = std::vector<std::string>;
namespace scripted = plat::net::testing;

const char overwriteQuestion[] =
    "Select YES To OverWrite Exiting File, Select NO To Append Current File";
const std::string asterisks(44, '*');

// Splits a log into lines without their CR LF. For "old line\r\n" the end is found at 8, the line
// is the first 8 characters and the next start is 10, the size of the text, so no empty last line
// is added. An empty file gives no lines; a tail without CR LF fails the test and is left out.
Lines FileLines(const std::filesystem::path& file) {
    std::string text = ReadFile(file);
    Lines lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Header lines start at `first`: the asterisks, product and notice, start time, asterisks.
void ExpectHeaderAt(const Lines& lines, size_t first) {
    // Guards the four indexes below. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    ASSERT_GE(lines.size(), first + 4);
    EXPECT_EQ(lines[first], asterisks);
    EXPECT_EQ(lines[first + 1], "  Velmo v 1.05, Copyright (c) 2026 Olvane");
    EXPECT_EQ(lines[first + 2].rfind("  Started: ", 0), 0u) << lines[first + 2];
    EXPECT_EQ(lines[first + 3], asterisks);
}

// Every time of day from `from` to `to`, to the second, as the log writes it.
std::vector<std::string> TimeTexts(const QTime& from, const QTime& to) {
    const QLocale locale = QLocale::system();
    // Milliseconds are dropped so that stepping by whole seconds can land exactly on the last
    // time: 10:00:00.900 to 10:00:02.100 gives the three texts for seconds 0, 1 and 2.
    const QTime first(from.hour(), from.minute(), from.second());
    const QTime last(to.hour(), to.minute(), to.second());
    std::vector<std::string> texts;
    // QTime::addSecs wraps at midnight, so a test that runs from 23:59:59 to 00:00:01 gets three
    // texts as well. Comparing with < would stop such a range too early.
    for (QTime time = first;; time = time.addSecs(1)) {
        texts.push_back(plat::FromQ(plat::fs::LongTimeText(time, locale)));
        // The first time is added before this check, so equal ends give one text. The size bound,
        // a day's worth of seconds, ends the loop if the last time is never met.
        if (time == last || texts.size() > 24 * 60 * 60)
            return texts;
    }
}

// `line` is `prefix` followed by the time of day, which lies between the times read before
// and after the action that wrote it.
void ExpectTimedLine(const std::string& line, const std::string& prefix, const QTime& before,
                     const QTime& after) {
    // Must hold before the next line, which cuts the prefix off by its length alone. What is left
    // has to equal one of the texts in full, so anything after the time fails too.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    EXPECT_THAT(line.substr(prefix.size()), AnyOfArray(TimeTexts(before, after))) << line;
}

// A window is a local of its test and so is destroyed before these members: the recorders are
// still in place while it closes, and the folder goes last.
class OutputLog : public ::testing::Test {
protected:
    // The mixed case matters: the status panel and its tool tip show the name in lower case, while
    // the messages and the stored name keep it as it is.
    std::string LogPath() const { return (folder / "Ping Log.TXT").string(); }

    TempDir folder;
    DialogRecorder dialogs;
    BeepRecorder beeps;
    ChooserRecorder chooser;
};

TEST_F(OutputLog, FirstUseBeepsAndChoosesAFileThatGetsAHeader) {
    HostprobeWindow window(folder.Path());
    window.Show();
    chooser.Answer(LogPath());

    window.form.CheckOutputFile->setChecked(true);

    ASSERT_EQ(chooser.Requests().size(), 1u);
    const pingtool::OpenFileRequest& request = chooser.Requests()[0];
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[1].description, "All files (*.*)");
    EXPECT_EQ(request.selectedFilter, 1u);
    EXPECT_TRUE(request.hideReadOnly);
    EXPECT_TRUE(request.createPrompt);
    EXPECT_EQ(request.initialDir, folder.Path().string()) << "it starts where the history is";
    // The beep counts in these tests follow the prompts: one here for the chooser, two when the
    // overwrite question comes after it.
    EXPECT_EQ(beeps.Count(), 1u);
    EXPECT_TRUE(window.state.LogEnabled);
    EXPECT_TRUE(window.form.btnBrowseFile->isEnabled());
    EXPECT_EQ(plat::FromQ(window.form.pnlStatus->text()), pingtool::ShortFileName(LogPath()));
    EXPECT_EQ(testing_support::ToolTipAsShown(window.form.pnlStatus), plat::LowerCase(LogPath()));

    window.form.CheckOutputFile->setChecked(false);
    EXPECT_FALSE(window.state.LogEnabled);
    EXPECT_FALSE(window.form.btnBrowseFile->isEnabled());
    Lines lines = FileLines(LogPath());
    // Four lines are the header alone: closing the log adds nothing to it.
    EXPECT_EQ(lines.size(), 4u);
    ExpectHeaderAt(lines, 0);
}

TEST_F(OutputLog, AFileThatCannotBeCreatedLeavesTheBoxCheckedAndLoggingOff) {
    HostprobeWindow window(folder.Path());
    window.Show();
    chooser.Answer((folder / "no such folder" / "log.txt").string());
    // Only part of the message is compared. No overwrite question is scripted, since there is no
    // file at that path to ask about.
    dialogs.ExpectContaining(MsgDlgType::Error, "not found", ModalResult::Ok);

    window.form.CheckOutputFile->setChecked(true);

    EXPECT_TRUE(window.form.CheckOutputFile->isChecked());
    EXPECT_FALSE(window.state.LogEnabled);
    window.form.CheckOutputFile->setChecked(false); // nothing open, nothing to report
    EXPECT_FALSE(window.state.LogEnabled);
}

// A FIFO picked as the log would block the window until a reader came; it is refused like
// a file that cannot be opened.
TEST_F(OutputLog, AFifoIsRefusedAndNeverBlocks) {
    ASSERT_EQ(::mkfifo(LogPath().c_str(), 0644), 0);
    HostprobeWindow window(folder.Path());
    window.Show();
    chooser.Answer(LogPath());
    // The FIFO exists, so the overwrite question comes first as for an ordinary file; No then
    // takes the way that appends, and the refusal comes from there.
    dialogs.Expect(MsgDlgType::Confirmation, overwriteQuestion, ModalResult::No);
    dialogs.Expect(MsgDlgType::Error, "File access denied", ModalResult::Ok);

    window.form.CheckOutputFile->setChecked(true);

    EXPECT_TRUE(window.form.CheckOutputFile->isChecked());
    EXPECT_FALSE(window.state.LogEnabled);
}

TEST_F(OutputLog, CancellingTheChooserLeavesLoggingOffWithoutAMessage) {
    HostprobeWindow window(folder.Path());
    window.Show();
    chooser.Answer(std::nullopt);

    window.form.CheckOutputFile->setChecked(true);

    // The box was checked by the call above and is unchecked again before that call returns. A
    // file that fails to open leaves it checked instead.
    EXPECT_FALSE(window.form.CheckOutputFile->isChecked());
    EXPECT_FALSE(window.state.LogEnabled);
    EXPECT_FALSE(window.form.btnBrowseFile->isEnabled());
    EXPECT_EQ(dialogs.Shown().size(), 0u);
}

// An existing file asks whether to overwrite it; anything but Yes appends a new header.
TEST_F(OutputLog, AnExistingFileIsOverwrittenOrAppendedTo) {
    struct Case {
        ModalResult answer;
        Lines oldLinesKept;
    };
    // None stands beside No with the same result: the old line is lost only on a Yes.
    const Case cases[] = {
        {ModalResult::Yes, {}}, {ModalResult::No, {"old line"}}, {ModalResult::None, {"old line"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::ToString(c.answer));
        WriteFile(LogPath(), "old line\r\n");
        // A recorder for each case starts its count at zero, while the fixture's own lives through
        // the whole loop.
        BeepRecorder caseBeeps;
        HostprobeWindow window(folder.Path());
        window.Show();
        chooser.Answer(LogPath());
        dialogs.Expect(MsgDlgType::Confirmation, overwriteQuestion, c.answer);

        window.form.CheckOutputFile->setChecked(true);
        window.form.CheckOutputFile->setChecked(false);

        EXPECT_EQ(caseBeeps.Count(), 2u);
        Lines lines = FileLines(LogPath());
        // The size is settled first because std::equal below reads as many lines as were kept
        // without checking that they exist. Yes leaves 0 + 4 lines, the other answers 1 + 4.
        ASSERT_EQ(lines.size(), c.oldLinesKept.size() + 4);
        EXPECT_TRUE(std::equal(c.oldLinesKept.begin(), c.oldLinesKept.end(), lines.begin()));
        ExpectHeaderAt(lines, c.oldLinesKept.size());
    }
}

TEST_F(OutputLog, ThePreviousFileIsOfferedAgainAndReopenedWithoutTheChooser) {
    HostprobeWindow window(folder.Path());
    window.Show();
    chooser.Answer(LogPath());
    window.form.CheckOutputFile->setChecked(true);
    window.form.CheckOutputFile->setChecked(false);
    // These two questions come in this order: first whether to take the previous file, then, as
    // that file now exists, whether to overwrite it.
    dialogs.Expect(MsgDlgType::Confirmation, "Use Previous File\n(" + LogPath() + ")",
                   ModalResult::Yes);
    dialogs.Expect(MsgDlgType::Confirmation, overwriteQuestion, ModalResult::No);

    window.form.CheckOutputFile->setChecked(true);
    window.form.CheckOutputFile->setChecked(false);

    EXPECT_EQ(chooser.Requests().size(), 1u);
    // One beep for the first opening and two for the second, which asked two questions and opened
    // no chooser.
    EXPECT_EQ(beeps.Count(), 3u);
    Lines lines = FileLines(LogPath());
    // Two headers of four lines, since No to overwriting appends: the second begins at index 4.
    ASSERT_EQ(lines.size(), 8u);
    ExpectHeaderAt(lines, 0);
    ExpectHeaderAt(lines, 4);
}

TEST_F(OutputLog, NoToThePreviousFileGoesToTheChooserWithTheLastName) {
    HostprobeWindow window(folder.Path());
    window.Show();
    // Answers are taken in order: the path serves the first opening, the cancel serves the second.
    chooser.Answer(LogPath()).Answer(std::nullopt);
    window.form.CheckOutputFile->setChecked(true);
    window.form.CheckOutputFile->setChecked(false);
    dialogs.Expect(MsgDlgType::Confirmation, "Use Previous File\n(" + LogPath() + ")",
                   ModalResult::No);

    window.form.CheckOutputFile->setChecked(true);

    ASSERT_EQ(chooser.Requests().size(), 2u);
    EXPECT_EQ(chooser.Requests()[1].fileName, LogPath());
    EXPECT_FALSE(window.form.CheckOutputFile->isChecked());
    // Cancelling does not clear the stored name, so the previous file can be offered again.
    EXPECT_EQ(window.state.LogFileName, LogPath()) << "kept for the next time";
}

TEST_F(OutputLog, ResultLinesCarryTheAddressTheOutcomeAndTheTime) {
    scripted::ScriptedResolver resolver;
    HostprobeWindow window(folder.Path());
    window.icmp.Answer("192.0.2.1", scripted::EchoAnswer::Reply(3));
    window.icmp.Answer("192.0.2.9", scripted::EchoAnswer::Failure(11010));
    window.Show();
    chooser.Answer(LogPath());
    window.form.CheckOutputFile->setChecked(true);

    // Read before the first ping, and its partner after the last, so one range covers the times of
    // the four result lines.
    const QTime before = QTime::currentTime();
    {
        LookupAnswer notFound(resolver, "nowhere.example");
        window.Ping("nowhere.example");
    }
    window.Ping("192.0.2.1");
    window.Ping("192.0.2.9");
    {
        // A LookupAnswer stops polling after one answer, so the second lookup of the same name
        // needs a new one; without it the run would keep waiting.
        LookupAnswer notFound(resolver, "nowhere.example");
        window.Ping("nowhere.example");
    }
    const QTime after = QTime::currentTime();

    // Every line is on disk before the file is closed.
    Lines lines = FileLines(LogPath());
    // Four header lines and one line for each of the four pings, so the results begin at index 4.
    ASSERT_EQ(lines.size(), 8u);
    ExpectTimedLine(lines[4], "-IP Address nowhere.example Unknown Host   :  ", before, after);
    ExpectTimedLine(lines[5], "+IP Address 192.0.2.1 Responded : 3 msecs  :  ", before, after);
    ExpectTimedLine(lines[6], "-IP Address 192.0.2.9 " + echo::IcmpErrorText(11010) + "  :  ",
                    before, after);
    // The host as typed: the address of the echo before would name the wrong host.
    ExpectTimedLine(lines[7], "-IP Address nowhere.example Unknown Host   :  ", before, after);
}

// Whatever closes the log, every line written so far is on disk.
TEST_F(OutputLog, ClosingTheWindowOrDefaultsClosesTheFileWithAllItsLines) {
    struct Case {
        const char* name;
        void (*close)(HostprobeWindow& window);
        // False only skips the check of the box below; it does not claim that the box stays
        // checked.
        bool unchecksTheBox;
    };
    const Case cases[] = {
        {"closing the window", [](HostprobeWindow& window) { window.form.close(); }, false},
        {"Defaults", [](HostprobeWindow& window) { window.form.btnDefaults->click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find the first one's log and bring up an overwrite
        // question that nobody scripted.
        std::filesystem::remove(LogPath());
        HostprobeWindow window(folder.Path());
        window.Show();
        chooser.Answer(LogPath());
        window.form.CheckOutputFile->setChecked(true);
        window.Ping("192.0.2.1");

        c.close(window);

        EXPECT_FALSE(window.state.LogEnabled);
        EXPECT_FALSE(window.state.LogFile.IsOpen());
        if (c.unchecksTheBox) {
            EXPECT_FALSE(window.form.CheckOutputFile->isChecked());
        }
        Lines lines = FileLines(LogPath());
        ASSERT_EQ(lines.size(), 5u);
        // The comparison stops before the reply time, as no reply is scripted for this address
        // here.
        EXPECT_EQ(lines[4].rfind("+IP Address 192.0.2.1 Responded : ", 0), 0u) << lines[4];
    }
}

// A log the user made a symbolic link stays one, whether the file it names is overwritten
// or appended to: the new log replaces the file the link names, in that file's folder.
TEST_F(OutputLog, ALinkTheUserMadeIsFollowedEitherWay) {
    const std::pair<ModalResult, Lines> cases[] = {{ModalResult::Yes, {}},
                                                   {ModalResult::No, {"old line"}}};
    for (const auto& [answer, oldLinesKept] : cases) {
        SCOPED_TRACE(plat::ToString(answer));
        TempDir kept;
        WriteFile(kept / "pings.txt", "old line\r\n");
        // Removes the link itself and not the file it names. In the second round the link still
        // points into the first round's folder, which is gone, and create_symlink fails on a name
        // that is taken.
        std::filesystem::remove(LogPath());
        std::filesystem::create_symlink(kept / "pings.txt", LogPath());
        HostprobeWindow window(folder.Path());
        window.Show();
        chooser.Answer(LogPath());
        dialogs.Expect(MsgDlgType::Confirmation, overwriteQuestion, answer);

        window.form.CheckOutputFile->setChecked(true);
        window.form.CheckOutputFile->setChecked(false);

        EXPECT_TRUE(std::filesystem::is_symlink(LogPath()));
        Lines lines = FileLines(kept / "pings.txt");
        ASSERT_EQ(lines.size(), oldLinesKept.size() + 4);
        EXPECT_TRUE(std::equal(oldLinesKept.begin(), oldLinesKept.end(), lines.begin()));
        ExpectHeaderAt(lines, oldLinesKept.size());
        // Counts the entries in the target's folder. Just the log may be there, so a temporary
        // file left by the replacement would make it two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kept.Path()), {}), 1)
            << "nothing else is left beside it";
    }
}

TEST(ShortFileName, ShowsShortNamesWholeAndCutsLongOnes) {
    // The first name has 30 characters and is shown whole. The second has 31 and is cut to its
    // first 11, three dots and its last 19, which drops only the "b". Case is lowered and outer
    // blanks are trimmed in either form.
    const std::pair<const char*, const char*> cases[] = {
        {"/TMP/Logs/Abcdefghij/Pings.TXT", "/tmp/logs/abcdefghij/pings.txt"},
        {"/TMP/Logs/Abcdefghij/PingsX.TXT", "/tmp/logs/a...cdefghij/pingsx.txt"},
        {" /tmp/a.txt ", "/tmp/a.txt"},
        {"", ""},
    };
    for (const auto& [name, shown] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pingtool::ShortFileName(name), shown);
    }
    // 11 + 3 + 19 = 33, so a name just over the limit comes out longer than it went in.
    EXPECT_EQ(pingtool::ShortFileName("/TMP/Logs/Abcdefghij/PingsX.TXT").size(), 33u);
}

// A small file system of its own, unmounted when the test ends.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::filesystem::path& where) : where_(where) {
        std::filesystem::create_directory(where_);
        // Mounting needs privileges the test run may lack. The failure is only noted here, and the
        // test asks Mounted() and skips.
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallTmpfs() {
        // Undoes only a mount of its own. MNT_DETACH takes the file system out of the tree even
        // while a file on it is open, so the fixture can then remove its folder.
        if (mounted_)
            ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

    // Fills every free byte with a file of its own.
    void Fill() const {
        std::ofstream filler(where_ / "filler", std::ios::binary);
        std::string block(1024, 'x');
        // The loop ends only when a write fails, so call it only while the small file system is
        // mounted; otherwise it would fill the disk that holds the folder. Flushing each block
        // brings the failure to light at once instead of leaving it in the stream's buffer.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

TEST_F(OutputLog, AFullDiskEndsTheRunWithDiskFull) {
    SmallTmpfs disk(folder / "small");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
    std::string logPath = (folder / "small" / "log.txt").string();
    HostprobeWindow window(folder.Path());
    window.Show();
    // Enough rounds to outgrow the space the log already has: tmpfs gives out whole pages, so the
    // first result lines can still fit into the log's last page after the disk is full.
    window.Leave(window.form.ComboPingLoops, "255");
    chooser.Answer(logPath);
    // The log has to be opened before the disk is filled, or creating it and writing its header
    // would already fail.
    window.form.CheckOutputFile->setChecked(true);
    disk.Fill();
    dialogs.ExpectContaining(MsgDlgType::Error, "Disk full", ModalResult::Ok);

    window.Ping("127.0.0.1");

    EXPECT_FALSE(window.form.RunInProgress());
    // The failed write ends the run but does not switch logging off.
    EXPECT_TRUE(window.state.LogEnabled);
    Lines shown = window.form.DisplayMemo->Lines();
    size_t received = std::count_if(shown.begin(), shown.end(), [](const std::string& line) {
        return line.rfind("  Received ", 0) == 0;
    });
    // Above zero shows that the run got going, below 255 that it did not carry on through its
    // remaining rounds; the exact number is left open.
    EXPECT_GT(received, 0u);
    EXPECT_LT(received, 255u) << "the run ended at the failure";
}

} // namespace
