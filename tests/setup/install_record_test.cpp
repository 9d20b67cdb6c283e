// Install records: their text, and where and how they are kept.
#include "platform/fs/error_codes.h"
#include "setup/record/install_record.h"
#include "setup/record/record_store.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using setup::record::InstalledFile;
using setup::record::InstallRecord;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// The tests compare this only as text and never hash a file against it. A line with this prefix
// needs at least one hex digit after it and nothing but hex digits.
constexpr const char* kHash = "xxh128:0123456789abcdef0123456789abcdef";

// Puts something in each list of the record, so a round trip covers each kind of line. `product`
// goes into the setup program's own paths and `oddName` into the version and the remaining paths.
// The " 1.0" keeps the version from being empty, which the parser refuses.
InstallRecord SampleRecord(const std::string& product, const std::string& oddName) {
    InstallRecord record;
    record.product = product;
    record.version = oddName + " 1.0";
    record.destination = "/home/u/" + oddName;
    record.installed = "2026-12-18T01:24:13Z";
    record.uninstaller = "/home/u/.local/share/dravo-setup/products/" + product + "/setup";
    record.uninstallEntry = {"/home/u/.local/share/applications/Dravo-" + product + ".desktop", 90,
                             kHash, false};
    record.folders = {"/home/u/" + oddName, "/home/u/" + oddName + "/sub"};
    // The fields are path, size, hash and whether the file is shared; the last one decides between
    // a "file" and a "shared-file" line.
    record.files = {{"/home/u/" + oddName + "/" + oddName, 4096, kHash, false},
                    {"/home/u/win/system/" + oddName, 0, kHash, true}};
    record.shortcuts = {{"/home/u/win/Start Menu/" + oddName + ".lnk", 300, kHash, false}};
    record.menuEntries = {
        {"/home/u/.local/share/applications/" + oddName + ".desktop", 120, kHash, false}};
    return record;
}

TEST(InstallRecordText, AnyNameComesBackAsItWas) {
    // Each name holds something a line-based format could lose. Left unescaped, "%41" would come
    // back as "A". "caf\xe9" is not valid UTF-8, so names have to survive as plain bytes. The b of
    // "byte" is spelled \x62 because a plain b would be read as a further digit of \x7f.
    const char* names[] = {
        "plain",
        "with blank",
        " leading and trailing ",
        "line\nbreak",
        "carriage\rret",
        "per%cent%41",
        "tab\there",
        "caf\xc3\xa9",
        "caf\xe9",
        "del\x7f\x62yte",
        "%",
        "-dash",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const InstallRecord record = SampleRecord(name, name);
        const std::string text = setup::record::FormatRecord(record);
        // Counts the header, the product, four lines that describe the install, the uninstall
        // entry, two folders, two files, one shortcut, one menu entry and the end mark. A newline
        // written raw from a name would make it more than 14.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14) << text;
        std::string problem;
        const auto parsed = setup::record::ParseRecord(text, problem);
        ASSERT_TRUE(parsed) << problem;
        EXPECT_EQ(*parsed, record);
    }
}

TEST(InstallRecordText, TheLinesAreAsDocumented) {
    // The fields are filled in another order than they are written in: the expected text follows
    // the format's order, with the shortcut ahead of the menu entry although it is set after it.
    InstallRecord record;
    record.product = "Velto";
    record.folders = {"/opt/Velto"};
    // The path is the last field on its line, so its blank needs no escape and stays as it is,
    // while '%' becomes "%25". The tab in the version becomes "%09".
    record.files = {{"/opt/Velto/a b%", 12, kHash, false}, {"/w/sys/x.dll", 3, kHash, true}};
    record.menuEntries = {{"/m/e.desktop", 5, kHash, false}};
    record.shortcuts = {{"/s/t.lnk", 6, kHash, false}};
    record.uninstallEntry = {"/m/u.desktop", 7, kHash, false};
    record.uninstaller = "/d/setup";
    record.version = "Velto 2.0\tbeta";
    record.destination = "/opt/Velto";
    record.installed = "2026-12-18T01:24:13Z";
    EXPECT_EQ(setup::record::FormatRecord(record),
              "setup-install-record 4\n"
              "product Velto\n"
              "version Velto 2.0%09beta\n"
              "destination /opt/Velto\n"
              "installed 2026-12-18T01:24:13Z\n"
              "uninstaller /d/setup\n"
              "uninstall-entry 7 xxh128:0123456789abcdef0123456789abcdef /m/u.desktop\n"
              "folder /opt/Velto\n"
              "file 12 xxh128:0123456789abcdef0123456789abcdef /opt/Velto/a b%25\n"
              "shared-file 3 xxh128:0123456789abcdef0123456789abcdef /w/sys/x.dll\n"
              "shortcut 6 xxh128:0123456789abcdef0123456789abcdef /s/t.lnk\n"
              "menu-entry 5 xxh128:0123456789abcdef0123456789abcdef /m/e.desktop\n"
              "end\n");
}

