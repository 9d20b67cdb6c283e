// Text files: the reading rules, CR LF writing, and checked operations raising the
// platform's I/O error texts from real faults.
#include "platform/base/exception.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/files.h"
#include "platform/fs/text_file.h"
#include "tests/platform/fs/drive_fixture.h"
#include "tests/platform/fs/fault_makers.h"

#include <sys/stat.h>
#include <vector>

namespace {

using fs_testing::MappedDrives;
namespace fs = std::filesystem;
namespace pf = plat::fs;
using Lines = std::vector<std::string>;

// Every line up to the end of the file, read checked.
Lines ReadAll(pf::TextFile& file) {
    Lines lines;
    // Eof is asked before each read, so an empty file gives no lines and a last line without an
    // end is still collected. ReadLn past the end returns "" instead of raising, so Eof alone can
    // stop this loop.
    while (!file.Eof())
        lines.push_back(file.ReadLn());
    return lines;
}

// The message of the I/O error `action` raises, or "" when it raises none.
template <typename F> std::string IoErrorOf(F action) {
    // Just EInOutError is turned into text. Another exception type passes through and fails the
    // test, and an action that raises nothing gives "", which matches none of the expected
    // messages.
    try {
        action();
    } catch (const plat::EInOutError& error) {
        return error.Message();
    }
    return "";
}

TEST_F(MappedDrives, LineRules) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    // Two cases aim at buffer edges. This line of 40000 bytes must be joined from several reads if
    // the buffer is shorter. In the split case 16383 x's fill offsets 0 to 16382, so CR is byte
    // 16383 and LF byte 16384: with reads of 16384 bytes the pair falls into two of them and must
    // still count as one line end.
    const std::string longLine(40000, 'q');
    // The literals are broken after \x1a because a hex escape takes in every hex digit that
    // follows, and the next letters, c and a, are hex digits.
    const Case cases[] = {
        {"CR LF ends lines", "a\r\nb\r\n", {"a", "b"}},
        {"CR alone ends a line", "a\rb\r", {"a", "b"}},
        {"bare LF is text", "a\nb\r\nc", {"a\nb", "c"}},
        {"LF CR is text then an end", "a\n\r\nb", {"a\n", "b"}},
        {"empty lines stay", "\r\n\r\nx", {"", "", "x"}},
        {"no final line end", "last", {"last"}},
        {"Ctrl-Z ends the file",
         "a\r\nb\x1a"
         "c\r\nd\r\n",
         {"a", "b"}},
        {"Ctrl-Z at the start",
         "\x1a"
         "a\r\n",
         {}},
        {"empty file", "", {}},
        {"a line longer than the buffer", longLine + "\r\nz", {longLine, "z"}},
        {"CR LF split across buffers",
         std::string(16383, 'x') + "\r\ny",
         {std::string(16383, 'x'), "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::WriteFile(C("list.txt"), c.bytes);
        // The file on disk is list.txt, so opening it in capitals also depends on the lookup
        // ignoring letter case.
        pf::TextFile file(pf::WindowsPath{"C:\\LIST.TXT"});
        file.Reset();
        EXPECT_EQ(ReadAll(file), c.lines);
        EXPECT_EQ(file.ReadLn(), "") << "reading past the end gives empty lines";
        EXPECT_TRUE(file.Eof());
        file.Close();
    }
}

// An owner whose lines never hold an LF reads a bare LF as a line end too.
TEST_F(MappedDrives, LineRulesWhereABareLfEndsALine) {
    // CR LF still counts as one end here, but LF CR does not: in "a\n\rb" the LF ends "a" and the
    // CR then ends an empty line, which gives three lines.
    const std::pair<const char*, Lines> cases[] = {
        {"a\nb\n", {"a", "b"}},     {"a\r\nb\nc", {"a", "b", "c"}}, {"a\n\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}}, {"a\rb\r", {"a", "b"}},
    };
    for (const auto& [bytes, lines] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        testing_support::WriteFile(C("list.txt"), bytes);
        pf::TextFile file(pf::WindowsPath{"C:\\LIST.TXT"}, {.bareLf = pf::BareLf::EndsLine});
        file.Reset();
        EXPECT_EQ(ReadAll(file), lines);
        file.Close();
    }
}

// An owner that skips a byte-order mark skips it only at the very start of the file.
TEST_F(MappedDrives, ByteOrderMarkSkippedAtTheStartOnly) {
    const std::string bom = "\xEF\xBB\xBF";
    // A mark alone leaves an empty file with no lines, while a mark and CR LF leave one empty
    // line. Just one mark is dropped, so a second stays as text, and so do the first two bytes of
    // a mark when the third is missing or different.
    const std::pair<std::string, Lines> cases[] = {
        {bom + "a\r\nb", {"a", "b"}},   {bom, {}},
        {bom + "\r\n", {""}},           {"a\r\n" + bom + "b", {"a", bom + "b"}},
        {bom + bom + "a", {bom + "a"}}, {"\xEF\xBB", {"\xEF\xBB"}},
        {"\xEF\xBBx", {"\xEF\xBBx"}},
    };
    for (const auto& [bytes, lines] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        testing_support::WriteFile(C("list.txt"), bytes);
        pf::TextFile file(pf::WindowsPath{"C:\\LIST.TXT"},
                          {.byteOrderMark = pf::ByteOrderMark::Skipped});
        file.Reset();
        EXPECT_EQ(ReadAll(file), lines);
        file.Close();
        // Opened again, the file starts again.
        file.Reset();
        EXPECT_EQ(ReadAll(file), lines);
        file.Close();
    }
    testing_support::WriteFile(C("list.txt"), bom + "a");
    pf::TextFile plain(pf::WindowsPath{"C:\\LIST.TXT"});
    plain.Reset();
    EXPECT_EQ(plain.ReadLn(), bom + "a") << "the platform's rule keeps it as text";
}

// A FIFO would block an open until its other end came; a file that takes only regular
// files refuses it at once, for reading and for writing.
TEST_F(MappedDrives, OnlyRegularFilesOpenWhereAsked) {
    ASSERT_EQ(::mkfifo(C("pipe").c_str(), 0644), 0);
    pf::TextFile file(pf::WindowsPath{"C:\\pipe"}, {.kind = pf::FileKind::Regular});
    // Nothing holds the other end of the pipe, so an open that waited would hang the test here.
    // The Try forms return the error code where Reset, Rewrite and Append raise.
    EXPECT_EQ(file.TryReset(), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(file.TryRewrite(), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(file.TryAppend(), pf::ERROR_ACCESS_DENIED);
    testing_support::WriteFile(C("plain.txt"), "x\r\n");
    // The same object takes a new name after three refused opens, with no Close between.
    file.Assign(pf::WindowsPath{"C:\\plain.txt"}, {.kind = pf::FileKind::Regular});
    file.Reset();
    EXPECT_EQ(file.ReadLn(), "x");
}

TEST_F(MappedDrives, WritingEndsLinesWithCrLf) {
    pf::TextFile file(pf::WindowsPath{"C:\\out.txt"});
    file.Rewrite();
    file.WriteLn("first");
    // Write adds no line end, so "sec" and "ond" form one line; WriteLn without an argument writes
    // a bare CR LF.
    file.Write("sec");
    file.WriteLn("ond");
    file.WriteLn();
    file.Close();
    EXPECT_EQ(testing_support::ReadFile(C("out.txt")), "first\r\nsecond\r\n\r\n");
    file.Append();
    file.WriteLn("more");
    // The file is still open when its bytes are compared, so they must be flushed first.
    file.Flush();
    EXPECT_EQ(testing_support::ReadFile(C("out.txt")), "first\r\nsecond\r\n\r\nmore\r\n");
    file.Close();
    file.Rewrite();
    file.Close();
    EXPECT_EQ(testing_support::ReadFile(C("out.txt")), "");
}

TEST_F(MappedDrives, HostPathFilesWorkAlike) {
    pf::TextFile file(pf::HostPath{(temp / "Velto.ini").string()});
    file.Rewrite();
    file.WriteLn("localhost");
    file.Close();
    file.Reset();
    EXPECT_EQ(ReadAll(file), Lines{"localhost"});
}

TEST_F(MappedDrives, CheckedOperationsRaiseThePlatformTexts) {
    fs::create_directories(C("Dir"));
    testing_support::WriteFile(C("ro.txt"), "x\r\n");
    ASSERT_TRUE(pf::SetFileAttributes("C:\\ro.txt", pf::FILE_ATTRIBUTE_READONLY));
    struct Case {
        const char* path;
        // A pointer to the opening method lets one loop try Reset, Append and Rewrite.
        void (pf::TextFile::*open)();
        const char* text;
    };
    const Case cases[] = {
        {"C:\\missing.txt", &pf::TextFile::Reset, "File not found"},
        {"C:\\missing.txt", &pf::TextFile::Append, "File not found"},
        {"C:\\nodir\\x.txt", &pf::TextFile::Rewrite, "Path not found"},
        {"Q:\\x.txt", &pf::TextFile::Reset, "Path not found"},
        {"C:\\ro.txt", &pf::TextFile::Rewrite, "File access denied"},
        {"C:\\Dir", &pf::TextFile::Reset, "File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        pf::TextFile file(pf::WindowsPath{c.path});
        // The parentheses around file.*c.open are required, because a call binds tighter than the
        // .* operator.
        EXPECT_EQ(IoErrorOf([&] { (file.*c.open)(); }), c.text);
    }
    // The refused Rewrite must not have emptied the read-only file on its way to failing.
    EXPECT_EQ(testing_support::ReadFile(C("ro.txt")), "x\r\n");
}

TEST_F(MappedDrives, FailedUncheckedOpenIsRaisedByTheNextCheckedOperation) {
    testing_support::WriteFile(C("ro.txt"), "keep");
    ASSERT_TRUE(pf::SetFileAttributes("C:\\ro.txt", pf::FILE_ATTRIBUTE_READONLY));
    pf::TextFile file(pf::WindowsPath{"C:\\ro.txt"});
    // The unchecked open returns its error and the object keeps it. WriteLn raises it, and Close
    // raises it again, so raising it once does not clear it. An object that was never opened has
    // no such error and reports "File not open" instead.
    EXPECT_EQ(file.TryRewrite(), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(IoErrorOf([&] { file.WriteLn("x"); }), "File access denied");
    EXPECT_EQ(IoErrorOf([&] { file.Close(); }), "File access denied");
    pf::TextFile never(pf::WindowsPath{"C:\\never.txt"});
    EXPECT_EQ(IoErrorOf([&] { never.ReadLn(); }), "File not open");
}

TEST_F(MappedDrives, WrongDirectionIsRefused) {
    testing_support::WriteFile(C("a.txt"), "a\r\n");
    pf::TextFile file(pf::WindowsPath{"C:\\a.txt"});
    file.Reset();
    EXPECT_EQ(IoErrorOf([&] { file.WriteLn("x"); }), "File not open for output");
    // Rewrite is called while the file is still open for reading: it switches the object to output
    // without a Close, and the refused WriteLn before it does not stand in the way.
    file.Rewrite();
    EXPECT_EQ(IoErrorOf([&] { file.ReadLn(); }), "File not open for input");
}

TEST_F(MappedDrives, FullDiskIsReportedByFlushAndClose) {
    fs_testing::TmpfsMount small(D(), 64 * 1024);
    if (!small.Mounted())
        GTEST_SKIP() << small.WhyNot();
    // The disk is filled before the log is made. Creating an empty file needs no data space, so
    // Rewrite still succeeds and the shortage shows when buffered text has to be written out.
    fs_testing::FillUp(D());
    pf::TextFile log(pf::WindowsPath{"D:\\log.txt"});
    log.Rewrite();
    log.WriteLn("+IP Address 127.0.0.1 Responded : 0 msecs");
    EXPECT_EQ(IoErrorOf([&] { log.Flush(); }), "Disk full");
    // This unwrapped call must not raise: unlike a failed open, a failed Flush does not make the
    // next WriteLn fail. Close then reports the full disk itself, and the object still ends up
    // closed.
    log.WriteLn("again");
    EXPECT_EQ(IoErrorOf([&] { log.Close(); }), "Disk full");
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(MappedDrives, ImmutableFileCannotBeAppendedTo) {
    testing_support::WriteFile(C("log.txt"), "old\r\n");
    // The flag goes on after the content is written, since an immutable file takes no writes. The
    // refusal is expected from Append itself, before a line is written.
    fs_testing::ImmutableFlag locked(C("log.txt"));
    if (!locked.Set())
        GTEST_SKIP() << locked.WhyNot();
    pf::TextFile log(pf::WindowsPath{"C:\\log.txt"});
    EXPECT_EQ(IoErrorOf([&] { log.Append(); }), "File access denied");
}

} // namespace
