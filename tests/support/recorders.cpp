#include "tests/support/recorders.h"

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
    expected_.push_back({type, std::move(text), true, answer, {}});
    return *this;
}

DialogRecorder& DialogRecorder::ExpectContaining(plat::MsgDlgType type, std::string fragment,
                                                 plat::ModalResult answer) {
    expected_.push_back({type, std::move(fragment), false, answer, {}});
    return *this;
}

DialogRecorder& DialogRecorder::During(std::function<void()> action) {
    if (expected_.empty())
        ADD_FAILURE() << "During() needs an expectation before it";
    else
        expected_.back().during = std::move(action);
    return *this;
}

plat::ModalResult DialogRecorder::Show(const plat::MessageBoxRequest& request) {
    shown_.push_back(request);
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected box: " << plat::ToString(request.type) << " \"" << request.text
                      << "\"";
        return plat::ModalResult::None;
    }
    Expectation next = std::move(expected_.front());
    expected_.pop_front();
    EXPECT_EQ(plat::ToString(next.type), std::string(plat::ToString(request.type)))
        << "box \"" << request.text << "\"";
    if (next.wholeText)
        EXPECT_EQ(next.text, request.text);
    else
        EXPECT_NE(request.text.find(next.text), std::string::npos)
            << "box \"" << request.text << "\" lacks \"" << next.text << "\"";
    if (next.during)
        next.during();
    return next.answer;
}

BeepRecorder::BeepRecorder() : previous_(plat::SetBeepBackend(this)) {}

BeepRecorder::~BeepRecorder() {
    plat::SetBeepBackend(previous_);
}

} // namespace testing_support