// The first version listed written items by their paths alone: they are read with no hash,
// which no file matches, so an uninstall keeps them rather than take what it cannot check.
TEST(InstallRecordText, AFirstVersionRecordIsReadWithItsWrittenItemsUnhashed) {
    std::string problem;
    const auto record = setup::record::ParseRecord("setup-install-record 1\n"
                                                   "product Velto\n"
                                                   "uninstall-entry /m/u.desktop\n"
                                                   "shortcut /s/t.lnk\n"
                                                   "menu-entry /m/e.desktop\n",
                                                   problem);
    ASSERT_TRUE(record) << problem;
    // Size 0 and an empty hash stand for what the old line did not tell.
    EXPECT_EQ(record->uninstallEntry, (InstalledFile{"/m/u.desktop", 0, "", false}));
    EXPECT_EQ(record->shortcuts, (std::vector<InstalledFile>{{"/s/t.lnk", 0, "", false}}));
    EXPECT_EQ(record->menuEntries, (std::vector<InstalledFile>{{"/m/e.desktop", 0, "", false}}));
    // The same bare shortcut line is refused under the second version, so the number in the header
    // decides which shape a line must have. Accepting it there would let a damaged line pass for
    // an old one.
    EXPECT_FALSE(setup::record::ParseRecord(
        "setup-install-record 2\nproduct Velto\nshortcut /s/t.lnk\n", problem));
}

// A run over a first version's install starts its journal with that record: its unhashed
// items must read back from the journal, or a run killed then would leave a record that no
// uninstall and no later install can read.
TEST(InstallRecordText, AFirstVersionRecordWrittenAgainReadsTheSame) {
    std::string problem;
    // A hashed file stands next to unhashed items, as both occur in one first-version record and
    // have to be written side by side.
    const auto first = setup::record::ParseRecord("setup-install-record 1\n"
                                                  "product Velto\n"
                                                  "uninstall-entry /m/u.desktop\n"
                                                  "file 3 xxh128:00 /opt/Velto/a\n"
                                                  "shortcut /s/t.lnk\n"
                                                  "menu-entry /m/e.desktop\n",
                                                  problem);
    ASSERT_TRUE(first) << problem;
    // Starts as true, so the check for false below shows that the parser set it: a journal just
    // begun has no end mark.
    bool finished = true;
    const auto journal =
        setup::record::ParseRecord(setup::record::FormatJournalStart(*first), problem, &finished);
    ASSERT_TRUE(journal) << problem;
    EXPECT_EQ(*journal, *first);
    EXPECT_FALSE(finished);
    // The finished form has to carry unhashed items too. The version, destination and date are
    // empty here, and a version line without a value is refused, so FormatRecord cannot write an
    // empty version as a bare "version " line.
    const auto whole = setup::record::ParseRecord(setup::record::FormatRecord(*first), problem);
    ASSERT_TRUE(whole) << problem;
    EXPECT_EQ(*whole, *first);
}

