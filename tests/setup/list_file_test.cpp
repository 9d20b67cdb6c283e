// The list file: cutting entry lines, naming target folders, and reading Setup.lst files.
#include "platform/base/exception.h"
#include "setup/list_file.h"
#include "tests/platform/fs/drive_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <QProcess>
#include <QStandardPaths>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace {

using fs_testing::MappedDrives;
using setup::EntryLine;
using setup::ListEntry;

// The parser takes text up to the first comma as SourceName and text up to the second as the next
// member. The third member is the first character of what follows, empty if that is a blank or a
// tab, and FolderSpec is everything after the third comma, later commas and blanks included. Where
// a comma is missing, the field it would have ended stays empty and the text is left for the
// members after it.
TEST(ListEntries, CuttingLines) {
    struct Case {
        const char* line;
        ListEntry entry;
    };
    // In "a,b" the first comma gives "a"; no second comma follows, so the second member is empty,
    // and the remaining "b" serves both as the third member and as FolderSpec. "a.exe" has no
    // comma at all, so both names are empty, the third member is its first letter and FolderSpec
    // is the whole line.
    const Case cases[] = {
        {"a.exe,b.exe,1,0", {"a.exe", "b.exe", "1", "0"}},
        {"a.exe,b.exe, 1,0", {"a.exe", "b.exe", "", "0"}},
        {"a.exe,b.exe,10,0", {"a.exe", "b.exe", "1", "0"}},
        {"a.exe,b.exe,1, 0", {"a.exe", "b.exe", "1", " 0"}},
        {"a.exe,b.exe,1", {"a.exe", "b.exe", "1", "1"}},
        {"a.exe,b.exe,0,2anything", {"a.exe", "b.exe", "0", "2anything"}},
        {"a.exe,b.exe,0,9 D:\\Tools", {"a.exe", "b.exe", "0", "9 D:\\Tools"}},
        {"a.exe,b.exe,0,9 D:\\Tools ", {"a.exe", "b.exe", "0", "9 D:\\Tools "}},
        {"readme.txt,Read Me.txt,1,0", {"readme.txt", "Read Me.txt", "1", "0"}},
        {"a, b ,1,3D:\\x,y", {"a", " b ", "1", "3D:\\x,y"}},
        {"a,b,1,", {"a", "b", "1", ""}},
        {"a,b,", {"a", "b", "", ""}},
        {"a.exe", {"", "", "a", "a.exe"}},
        {"a,b", {"a", "", "b", "b"}},
        {"   ", {"", "", "", "   "}},
        {"x,y,\t,0", {"x", "y", "", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"");
        EXPECT_EQ(setup::ParseEntryLine(c.line), c.entry);
    }
}

// The spec is 4 + 300 = 304 characters long and keeps its first 254, without an error.
TEST(ListEntries, LongFolderSpecIsCut) {
    std::string folder = "3D:\\" + std::string(300, 'x');
    ListEntry entry = setup::ParseEntryLine("a,b,0," + folder);
    EXPECT_EQ(entry.FolderSpec, folder.substr(0, 254));
    // A spec of exactly 254 characters comes through whole, which pins the limit from the other
    // side.
    EXPECT_EQ(setup::ParseEntryLine("a,b,0," + folder.substr(0, 254)).FolderSpec,
              folder.substr(0, 254));
}

// The first character picks the folder: 0, 1 and 2 name fixed folders and whatever follows them is
// ignored. With another first character, that character is dropped, the rest is trimmed and a
// closing backslash is added if there is none. Nothing left after trimming means no folder.
TEST(ListEntries, TargetFolders) {
    const std::string installDir = "C:\\Program Files\\Dravo\\Tool\\";
    // "9 D:\Tools " loses the 9 and the blanks on both sides, then gains its backslash. In " 0"
    // the leading blank is itself the first character, so the 0 is not read as the install folder
    // but as a folder named "0".
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"0", installDir},
        {"0D:\\ignored", installDir},
        {"1", "c:\\windows\\"},
        {"1xyz", "c:\\windows\\"},
        {"2anything", "c:\\windows\\system\\"},
        {"3D:\\Sample Data", "D:\\Sample Data\\"},
        {"9 D:\\Tools", "D:\\Tools\\"},
        {"9 D:\\Tools ", "D:\\Tools\\"},
        {"* D:\\Tools\\", "D:\\Tools\\"},
        {" 0", "0\\"},
        {"", std::nullopt},
        {"5   ", std::nullopt},
        {"   ", std::nullopt},
    };
    // The quotes around the spec in the failure message make leading and trailing blanks visible.
    for (const auto& [folderSpec, folder] : cases)
        EXPECT_EQ(setup::ResolveTargetFolder(folderSpec, installDir), folder)
            << '"' << folderSpec << '"';
}

