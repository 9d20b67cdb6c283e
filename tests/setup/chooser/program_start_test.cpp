// Both programs refuse a bad drive map before anything else, in one line and with status 2.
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
    for (const char* program : {SETUP_PROGRAM, HOSTPROBE_PROGRAM}) {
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

} // namespace