TEST(InstallRecordText, WhatIsNotARecordIsRefused) {
    // Used only by the accepted record at the end; the refused texts spell out their own headers.
    const std::string head = "setup-install-record 1\nproduct P\n";
    // Besides damaged lines, the table fixes what belongs to which version: an end mark is refused
    // in the second, and nothing may follow it in the third. A last line without its newline is
    // refused in the first version, while a third-version journal may end that way. "identity:"
    // takes exactly four numbers and "placed:" three, as the journal test below uses them, and an
    // unknown word such as "moved:" is refused. Carriage returns and tabs must come escaped, so a
    // file converted to CRLF line ends is no record.
    const char* texts[] = {
        "",
        "setup-install-record 5\nproduct P\n",
        "setup-install-record 1\n",
        // What describes the install belongs to the fourth version, and a date has one form.
        "setup-install-record 3\nproduct P\nversion 1.0\n",
        "setup-install-record 2\nproduct P\ninstalled 2026-12-18T01:24:13Z\n",
        "setup-install-record 4\nproduct P\ninstalled 2026-12-18 01:24:13\n",
        "setup-install-record 4\nproduct P\ninstalled 2026-12-18T01:24:13Z0\n",
        "setup-install-record 4\nproduct P\ninstalled 2026-1a-18T01:24:13Z\n",
        "setup-install-record 4\nproduct P\nversion \n",
        "setup-install-record 1\nfile 1 xxh128:00 /a\n",
        "setup-install-record 1\nproduct P",
        "setup-install-record 1\nproduct P\nfolder /a",
        "setup-install-record 1\nproduct P\nunknown /a\n",
        "setup-install-record 1\nproduct P\nfolder\n",
        "setup-install-record 1\nproduct P\nfolder \n",
        "setup-install-record 1\nproduct P\nfolder /a%2\n",
        "setup-install-record 1\nproduct P\nfolder /a%zz\n",
        "setup-install-record 1\nproduct P\nfolder /a\tb\n",
        "setup-install-record 1\nproduct P\nfolder /a\r\n",
        "setup-install-record 1\nproduct P\nfile 12 /a\n",
        "setup-install-record 1\nproduct P\nfile x xxh128:00 /a\n",
        "setup-install-record 1\nproduct P\nfile -1 xxh128:00 /a\n",
        "setup-install-record 1\nproduct P\nfile 1 xxh128: /a\n",
        "setup-install-record 1\nproduct P\nfile 1 00 /a\n",
        "setup-install-record 1\nproduct P\nfile 1 xxh128:0g /a\n",
        "setup-install-record 1\nproduct P\nfile 1 xxh128:00 \n",
        "setup-install-record 1\r\nproduct P\r\n",
        "setup-install-record 2\nproduct P\nend\n",
        "setup-install-record 3\nproduct P\nend\nfolder /a\n",
        "setup-install-record 3\nproduct P\nend\nend\n",
        "setup-install-record 3\nfolder /a\n",
        "setup-install-record 3\nproduct P\nfile 1 identity:1:2:3 /a\n",
        "setup-install-record 3\nproduct P\nfile 1 identity:1:2:3:4:5 /a\n",
        "setup-install-record 3\nproduct P\nfile 1 identity:1:2:x:4 /a\n",
        "setup-install-record 3\nproduct P\nfile 1 identity:1:2:3: /a\n",
        "setup-install-record 3\nproduct P\nfile 1 placed:1:2:3:4 /a\n",
        "setup-install-record 3\nproduct P\nfile 1 moved:1:2:3 /a\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Declared inside the loop, so a reason left by one text cannot hide that the next was
        // refused without any.
        std::string problem;
        EXPECT_FALSE(setup::record::ParseRecord(text, problem));
        EXPECT_FALSE(problem.empty());
    }
    std::string problem;
    // The counterpart to the refusals: a well-formed file line after the same kind of header is
    // accepted, and its path runs to the end of the line, blank included.
    EXPECT_TRUE(setup::record::ParseRecord(head + "file 1 xxh128:00 /a b\n", problem)) << problem;
}