TEST(ListEntries, ProgressCountOfTheCountLine) {
    // A count below 1 is replaced by 2, while 1 is still taken as it stands.
    const std::pair<int32_t, int32_t> cases[] = {{5, 5}, {1, 1}, {0, 2}, {-7, 2}};
    for (auto [count, effective] : cases)
        EXPECT_EQ(setup::EffectiveFileCount(count), effective) << count;
}

// Four steps a file, without overflow, held to what the progress bar takes.
TEST(ListEntries, ProgressMaximumOfTheCountLine) {
    // The count first goes through the same replacement as in the test above, so 0 and negative
    // counts give 2 * 4 = 8. 536870911 * 4 = 2147483644 is the largest product that fits in
    // int32_t; one file more would give 2147483648, so the result is held at INT32_MAX.
    const std::pair<int32_t, int32_t> cases[] = {
        {5, 20},
        {0, 8},
        {-7, 8},
        {INT32_MIN, 8},
        {536870911, 2147483644},
        {536870912, INT32_MAX},
        {INT32_MAX, INT32_MAX},
    };
    for (auto [count, maximum] : cases)
        EXPECT_EQ(setup::ProgressMaximum(count), maximum) << count;
}

// Setup.lst in C:\Setup, written fresh by each test.
class ListFile : public MappedDrives {
protected:
    // Tests call this once a case in a loop, so it must cope with the folder being there already
    // and leave nothing of the previous case's list.
    void Write(const std::string& bytes) {
        std::filesystem::create_directories(C("Setup"));
        testing_support::WriteFile(C("Setup/Setup.lst"), bytes);
    }
    // Must name the folder that Write fills, or the reads below find no list.
    const std::string setupDir = "C:\\Setup\\";
};

// Empty lines and lines starting with a semicolon are passed over just until the product is found.
// From there on lines count by position: the one after the product is skipped and the next is read
// as the required space, whatever they start with. A missing or unreadable space line gives 0, not
// an error.
TEST_F(ListFile, HeadAtStartUp) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string product;
        double required;
    };
    // In "Pro\nduct\r\nx\r\n7" the LF makes "duct" the second line, so the space is read from "x"
    // and is 0; the 7 is already one line too far. With "12 MB" the number at the start is taken
    // and the rest dropped.
    const Case cases[] = {
        {"comments above the product",
         "; list for the sample product\r\n; more\r\nSample Tool\r\nVersion 2.0\r\n1.25E6\r\n5\r\n",
         "Sample Tool", 1250000},
        {"empty lines above the product", "\r\n;c\r\n\r\nProd\r\n2\r\n100\r\n", "Prod", 100},
        {"semicolon after the product", "Prod\r\n;second\r\n;3\r\n", "Prod", 0},
        {"product taken whole", "  Tool , x \r\n\r\n42", "  Tool , x ", 42},
        {"bare LF ends a line", "Pro\nduct\r\nx\r\n7", "Pro", 0},
        {"CR alone ends lines", "P\rx\r8\r", "P", 8},
        {"Ctrl-Z ends the file",
         "P\r\nx\r\n\x1a"
         "99\r\n",
         "P", 0},
        {"space line not wholly a number", "P\r\nx\r\n12 MB\r\n", "P", 12},
        {"space line not a number", "P\r\nx\r\nlots\r\n", "P", 0},
        {"ends after the product", "P\r\n", "P", 0},
        {"only comments", ";a\r\n;b\r\n", "", 0},
        {"empty file", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        auto head = setup::ReadListHead(setupDir);
        // Even an empty file yields a head, since nullopt stands for a list that cannot be opened.
        ASSERT_TRUE(head.has_value());
        EXPECT_EQ(head->ProductName, c.product);
        EXPECT_DOUBLE_EQ(head->RequiredBytes, c.required);
    }
}

