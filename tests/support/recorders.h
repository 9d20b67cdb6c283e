#pragma once

#include "platform/forms/beep.h"
#include "platform/forms/dialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Stands in for the message boxes while it lives. Each box shown must match the next
// expectation, which supplies the answer; a box nobody expected fails the test.
class DialogRecorder : public plat::DialogBackend {
public:
    DialogRecorder();
    ~DialogRecorder() override;

    // The next box must be of `type` and show exactly `text`; it is answered `answer`.
    DialogRecorder& Expect(plat::MsgDlgType type, std::string text, plat::ModalResult answer);
    // The next box must be of `type` and its text contain `fragment`.
    DialogRecorder& ExpectContaining(plat::MsgDlgType type, std::string fragment,
                                     plat::ModalResult answer);
    // Runs `action` while the next box is open (for example, to press Cancel somewhere),
    // then answers it.
    DialogRecorder& During(std::function<void()> action);
    // Keeps the next box open in a real nested event loop, as a modal box is, until `done`
    // holds (checked as events come and go), then answers it. Fails after ten seconds.
    DialogRecorder& OpenUntil(std::function<bool()> done);

    plat::ModalResult Show(const plat::MessageBoxRequest& request) override;

    const std::vector<plat::MessageBoxRequest>& Shown() const { return shown_; }
    size_t Pending() const { return expected_.size(); }

private:
    struct Expectation {
        plat::MsgDlgType type;
        std::string text;
        bool wholeText;
        plat::ModalResult answer;
        std::function<void()> during;
        std::function<bool()> openUntil;
    };
    std::deque<Expectation> expected_;
    std::vector<plat::MessageBoxRequest> shown_;
    plat::DialogBackend* previous_;
};

// Counts beeps while it lives.
class BeepRecorder : public plat::BeepBackend {
public:
    BeepRecorder();
    ~BeepRecorder() override;
    void Beep(unsigned soundType) override { beeps_.push_back(soundType); }
    size_t Count() const { return beeps_.size(); }
    const std::vector<unsigned>& Beeps() const { return beeps_; }

private:
    std::vector<unsigned> beeps_;
    plat::BeepBackend* previous_;
};

} // namespace testing_support