// A journal is read as far as its run got: a later line for a path replaces the earlier one
// in its place, a folder listed again stays where it was, and a last line cut short as it
// was written is passed over. Only the end mark tells a finished run.
TEST(InstallRecordText, AJournalIsReadAsFarAsItsRunGot) {
    const std::string head = "setup-install-record 3\nproduct P\n";
    // a1 and a2 name the same path with different sizes and hash forms, so the result shows which
    // of the two lines won.
    const std::string a1 = "file 1 xxh128:01 /a\n";
    const std::string a2 = "file 2 identity:5:6:7:8 /a\n";
    const std::string b = "shared-file 3 placed:5:9:7 /b\n";
    const InstalledFile fileA1{"/a", 1, "xxh128:01", false};
    const InstalledFile fileA2{"/a", 2, "identity:5:6:7:8", false};
    const InstalledFile fileB{"/b", 3, "placed:5:9:7", true};
    struct Case {
        const char* what;
        std::string text;
        std::vector<InstalledFile> files;
        std::vector<std::string> folders;
        bool finished;
    };
    // In "a file placed again" the lines come as a1, b, a2 and the list must be fileA2, fileB: the
    // later line takes the first slot instead of being added after /b. In "a line cut short" the
    // unfinished line for /a must leave the entry from a1 untouched. "folder /f%2" is passed over
    // only because its newline is missing; with one, the same broken escape is refused.
    const Case cases[] = {
        {"started only", head, {}, {}, false},
        {"finished", head + a1 + "end\n", {fileA1}, {}, true},
        {"a file placed again", head + a1 + b + a2, {fileA2, fileB}, {}, false},
        {"a folder listed again",
         head + "folder /f\nfolder /g\nfolder /f\n",
         {},
         {"/f", "/g"},
         false},
        {"a line cut short", head + a1 + "file 2 identity:5:6", {fileA1}, {}, false},
        {"the end mark cut short", head + a1 + "en", {fileA1}, {}, false},
        {"a line cut short after an escape", head + "folder /f%2", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        // Starts as the opposite of what is expected, so a parser that left it alone would fail
        // the check.
        bool finished = !c.finished;
        const auto record = setup::record::ParseRecord(c.text, problem, &finished);
        ASSERT_TRUE(record) << problem;
        EXPECT_EQ(record->product, "P");
        EXPECT_EQ(record->files, c.files);
        EXPECT_EQ(record->folders, c.folders);
        EXPECT_EQ(finished, c.finished);
    }
    // The journal as the run starts it, and with the lines it appends, reads back as the
    // record they make.
    const InstallRecord start = SampleRecord("P", "x");
    std::string journal = setup::record::FormatJournalStart(start);
    InstallRecord grown = start;
    // Keeps the path and changes the size and hash, so the line appended for it has to replace the
    // entry from the journal's start.
    grown.files[0] = {grown.files[0].path, 9, "identity:1:2:3:4", false};
    grown.shortcuts.push_back({"/s/new.lnk", 7, kHash, false});
    grown.folders.push_back("/new");
    // The four lines replace a file, add a shortcut, add a folder and repeat a folder already
    // listed. The last must change nothing, which is why `grown` has no counterpart for it.
    // shortcuts[1] is the one just added, as SampleRecord gives a single shortcut.
    journal += setup::record::ItemLine(setup::record::ItemKind::File, grown.files[0]) +
               setup::record::ItemLine(setup::record::ItemKind::Shortcut, grown.shortcuts[1]) +
               setup::record::FolderLine("/new") + setup::record::FolderLine(start.folders[0]);
    std::string problem;
    bool finished = true;
    // An empty optional equals no record, so a journal that cannot be parsed fails here as well,
    // with its reason printed.
    EXPECT_EQ(setup::record::ParseRecord(journal, problem, &finished), grown) << problem;
    EXPECT_FALSE(finished);
}

// A record of the second version, written whole by a finished run with no end mark, is read
// as finished.
TEST(InstallRecordText, ASecondVersionRecordIsReadAsFinished) {
    std::string problem;
    // Starts as false, so the parser has to set it. The same lines under a third-version header
    // would count as unfinished, since there the end mark is expected.
    bool finished = false;
    const auto record = setup::record::ParseRecord(
        "setup-install-record 2\nproduct P\nfile 1 xxh128:01 /a\n", problem, &finished);
    ASSERT_TRUE(record) << problem;
    EXPECT_EQ(record->files, (std::vector<InstalledFile>{{"/a", 1, "xxh128:01", false}}));
    EXPECT_TRUE(finished);
}

TEST(InstallRecordStore, AProductGetsAFolderOfItsOwnWhateverItsName) {
    // Only a leading dot is escaped, which is enough to rule out ".", ".." and hidden folders; the
    // dot in "2.0" stays. The slash is escaped so that a name cannot reach into another folder.
    // Escaping '%' itself keeps names apart: a product called "%2E" becomes "%252E" and does not
    // share the folder of ".".
    const std::pair<const char*, const char*> cases[] = {
        {"Velto", "Velto"}, {"Velto Pro 2.0", "Velto Pro 2.0"}, {".", "%2E"},
        {"..", "%2E."},     {".hidden", "%2Ehidden"},           {"a/b", "a%2Fb"},
        {"50%", "50%25"},   {"caf\xc3\xa9", "caf%C3%A9"},       {"x\ny", "x%0Ay"},
    };
    for (const auto& [product, folder] : cases) {
        SCOPED_TRACE(product);
        EXPECT_EQ(setup::record::ProductFolderName(product), folder);
    }
}

// The store's functions take no folder; they find it through XDG_DATA_HOME. Pointing that into a
// temporary folder gives each test an empty store and keeps the user's own records out of reach.
class RecordStoreTest : public ::testing::Test {
protected:
    // Must be declared before dataHome, whose initializer uses it: members are built in the order
    // of declaration and destroyed in the reverse order.
    TempDir root;
    ScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").string()};
};

// Names whose escapes would pass a file name's limit: each keeps a folder of its own
// within it, and its record is found again by the product's name.
TEST_F(RecordStoreTest, ALongProductNameKeepsAFolderOfItsOwnWithinTheLimit) {
    // 48 letters of two bytes each are 96 bytes, but every byte becomes three characters when
    // escaped, so the folder name would be 288 long.
    std::string cyrillic;
    for (int letter = 0; letter < 48; ++letter)
        cyrillic += "\xD0\xA4";
    // The first two names differ only at their end, and so do the next two, so cutting them short
    // would give both of a pair the same folder. The last two aim at the cut: 128 less the 17
    // characters of the ending leaves 111, which falls after "%D" behind 109 letters and after "%"
    // behind 110.
    const std::string products[] = {
        cyrillic,
        cyrillic + "!",
        std::string(300, 'a'),
        std::string(300, 'a') + "b",
        std::string(109, 'a') + "\xD0\xA4" + std::string(50, 'x'),
        std::string(110, 'a') + "\xD0\xA4" + std::string(50, 'x'),
    };
    std::set<std::string> folders;
    for (const std::string& product : products) {
        SCOPED_TRACE(product);
        const std::string folder = setup::record::ProductFolderName(product);
        EXPECT_LE(folder.size(), 128u);
        const size_t tilde = folder.find('~');
        ASSERT_NE(tilde, std::string::npos);
        // The tilde and 16 characters after it, whatever the length of the name.
        EXPECT_EQ(folder.size() - tilde, 17u);
        // A whole escape before the tilde has its '%' three places ahead of it, so a '%' in either
        // of the last two places belongs to an escape that was cut.
        EXPECT_EQ(folder.substr(0, tilde).find('%', tilde >= 2 ? tilde - 2 : 0), std::string::npos)
            << "an escape cut";
        folders.insert(folder);
        ASSERT_EQ(setup::record::SaveRecord(SampleRecord(product, "f")), 0u);
        const auto loaded = setup::record::LoadRecord(product);
        ASSERT_TRUE(loaded.record) << loaded.problem;
        EXPECT_EQ(*loaded.record, SampleRecord(product, "f"));
    }
    // The set drops duplicates, so the sizes agree only when no two products share a folder.
    EXPECT_EQ(folders.size(), std::size(products));
    // The limit itself still fits: a name of exactly 128 plain characters is used unchanged,
    // without the tilde ending.
    EXPECT_EQ(setup::record::ProductFolderName(std::string(128, 'a')), std::string(128, 'a'));
}

TEST_F(RecordStoreTest, ASavedRecordIsLoadedBackAndReplacedWhole) {
    InstallRecord record = SampleRecord("Velto", "hostprobe");
    ASSERT_EQ(setup::record::SaveRecord(record), 0u);
    const std::string file = setup::record::RecordFile("Velto");
    EXPECT_EQ(file, (root / "data/dravo-setup/products/Velto/record").string());
    EXPECT_EQ(ReadFile(file), setup::record::FormatRecord(record));

    // The second record is shorter than the first, so writing over the old file without shortening
    // it would leave old lines at its end and fail the comparison.
    record.files.pop_back();
    ASSERT_EQ(setup::record::SaveRecord(record), 0u);
    const auto loaded = setup::record::LoadRecord("Velto");
    ASSERT_TRUE(loaded.record) << loaded.problem;
    EXPECT_EQ(*loaded.record, record);
    // Nothing but the record may remain in the folder, so any helper file used while saving has to
    // be gone by then.
    std::vector<std::string> left;
    for (const auto& item :
         std::filesystem::directory_iterator(setup::record::ProductFolder("Velto")))
        left.push_back(item.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"record"});
}

