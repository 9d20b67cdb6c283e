// Pure string work of the file layer: Windows paths, the drive map, stored attributes.
#include "platform/base/exception.h"
#include "platform/fs/dos_attributes.h"
#include "platform/fs/drive_map.h"
#include "platform/fs/win_path.h"

#include <gtest/gtest.h>

namespace {

using plat::fs::ParsedWinPath;
using Parts = std::vector<std::string>;

TEST(WinPath, Parsing) {
    struct Case {
        const char* path;
        char drive;
        bool rooted;
        Parts components;
        bool trailing;
    };
    // The drive letter comes back in upper case, or as 0 where there is none. "C:a" has a drive
    // but is not rooted, "\a" is the reverse. Both slashes separate, and doubled ones leave no
    // empty component. Only a letter makes a drive, so "1:" and " :" stay ordinary components.
    const Case cases[] = {
        {"C:\\a\\b", 'C', true, {"a", "b"}, false},
        {"c:\\windows\\system\\", 'C', true, {"windows", "system"}, true},
        {"C:a", 'C', false, {"a"}, false},
        {"C:", 'C', false, {}, false},
        {"d:/x/y", 'D', true, {"x", "y"}, false},
        {"\\a", 0, true, {"a"}, false},
        {"a\\b/c", 0, false, {"a", "b", "c"}, false},
        {"C:\\a\\\\b", 'C', true, {"a", "b"}, false},
        {"", 0, false, {}, false},
        {" :", 0, false, {" :"}, false},
        {"1:\\x", 0, false, {"1:", "x"}, false},
        {"C:\\Program Files\\Tool", 'C', true, {"Program Files", "Tool"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("path \"") + c.path + "\"");
        ParsedWinPath parsed = plat::fs::ParseWinPath(c.path);
        EXPECT_EQ(parsed.drive, c.drive);
        EXPECT_EQ(parsed.rooted, c.rooted);
        EXPECT_EQ(parsed.components, c.components);
        EXPECT_EQ(parsed.trailingSeparator, c.trailing);
    }
}

TEST(WinPath, DotsClimbButNeverAboveTheRoot) {
    struct Case {
        Parts base, relative, expected;
    };
    // A ".." takes away the last component so far, and with none left it does nothing: two of them
    // on an empty base followed by "x" give just "x".
    const Case cases[] = {
        {{"a"}, {"b", "c"}, {"a", "b", "c"}},
        {{"a", "b"}, {"..", "c"}, {"a", "c"}},
        {{"a"}, {".", "b"}, {"a", "b"}},
        {{}, {"..", "..", "x"}, {"x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::fs::ApplyComponents(c.base, c.relative), c.expected);
}

TEST(WinPath, FormattingAndFolderParts) {
    // The root keeps its backslash, while a longer path gets none at its end.
    EXPECT_EQ(plat::fs::FormatWinPath('C', {}), "C:\\");
    EXPECT_EQ(plat::fs::FormatWinPath('D', {"a", "b"}), "D:\\a\\b");
    // The folder part runs up to and including the last backslash, so a path that ends in one is
    // returned whole and a bare name gives an empty text.
    const std::pair<const char*, const char*> folders[] = {
        {"C:\\Apps\\Tool", "C:\\Apps\\"}, {"C:\\Apps\\", "C:\\Apps\\"}, {"Tool", ""}, {"", ""}};
    for (auto [path, folder] : folders)
        EXPECT_EQ(plat::fs::ExtractFolderPart(path), folder) << path;
    EXPECT_EQ(plat::fs::WithTrailingBackslash("D:\\Tools"), "D:\\Tools\\");
    EXPECT_EQ(plat::fs::WithTrailingBackslash("D:\\Tools\\"), "D:\\Tools\\");
    // An empty path stays empty; a lone backslash would turn it into a rooted path.
    EXPECT_EQ(plat::fs::WithTrailingBackslash(""), "");
}

TEST(DriveMap, ParsesPairsAndRejectsBadOnes) {
    // Letters are put in upper case and a slash at the end of a folder is dropped, except for "/"
    // itself. The empty pairs between and after the last semicolons are skipped.
    auto map = plat::fs::ParseDriveMap("C=/srv/c;d=/mnt/data/;Z=/;;");
    EXPECT_EQ(map, (plat::fs::DriveMap{{'C', "/srv/c"}, {'D', "/mnt/data"}, {'Z', "/"}}));
    // The second text is the pair that the message must quote. In the last case "c=/b" is the bad
    // one: it repeats the drive C, as letters are compared without regard to case.
    const std::pair<const char*, const char*> bad[] = {
        {"C", "C"},   {"CD=/x", "CD=/x"},        {"1=/x", "1=/x"}, {"C=relative", "C=relative"},
        {"C=", "C="}, {"C=/a;Z=/;c=/b", "c=/b"},
    };
    for (const auto& [pairs, named] : bad) {
        SCOPED_TRACE(pairs);
        try {
            plat::fs::ParseDriveMap(pairs);
            // Reached only when nothing was thrown; the failure is recorded and the remaining
            // pairs are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const plat::Exception& error) {
            const std::string message = error.what();
            EXPECT_TRUE(
                message.starts_with("OLVANE_DRIVES: bad pair \"" + std::string(named) + "\" ("))
                << message;
            EXPECT_NE(message.find("expected LETTER=/absolute/folder pairs separated by \";\""),
                      std::string::npos)
                << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
        }
    }
}

TEST(DriveMap, HostPathsInWindowsForm) {
    const plat::fs::DriveMap map{{'C', "/srv/c"}, {'D', "/srv/c/data"}, {'Z', "/"}};
    // The deepest mapped folder wins: "/srv/c/data/x.txt" lies below C, D and Z and becomes
    // "D:\x.txt". A match has to end at a whole name, so "/srv/cc/x" is not below "/srv/c" and
    // falls to Z. A slash at the end is kept as a backslash.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/srv/c", "C:\\"},
        {"/srv/c/", "C:\\"},
        {"/srv/c/Tools/setup/", "C:\\Tools\\setup\\"},
        {"/srv/c/data/x.txt", "D:\\x.txt"},
        {"/srv/cc/x", "Z:\\srv\\cc\\x"},
        {"/opt", "Z:\\opt"},
        {"relative/x", std::nullopt},
    };
    for (const auto& [host, win] : cases)
        EXPECT_EQ(plat::fs::HostToWinPath(map, host), win) << host;
    // Without a drive for "/", a path outside the mapped folders has no Windows form.
    const plat::fs::DriveMap noRoot{{'C', "/srv/c"}};
    EXPECT_EQ(plat::fs::HostToWinPath(noRoot, "/opt/x"), std::nullopt);
}

TEST(DosAttrib, StoredTextForms) {
    // The prefix "0x" and at least one hexadecimal digit are required, and nothing may follow the
    // digits.
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        {"0x2", 0x2},         {"0x22", 0x22},       {"0x6", 0x6},           {"0xA", 0xA},
        {"0x", std::nullopt}, {"22", std::nullopt}, {"0x2g", std::nullopt},
    };
    for (const auto& [text, bits] : cases)
        EXPECT_EQ(plat::fs::ParseDosAttrib(text), bits) << text;
    // The length is given because the value contains zero bytes; a view made from the bare literal
    // would end at the first one and test an empty text instead.
    EXPECT_EQ(plat::fs::ParseDosAttrib(std::string_view("\0\0\x04\0", 4)), std::nullopt);
    EXPECT_EQ(plat::fs::FormatDosAttrib(0x22), "0x22");
    // The digits are not padded with zeros.
    EXPECT_EQ(plat::fs::FormatDosAttrib(0x4), "0x4");
}

} // namespace