// The German locale, built by the test itself into a folder of its own and made the
// process's locale for the test's lifetime: its decimal separator is ",", so a list read
// with the user's number rules would take "1.5E15" for 1.
class ListFileInGermanLocale : public ListFile {
protected:
    void SetUp() override {
        ListFile::SetUp();
        // A skip or a fatal failure in SetUp keeps the test body from running, but TearDown still
        // runs, so it must cope with every early exit from here on.
        if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
            GTEST_SKIP() << "the locale sources (Debian package locales) are not installed";
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty())
            GTEST_SKIP() << "localedef is not installed";
        QProcess build;
        build.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                QStringLiteral("UTF-8"),
                                QString::fromStdString((locales_ / "de_DE.UTF-8").string())});
        // -1 waits without a time limit, as building a locale may take longer than the default
        // wait.
        ASSERT_TRUE(build.waitForFinished(-1));
        ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
        // Has to be set before setlocale is called below, because the C library looks there for
        // the locale just built.
        locpath_.emplace("LOCPATH", locales_.Path().string());
        // Copied into a string at once, since a later setlocale call may overwrite the text the
        // pointer leads to.
        previous_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
        // Proves that the locale is really in force: strtod stops at the "." and gives 1. Without
        // this the test could pass under ordinary number rules and show nothing.
        ASSERT_EQ(std::strtod("1.5", nullptr), 1) << "the locale's decimal separator is not \",\"";
    }
    void TearDown() override {
        // Empty if SetUp ended before the locale was changed; then there is nothing to put back.
        if (!previous_.empty())
            std::setlocale(LC_ALL, previous_.c_str());
        ListFile::TearDown();
    }

private:
    // Declared before locpath_, so that on destruction the variable goes before the folder it
    // names.
    testing_support::TempDir locales_;
    std::optional<testing_support::ScopedEnv> locpath_;
    std::string previous_;
};

TEST_F(ListFileInGermanLocale, SpaceLineReadsAsInAnyOtherLocale) {
    // "2,5" gives 2, so the comma does not become a decimal separator even here, and "1e400", too
    // large for a double, is held at the largest finite value instead of becoming infinity.
    const std::pair<const char*, double> cases[] = {
        {"1.5E15", 1.5e15},
        {"1.25E6", 1250000},
        {"0.5", 0.5},
        {"2,5", 2},
        {"1e400", std::numeric_limits<double>::max()},
    };
    for (const auto& [line, required] : cases) {
        SCOPED_TRACE(line);
        Write(std::string("Tool\r\nVersion 2.0\r\n") + line + "\r\n5\r\n");
        auto head = setup::ReadListHead(setupDir);
        ASSERT_TRUE(head.has_value());
        EXPECT_DOUBLE_EQ(head->RequiredBytes, required);
    }
}

// No list is written here. Neither way in throws: ReadListHead answers nullopt and Open answers
// false.
TEST_F(ListFile, MissingFileCannotBeOpened) {
    EXPECT_EQ(setup::ReadListHead(setupDir), std::nullopt);
    setup::ListFileReader reader;
    EXPECT_FALSE(reader.Open("Q:\\"));
}

