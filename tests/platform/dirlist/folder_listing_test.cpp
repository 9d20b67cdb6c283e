/*
 * Checks the pure path functions behind the folder list, which work on text alone and need no
 * folders on disk.
 */
#include "platform/forms/folder_listing.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderListing, PathLevelsAndTheFoldersTheyOpen) {
    struct Case {
        const char* folder;
        std::vector<std::string> levels;
        std::vector<std::string> folders; // what opening each level enters
    };
    const Case cases[] = {
        {R"(C:\)", {R"(C:\)"}, {R"(C:\)"}},
        {R"(C:\Apps)", {R"(C:\)", "Apps"}, {R"(C:\)", R"(C:\Apps)"}},
        {R"(D:\a\b c\d)",
         {R"(D:\)", "a", "b c", "d"},
         {R"(D:\)", R"(D:\a)", R"(D:\a\b c)", R"(D:\a\b c\d)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(plat::PathLevels(c.folder), c.levels);
        // Level 0 is the root: for D:\a\b c\d, level 2 gives D:\a\b c.
        for (size_t level = 0; level < c.folders.size(); ++level)
            EXPECT_EQ(plat::FolderOfLevel(c.folder, level), c.folders[level]) << level;
    }
}

TEST(FolderListing, SubfolderPathJoinsWithOneBackslash) {
    // The root already ends in a backslash, so none is added; C:\Apps gets one.
    EXPECT_EQ(plat::SubfolderPath(R"(C:\)", "Apps"), R"(C:\Apps)");
    EXPECT_EQ(plat::SubfolderPath(R"(C:\Apps)", "Tool"), R"(C:\Apps\Tool)");
}

} // namespace
