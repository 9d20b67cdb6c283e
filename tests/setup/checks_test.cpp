// Byte counts, path characters and the destination checks with their boxes, on drives
// mapped to real folders and small real file systems.
#include "platform/fs/drives.h"
#include "setup/byte_count.h"
#include "setup/checks.h"
#include "tests/platform/fs/drive_fixture.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/support/recorders.h"

#include <cmath>

namespace {

using fs_testing::MappedDrives;
using plat::ModalResult;
using plat::MsgDlgType;
using setup::InstallerState;
using testing_support::DialogRecorder;
namespace fs = std::filesystem;

// The unit is picked from the unrounded value, then the quotient is rounded with halves going up.
// 400 is the last positive count here shown in bytes: 401 / 1024 is 0.39 and reads "0 K", while
// 512 / 1024 is 0.5 and reads "1 K". 1048575 is still below 1024 * 1024, so it stays in K and
// rounds to "1,024 K" instead of becoming "1 Meg". Negative values stay in bytes at any size, and
// Tet is the last unit, so larger values just grow more digits.
TEST(ByteCount, Texts) {
    const std::pair<double, const char*> cases[] = {
        {0, "0 Bytes"},
        {400, "400 Bytes"},
        {401, "0 K"},
        {512, "1 K"},
        {1000000, "977 K"},
        {1048575, "1,024 K"},
        {1048576, "1 Meg"},
        {1536000, "1 Meg"},
        {1572864, "2 Meg"},
        {2147483647, "2 Gig"},
        {3 * std::pow(1024.0, 4), "3 Tet"},
        {-1, "-1 Bytes"},
        {-5000, "-5,000 Bytes"},
        {1250000, "1 Meg"},
        {5 * std::pow(1024.0, 5), "5,120 Tet"},
        {std::pow(1024.0, 6), "1,048,576 Tet"},
    };
    // The separator is passed in explicitly so that these texts do not depend on the locale the
    // tests run under.
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(setup::FormatByteCount(bytes, ","), text) << bytes;
    EXPECT_EQ(setup::FormatByteCount(1048575, "."), "1.024 K");
}

// Positions count from 1, and 0 means nothing was found. The search goes by kind of character, not
// from left to right: in C:\a|b?c the "?" at 7 wins over the "|" at 5, and in C:\a>b<c the "<" at
// 7 wins over the ">" at 5. A doubled backslash is reported at its first half, even at the very
// start of the path. A second colon is accepted.
TEST(PathCharacters, FirstForbiddenThingInSearchOrder) {
    const std::pair<const char*, int> cases[] = {
        {"C:\\Program Files", 0}, {"C:\\a\\\\b", 5}, {"C:\\a?b", 5},    {"C:\\a|b?c", 7},
        {"C:\\a\"b", 5},          {"C:\\x/y", 5},    {"C:\\<a>", 4},    {"C:\\a>b<c", 7},
        {"C:\\a:b\\c", 0},        {"", 0},           {"\\\\server", 1}, {"C:\\a\\b\\\\", 7},
    };
    for (const auto& [path, position] : cases)
        EXPECT_EQ(setup::FindInvalidPathChar(path), position) << path;
}

// The number is the character code minus 64 with letters folded to upper case, so 'C' (67) gives 3
// and 'd' gives 4. Other characters are not folded: a space (32) gives -32, and an empty
// destination is read as '\0' and gives -64. The stored letter keeps the case that was typed.
TEST(InstallerState, DestinationDriveFromTheFirstCharacter) {
    const std::tuple<const char*, char, int32_t> cases[] = {
        {"C:\\Apps", 'C', 3}, {"d:\\x", 'd', 4}, {"a", 'a', 1},
        {" C:\\", ' ', -32},  {"", '\0', -64},
    };
    for (const auto& [destination, letter, number] : cases) {
        SCOPED_TRACE(destination);
        InstallerState state;
        setup::SetDestinationDrive(state, destination);
        EXPECT_EQ(state.DriveLetter, letter);
        EXPECT_EQ(state.DriveNumber, number);
    }
}

const char* kDriveHelp = ": ) Does Not Exist\nIf This Drive Is Removable, Make Sure It Is Inserted";

// The message shows the letter in upper case, while the state keeps it as typed.
TEST_F(MappedDrives, DriveChecks) {
    struct Case {
        char letter;
        bool exists;
        std::string message;
    };
    const Case cases[] = {
        {'c', true, ""},
        {'D', true, ""},
        {'q', false, std::string("Drive (Q") + kDriveHelp},
        {' ', false, std::string("Drive ( ") + kDriveHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("letter '") + c.letter + "'");
        DialogRecorder boxes;
        if (!c.exists)
            boxes.Expect(MsgDlgType::Warning, c.message, ModalResult::Ok);
        InstallerState state;
        state.DriveLetter = c.letter;
        EXPECT_EQ(setup::CheckDriveExists(state), c.exists);
        if (c.exists) {
            // A successful check also makes the drive the current one. Clearing bit 0x20 turns 'c'
            // into 'C' and leaves 'D' unchanged.
            EXPECT_EQ(plat::fs::CurrentDrive(), c.letter & ~0x20);
        }
    }
}

// The free space of a real file system of known size (a tmpfs on D:) must exceed the
// requirement; drive number 0 measures the current drive.
TEST_F(MappedDrives, FreeSpaceMustExceedTheRequirement) {
    const std::string kNotEnough = "Not Enough Space On Selected Destination\n";
    struct Case {
        const char* name;
        uint64_t driveBytes;
        const char* destination; // empty: drive number 0, with D: the current drive
        double required;
        std::string box; // empty: the check passes without one
    };
    // The comparison is strict, so needing exactly the 1 Meg that is free fails and one byte less
    // passes. The last row needs sizes beyond 32 bits: 5 Gig cut to 32 bits would be 1 Gig, and
    // the 3 Gig requirement would then fail. Its literals are uint64_t and double because neither
    // product fits in an int.
    const Case cases[] = {
        {"exactly the free space", 1 << 20, "D:\\Apps", 1 << 20,
         kNotEnough + "(Need: 1 Meg Found: 1 Meg)"},
        {"a byte less", 1 << 20, "D:\\Apps", (1 << 20) - 1, ""},
        {"the current drive", 1 << 20, "", 2 << 20, kNotEnough + "(Need: 2 Meg Found: 1 Meg)"},
        {"more than four gigabytes", uint64_t{5} << 30, "D:\\", 3.0 * (1 << 30), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs_testing::TmpfsMount drive(D(), c.driveBytes);
        if (!drive.Mounted())
            GTEST_SKIP() << drive.WhyNot();
        InstallerState state;
        // Without a destination the state keeps drive number 0, so D: has to be made current for
        // the check to measure the mounted file system.
        if (*c.destination)
            setup::SetDestinationDrive(state, c.destination);
        else
            ASSERT_TRUE(plat::fs::SetCurrentDirectory("D:\\"));
        // The file system is freshly mounted and holds no files, so its free space equals its full
        // size.
        EXPECT_EQ(setup::DriveFreeBytes(state.DriveNumber), static_cast<int64_t>(c.driveBytes));
        state.RequiredBytes = c.required;
        DialogRecorder boxes;
        if (!c.box.empty())
            boxes.Expect(MsgDlgType::Confirmation, c.box, ModalResult::Ok);
        EXPECT_EQ(setup::CheckFreeSpace(state), c.box.empty());
        if (!c.box.empty()) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].buttons, plat::MsgDlgButtons::Ok);
        }
    }
}