// Unlike the space line, which takes the number at its start, the count line must be a number to
// its end. A sign, leading blanks and a "$" for hexadecimal are accepted, so "$10" is 16, but a
// trailing blank or a "$" without digits is an error.
TEST_F(ListFile, CountLineIsReadStrictly) {
    struct Case {
        const char* text;
        std::optional<int32_t> count;
    };
    const Case cases[] = {
        {"5", 5},   {"0", 0},    {"-3", -3}, {"$10", 16}, {"-$1", -1}, {"+$10", 16},
        {"  7", 7}, {"12 ", {}}, {"", {}},   {"x", {}},   {"-$", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("count \"") + c.text + "\"");
        Write(std::string("P\r\nx\r\n100\r\n") + c.text + "\r\na,b,1,0\r\n");
        setup::ListFileReader reader;
        ASSERT_TRUE(reader.Open(setupDir));
        // The reader goes forward through the file, so the head has to be read first to bring it
        // to the count line.
        reader.ReadHead();
        if (c.count) {
            EXPECT_EQ(reader.ReadCount(), *c.count);
            continue;
        }
        try {
            reader.ReadCount();
            ADD_FAILURE() << "no conversion error";
        } catch (const plat::EConvertError& error) {
            // The message quotes the line as written, so for "12 " the trailing blank stands
            // inside the quotes.
            EXPECT_EQ(error.Message(),
                      "'" + std::string(c.text) + "' is not a valid integer value");
        }
    }
}

// ReadHead gets by without the space line; the first error comes from ReadCount.
TEST_F(ListFile, FileEndingBeforeTheCountLineFailsThere) {
    Write("P\r\nx\r\n");
    setup::ListFileReader reader;
    ASSERT_TRUE(reader.Open(setupDir));
    reader.ReadHead();
    EXPECT_THROW(reader.ReadCount(), plat::EConvertError);
}

// Call it after ReadHead and ReadCount, or their lines would be taken for entries.
std::vector<EntryLine> ReadEntries(setup::ListFileReader& reader) {
    std::vector<EntryLine> lines;
    while (!reader.AtEnd())
        lines.push_back(reader.ReadEntry());
    return lines;
}

// The count line says 1, yet all seven lines after it are returned, the last one without a line
// end included. Past the head a semicolon has no special meaning, so ";x" is a source name.
TEST_F(ListFile, EntriesToTheEndWhateverTheCount) {
    std::string longSpec = "3D:\\" + std::string(300, 'L');
    Write(";c\r\nProd\r\n;second\r\n100\r\n1\r\n"
          "sample.exe,sample.exe,1,0\r\n"
          "\r\n"
          ";x,y,0,2\r\n"
          "   \r\n"
          "a,b,1,\r\n"
          "data.ini,data.ini,0," +
          longSpec +
          "\r\n"
          "last,one,0,1");
    setup::ListFileReader reader;
    ASSERT_TRUE(reader.Open(setupDir));
    EXPECT_EQ(reader.ReadHead().ProductName, "Prod");
    EXPECT_EQ(reader.ReadCount(), 1);
    auto lines = ReadEntries(reader);
    using Kind = EntryLine::Kind;
    // "a,b,1," is invalid because its folder spec is empty, but its parsed fields are still filled
    // in, hence the "a".
    const std::vector<std::pair<Kind, std::string>> expected = {
        {Kind::Entry, "sample.exe"}, {Kind::Empty, ""},    {Kind::Entry, ";x"},
        {Kind::Invalid, ""},         {Kind::Invalid, "a"}, {Kind::Entry, "data.ini"},
        {Kind::Entry, "last"},
    };
    // Must stop the test on a mismatch, since the loop and the checks after it index both vectors.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].kind, expected[i].first);
        EXPECT_EQ(lines[i].entry.SourceName, expected[i].second);
        EXPECT_EQ(lines[i].readError, 0u);
    }
    EXPECT_EQ(lines[3].text, "   ");
    EXPECT_EQ(lines[5].entry.FolderSpec, longSpec.substr(0, 254));
    reader.Close();
}

