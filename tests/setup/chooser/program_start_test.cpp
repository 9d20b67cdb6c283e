// Both programs refuse a bad drive map before anything else, in one line and with status 2,
// and say so when there is no display to show their windows on.
#include "tests/support/built_paths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(ProgramStart, ABadDriveMapEndsEitherProgramWithStatus2) {
    struct Case {
        const char* drives;
        const char* named;
    };
    const Case cases[] = {
        {"C=relative", "\"C=relative\""},
        {"C/srv/c;Z=/", "\"C/srv/c\""},
        {"C=/srv/c;c=/other", "\"c=/other\""},
    };
    for (const char* program :
         {testing_support::built::kSetupProgram, testing_support::built::kHostprobeProgram}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program) + " with " + c.drives);
            QProcess process;
            auto environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            environment.insert(QStringLiteral("OLVANE_DRIVES"), QString::fromUtf8(c.drives));
            process.setProcessEnvironment(environment);
            process.start(QString::fromUtf8(program), {});
            ASSERT_TRUE(process.waitForFinished(20000));
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 2);
            const std::string errors = process.readAllStandardError().toStdString();
            EXPECT_TRUE(errors.starts_with("OLVANE_DRIVES: bad pair " + std::string(c.named)))
                << errors;
            EXPECT_NE(errors.find("expected LETTER=/absolute/folder pairs"), std::string::npos);
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        }
    }
}

// A machine with no display at all: no X or Wayland display named, and no Qt platform
// chosen, which is how a service or a remote shell starts a program.
QProcessEnvironment NoDisplayEnvironment() {
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

TEST(ProgramStart, WithoutADisplayEitherWindowProgramSaysSoInOneLine) {
    struct Case {
        const char* program;
        const char* says;
    };
    const Case cases[] = {
        {testing_support::built::kSetupProgram, "setup --unattended installs without one"},
        {testing_support::built::kHostprobeProgram, "hostprobe needs one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        QProcess process;
        process.setProcessEnvironment(NoDisplayEnvironment());
        process.start(QString::fromUtf8(c.program), {});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "not Qt's abort";
        EXPECT_EQ(process.exitCode(), 2);
        const std::string errors = process.readAllStandardError().toStdString();
        EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

// The usage needs no display; a bad command line is told as such, not as a missing display.
TEST(ProgramStart, SetupsCommandLineNeedsNoDisplay) {
    const std::pair<const char*, int> cases[] = {{"--help", 0}, {"--bogus", 2}};
    for (const auto& [argument, status] : cases) {
        SCOPED_TRACE(argument);
        QProcess process;
        process.setProcessEnvironment(NoDisplayEnvironment());
        process.start(QString::fromUtf8(testing_support::built::kSetupProgram),
                      {QString::fromLatin1(argument)});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), status);
        const std::string all = process.readAllStandardOutput().toStdString() +
                                process.readAllStandardError().toStdString();
        EXPECT_NE(all.find("--unattended"), std::string::npos) << "the usage: " << all;
        EXPECT_EQ(all.find("no display"), std::string::npos) << all;
    }
}

} // namespace