// DriveFreeBytes answers -1 for a drive it cannot read. RequiredBytes is left unset and shows as 0
// Bytes, yet the check still fails because -1 does not exceed 0. That is how an unreadable drive
// is refused without a test of its own.
TEST_F(MappedDrives, UnreadableFreeSpaceShowsMinusOne) {
    const std::pair<const char*, int32_t> unmapped[] = {{"Q:\\", 17}, {" :\\", -32}, {"", -64}};
    for (const auto& [path, number] : unmapped) {
        SCOPED_TRACE(number);
        InstallerState state;
        setup::SetDestinationDrive(state, path);
        EXPECT_EQ(setup::DriveFreeBytes(state.DriveNumber), -1);
        DialogRecorder boxes;
        boxes.Expect(MsgDlgType::Confirmation,
                     "Not Enough Space On Selected Destination\n(Need: 0 Bytes Found: -1 Bytes)",
                     ModalResult::Ok);
        EXPECT_FALSE(setup::CheckFreeSpace(state));
    }
}

// The folder looked for is the path argument, not InstallDir: C:\Apps\Tool does not exist here and
// still nothing is asked. The lookup ignores case and the trailing backslash, and it leaves the
// found folder current under its name on disk.
TEST_F(MappedDrives, ExistingFolderNeedsNoQuestion) {
    fs::create_directories(C("Apps"));
    InstallerState state;
    state.InstallDir = "C:\\Apps\\Tool";
    int refreshes = 0;
    DialogRecorder noBoxes;
    EXPECT_TRUE(setup::ConfirmCreateDir(state, "c:\\apps\\", [&] { ++refreshes; }));
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(plat::fs::GetCurrentDirectory(), "C:\\Apps");
}

TEST_F(MappedDrives, MissingFolderIsCreatedOnYesOnly) {
    InstallerState state;
    state.InstallDir = "C:\\Program Files\\Dravo\\Tool\\";
    const std::string question = "Dir (C:\\Program Files\\Dravo\\Tool\\) Doesn't Exist, Create";
    int refreshes = 0;
    {
        DialogRecorder boxes;
        boxes.Expect(MsgDlgType::Confirmation, question, ModalResult::No);
        EXPECT_FALSE(setup::ConfirmCreateDir(state, state.InstallDir, [&] { ++refreshes; }));
        EXPECT_EQ(boxes.Shown().at(0).buttons, plat::MsgDlgButtons::YesNo);
    }
    EXPECT_FALSE(fs::exists(C("Program Files")));
    EXPECT_EQ(refreshes, 0);
    {
        DialogRecorder boxes;
        // A box closed without an answer counts as No.
        boxes.Expect(MsgDlgType::Confirmation, question, ModalResult::None);
        EXPECT_FALSE(setup::ConfirmCreateDir(state, state.InstallDir, [&] { ++refreshes; }));
    }
    DialogRecorder boxes;
    boxes.Expect(MsgDlgType::Confirmation, question, ModalResult::Yes);
    EXPECT_TRUE(setup::ConfirmCreateDir(state, "C:\\Program Files\\", [&] { ++refreshes; }));
    EXPECT_TRUE(fs::is_directory(C("Program Files/Dravo/Tool")));
    EXPECT_EQ(refreshes, 1);
}

// Q: is not mapped, so the folder cannot be made. The result therefore says that the user agreed,
// and callers cannot take it as proof that the folder exists.
TEST_F(MappedDrives, YesCountsEvenWhenCreationFails) {
    InstallerState state;
    state.InstallDir = "Q:\\Tool";
    DialogRecorder boxes;
    boxes.Expect(MsgDlgType::Confirmation, "Dir (Q:\\Tool) Doesn't Exist, Create",
                 ModalResult::Yes);
    EXPECT_TRUE(setup::ConfirmCreateDir(state, "Q:\\", {}));
}

} // namespace