TEST_F(RecordStoreTest, MissingForeignAndDamagedRecordsAreTold) {
    // Nothing has been saved yet. A record that is not there has an error of its own, distinct
    // from one that is there but cannot be used.
    EXPECT_EQ(setup::record::LoadRecord("Velto").error, plat::fs::ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(setup::record::SaveRecord(SampleRecord("Other", "o")), 0u);
    // copy_file does not create folders, and only Other's exists so far.
    std::filesystem::create_directories(setup::record::ProductFolder("Velto"));
    std::filesystem::copy_file(setup::record::RecordFile("Other"),
                               setup::record::RecordFile("Velto"));
    // The copied text is a well-formed record, so only the product named inside it can give it
    // away. Without that check, work on Velto would go by the list of files that belongs to Other.
    auto foreign = setup::record::LoadRecord("Velto");
    EXPECT_EQ(foreign.error, plat::fs::ERROR_INVALID_DATA);
    EXPECT_FALSE(foreign.problem.empty());

    // Replaces the copy with a first-version record whose last line is cut off, which that version
    // does not allow.
    WriteFile(setup::record::RecordFile("Velto"), "setup-install-record 1\nproduct Velto\nfolder");
    EXPECT_EQ(setup::record::LoadRecord("Velto").error, plat::fs::ERROR_INVALID_DATA);
}

TEST_F(RecordStoreTest, ARecordThatCannotBeWrittenIsAnError) {
    // A plain file in the place of a parent folder stops the save for any user, whereas a folder
    // without write permission would not stop root.
    WriteFile(root / "data", "a file where the data folder should be");
    EXPECT_NE(setup::record::SaveRecord(SampleRecord("Velto", "v")), 0u);
}

TEST_F(RecordStoreTest, OtherRecordsAreEveryReadableRecordButTheProductsOwn) {
    for (const char* product : {"Velto", "Other", "Third"})
        ASSERT_EQ(setup::record::SaveRecord(SampleRecord(product, product)), 0u);
    // Broken has a record that cannot be parsed and Empty has a folder without one. Both have to
    // be left out without hiding the readable records beside them.
    std::filesystem::create_directories(setup::record::ProductFolder("Broken"));
    WriteFile(setup::record::RecordFile("Broken"), "not a record\n");
    std::filesystem::create_directories(setup::record::ProductFolder("Empty"));

    std::vector<std::string> products;
    for (const auto& record : setup::record::OtherRecords("Velto"))
        products.push_back(record.product);
    // Sorted so that the test does not depend on the order in which the records are found.
    std::sort(products.begin(), products.end());
    EXPECT_EQ(products, (std::vector<std::string>{"Other", "Third"}));
}

TEST_F(RecordStoreTest, RemovingARecordTakesItsFolderOnlyWhenNothingElseIsInIt) {
    ASSERT_EQ(setup::record::SaveRecord(SampleRecord("Velto", "v")), 0u);
    ASSERT_EQ(setup::record::SaveRecord(SampleRecord("Other", "o")), 0u);
    // Gives Other's folder a second file, while Velto's holds its record alone.
    WriteFile(setup::record::UninstallerFile("Other"), "a program");

    EXPECT_EQ(setup::record::RemoveRecord("Velto"), 0u);
    EXPECT_FALSE(std::filesystem::exists(setup::record::ProductFolder("Velto")));
    // Removing a record that is already gone succeeds, so a removal can be repeated without an
    // error.
    EXPECT_EQ(setup::record::RemoveRecord("Velto"), 0u);

    EXPECT_EQ(setup::record::RemoveRecord("Other"), 0u);
    EXPECT_FALSE(std::filesystem::exists(setup::record::RecordFile("Other")));
    // The uninstaller must outlive the record: removal may take the folder only when it is empty,
    // never together with what is still in it.
    EXPECT_TRUE(std::filesystem::exists(setup::record::UninstallerFile("Other")));
}

} // namespace
