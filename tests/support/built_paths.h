#pragma once

// Where the build put the programs and files that tests run or read. Each test executable
// defines the ones it uses in one source that CMake generates (add_built_paths), so the
// build folder's path reaches that one small file and not the compile line of every test:
// a clone in another folder then finds the tests compiled in the compiler cache.
namespace testing_support::built {

extern const char* const kSetupProgram;
extern const char* const kHostprobeProgram;
extern const char* const kInstallChild;
extern const char* const kCmakeProgram;
extern const char* const kPackageScript;
extern const char* const kPackageReadme;
extern const char* const kHostprobeIcon;
// The tool chain's objcopy and strip, which the package script ships the programs with.
extern const char* const kObjcopy;
extern const char* const kStrip;
// The folder of the test executable itself, with a "/" at its end.
extern const char* const kTestProgramFolder;

} // namespace testing_support::built