TEST_F(ListFile, NothingAfterTheCountLineMeansNoEntries) {
    // The last tail puts an entry behind a Ctrl-Z, which ends the file before it. Its literal is
    // split because the "a" after \x1a would otherwise be read as another hex digit.
    for (const char* tail : {"", "\r\n",
                             "\x1a"
                             "a,b,1,0\r\n"}) {
        SCOPED_TRACE(tail);
        Write(std::string("P\r\nx\r\n100\r\n3") + tail);
        setup::ListFileReader reader;
        ASSERT_TRUE(reader.Open(setupDir));
        reader.ReadHead();
        EXPECT_EQ(reader.ReadCount(), 3);
        EXPECT_TRUE(reader.AtEnd());
    }
}

// A list written on Linux ends its lines with a bare LF, and may start with a UTF-8
// byte-order mark; either way it reads as the same list, head, count and entries.
TEST_F(ListFile, ListsWrittenOnLinuxReadAlike) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string bytes;
        std::string product;
    };
    // In the "mixed" case a lone CR, a lone LF and CR LF each end one line. The mark before a
    // comment has to go before the line is tested for its semicolon, or the comment would become
    // the product.
    const Case cases[] = {
        {"CR LF", "Prod\r\nv2\r\n1.5E3\r\n2\r\na.exe,b.exe,1,0\r\nc,d,0,2\r\n", "Prod"},
        {"LF", "Prod\nv2\n1.5E3\n2\na.exe,b.exe,1,0\nc,d,0,2\n", "Prod"},
        {"mixed", "Prod\nv2\r\n1.5E3\r2\na.exe,b.exe,1,0\r\nc,d,0,2", "Prod"},
        {"mark and CR LF", bom + "Prod\r\nv2\r\n1.5E3\r\n2\r\na.exe,b.exe,1,0\r\nc,d,0,2\r\n",
         "Prod"},
        {"mark and LF", bom + "Prod\nv2\n1.5E3\n2\na.exe,b.exe,1,0\nc,d,0,2\n", "Prod"},
        {"mark before a comment", bom + ";c\nProd\nv2\n1.5E3\n2\na.exe,b.exe,1,0\nc,d,0,2\n",
         "Prod"},
        {"mark inside the text stays", "Pr" + bom + "od\nv2\n1.5E3\n2\na.exe,b.exe,1,0\nc,d,0,2\n",
         "Pr" + bom + "od"},
        {"only the first mark goes", bom + bom + "Prod\nv2\n1.5E3\n2\na.exe,b.exe,1,0\nc,d,0,2\n",
         bom + "Prod"},
    };
    const std::vector<ListEntry> entries = {{"a.exe", "b.exe", "1", "0"}, {"c", "d", "0", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        auto head = setup::ReadListHead(setupDir);
        ASSERT_TRUE(head.has_value());
        EXPECT_EQ(head->ProductName, c.product);
        EXPECT_DOUBLE_EQ(head->RequiredBytes, 1500);
        setup::ListFileReader reader;
        ASSERT_TRUE(reader.Open(setupDir));
        EXPECT_EQ(reader.ReadHead().ProductName, c.product);
        EXPECT_EQ(reader.ReadCount(), 2);
        std::vector<ListEntry> read;
        // Empty lines are left out of the comparison, but an invalid one is kept and so makes it
        // fail.
        for (const EntryLine& line : ReadEntries(reader))
            if (line.kind != EntryLine::Kind::Empty)
                read.push_back(line.entry);
        EXPECT_EQ(read, entries);
        reader.Close();
    }
}

} // namespace
