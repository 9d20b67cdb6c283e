// hostprobe run with a command line it does not know: it names the argument on standard
// error and ends with the status 2, before it opens a window or looks for a display.
#include "tests/support/built_paths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// Runs hostprobe with `arguments` in `environment`. A program that opened its window
// would run until it is closed: the wait is only a bound on that failure.
Finished RunHostprobe(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(testing_support::built::kHostprobeProgram, arguments);
    Finished finished;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "hostprobe did not end by itself: it opened its window";
        return finished;
    }
    finished.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    finished.out = QString::fromUtf8(program.readAllStandardOutput());
    finished.err = QString::fromUtf8(program.readAllStandardError());
    return finished;
}

QProcessEnvironment WithDisplay() {
    QProcessEnvironment environment;
    environment.insert("PATH", "/usr/bin:/bin");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment;
    environment.insert("PATH", "/usr/bin:/bin");
    return environment;
}

TEST(HostprobeProgram, RefusesWhatItDoesNotKnowWithOrWithoutADisplay) {
    struct Case {
        QStringList arguments;
        QString error; // the first line on standard error
    };
    const Case cases[] = {
        {{"--frobnicate"}, "hostprobe: unknown option '--frobnicate'"},
        {{"-platform", "offscreen", "-x"}, "hostprobe: unknown option '-x'"},
        {{"example.com"}, "hostprobe: unexpected argument 'example.com'"},
    };
    for (const auto& [where, environment] :
         {std::pair{"with a display", WithDisplay()}, {"without a display", WithoutDisplay()}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(where + (" " + c.arguments.join(' ').toStdString()));
            const Finished finished = RunHostprobe(c.arguments, environment);
            EXPECT_EQ(finished.status, 2);
            EXPECT_EQ(finished.out, "");
            EXPECT_EQ(finished.err.section('\n', 0, 0), c.error);
        }
    }
}

} // namespace
