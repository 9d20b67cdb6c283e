/*
 * Answers message boxes from a script and records beeps. Each recorder installs itself as the
 * backend when built and puts the former one back when destroyed, so nested recorders must end in
 * reverse order. Expectations form a queue: During and OpenUntil amend the one added last, while
 * Show uses up the first. Those left over are reported as failures by the destructor.
 */
#include "tests/support/recorders.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace testing_support {

DialogRecorder::DialogRecorder() : previous_(plat::SetDialogBackend(this)) {}

DialogRecorder::~DialogRecorder() {
    plat::SetDialogBackend(previous_);
    for (const auto& e : expected_)
        ADD_FAILURE() << "expected box never shown: " << plat::ToString(e.type) << " \"" << e.text
                      << "\"";
}

DialogRecorder& DialogRecorder::Expect(plat::MsgDlgType type, std::string text,
                                       plat::ModalResult answer) {
    expected_.push_back({type, std::move(text), true, answer, {}, {}});
    return *this;
}

DialogRecorder& DialogRecorder::ExpectContaining(plat::MsgDlgType type, std::string fragment,
                                                 plat::ModalResult answer) {
    expected_.push_back({type, std::move(fragment), false, answer, {}, {}});
    return *this;
}

DialogRecorder& DialogRecorder::During(std::function<void()> action) {
    if (expected_.empty())
        ADD_FAILURE() << "During() needs an expectation before it";
    else
        expected_.back().during = std::move(action);
    return *this;
}

DialogRecorder& DialogRecorder::OpenUntil(std::function<bool()> done) {
    if (expected_.empty())
        ADD_FAILURE() << "OpenUntil() needs an expectation before it";
    else
        expected_.back().openUntil = std::move(done);
    return *this;
}

namespace {

// Polls `done` from a timer inside the loop, so the condition can depend on other events handled
// meanwhile. Running out of time also just quits the loop, so the box still gets its answer.
void RunModalLoop(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        ADD_FAILURE() << "box kept open for ten seconds without its condition";
        loop.quit();
    });
    limit.start(10000);
    loop.exec();
}

} // namespace

plat::ModalResult DialogRecorder::Show(const plat::MessageBoxRequest& request) {
    shown_.push_back(request);
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected box: " << plat::ToString(request.type) << " \"" << request.text
                      << "\"";
        return plat::ModalResult::None;
    }
    // Taken off the queue before its actions run, because a box opened by them calls Show again.
    // With A and B queued, a box shown during A is matched against B.
    Expectation next = std::move(expected_.front());
    expected_.pop_front();
    // A mismatch is recorded without stopping: the expectation is used up and its answer still
    // returned.
    EXPECT_EQ(plat::ToString(next.type), std::string(plat::ToString(request.type)))
        << "box \"" << request.text << "\"";
    if (next.wholeText)
        EXPECT_EQ(next.text, request.text);
    else
        EXPECT_NE(request.text.find(next.text), std::string::npos)
            << "box \"" << request.text << "\" lacks \"" << next.text << "\"";
    // Runs before the wait, so it can start what `openUntil` waits for.
    if (next.during)
        next.during();
    if (next.openUntil)
        RunModalLoop(next.openUntil);
    return next.answer;
}

BeepRecorder::BeepRecorder() : previous_(plat::SetBeepBackend(this)) {}

BeepRecorder::~BeepRecorder() {
    plat::SetBeepBackend(previous_);
}

} // namespace testing_support
