// The bounds of a folder: names that lead out of it by "..", by a linked folder or by a link
// of their own are told from those that stay inside.
#include "platform/fs/binary_file.h"
#include "platform/fs/folder_bounds.h"
#include "tests/platform/fs/drive_fixture.h"

namespace {

using fs_testing::MappedDrives;
namespace fs = std::filesystem;
namespace pf = plat::fs;

class FolderBoundsTest : public MappedDrives {
protected:
    FolderBoundsTest() {
        fs::create_directories(C("pkg/sub"));
        fs::create_directories(C("pkg2"));
        fs::create_directories(C("elsewhere"));
        testing_support::WriteFile(C("pkg/a.txt"), "a");
        testing_support::WriteFile(C("pkg/sub/b.txt"), "b");
        testing_support::WriteFile(C("pkg2/c.txt"), "c");
        testing_support::WriteFile(C("outside.txt"), "outside");
        testing_support::WriteFile(C("elsewhere/d.txt"), "d");
        fs::create_directory_symlink(C("elsewhere"), C("pkg/out"));
        fs::create_symlink(C("outside.txt"), C("pkg/link.txt"));
        fs::create_symlink("sub/b.txt", C("pkg/inlink.txt"));
        fs::create_symlink(C("pkg/a.txt"), C("pkg/absolute.txt"));
        fs::create_directory_symlink(C("pkg"), C("pkglink"));
    }

    // Whether the file opens, and then lies inside the folder.
    static bool OpensInside(const pf::FolderBounds& bounds, const std::string& name) {
        pf::BinaryFile file;
        return file.Open(pf::WindowsPath{name}, pf::FileAccess::Read, pf::FileShare::ReadWrite,
                         pf::FileCreation::OpenExisting) == 0 &&
               bounds.Holds(file);
    }
};

TEST_F(FolderBoundsTest, NamesAndOpenFilesInsideAndOut) {
    struct Case {
        const char* name;
        bool heldByName;
        bool heldOpen;
    };
    const Case cases[] = {
        {R"(C:\pkg\a.txt)", true, true},
        {R"(C:\pkg\SUB\B.TXT)", true, true},
        {R"(C:\pkg\inlink.txt)", true, true},
        {R"(C:\pkg\absolute.txt)", true, true},
        {R"(C:\pkg\sub\..\a.txt)", true, true},
        {R"(C:\pkg\..\outside.txt)", false, false},
        {R"(C:\pkg\sub\..\..\outside.txt)", false, false},
        {R"(C:\pkg2\c.txt)", false, false},
        {R"(C:\pkg\out\d.txt)", true, false},
        {R"(C:\pkg\link.txt)", true, false},
    };
    for (const char* folder : {R"(C:\pkg\)", R"(C:\PKG)"}) {
        const pf::FolderBounds bounds(folder);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(folder) + " holds " + c.name);
            EXPECT_EQ(bounds.Holds(c.name), c.heldByName);
            EXPECT_EQ(OpensInside(bounds, c.name), c.heldOpen);
        }
    }
}

// A folder reached through a link has the bounds of the folder it leads to.
TEST_F(FolderBoundsTest, AFolderNamedThroughALinkHoldsItsOwnFiles) {
    const pf::FolderBounds bounds(R"(C:\pkglink\)");
    EXPECT_TRUE(OpensInside(bounds, R"(C:\pkglink\a.txt)"));
    EXPECT_FALSE(OpensInside(bounds, R"(C:\pkglink\link.txt)"));
}

} // namespace
