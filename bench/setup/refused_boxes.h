#pragma once

#include "platform/forms/dialogs.h"

#include <string>

namespace setup_bench {

// Stands in for the message boxes while a benchmark runs: a run that asks anything has gone
// wrong, so each box is answered at once the way that stops the work (No, Ok or Abort) and
// its text kept for the failure report, where a real box would wait for a user who never
// comes.
class RefusedBoxes : public plat::DialogBackend {
public:
    RefusedBoxes();
    ~RefusedBoxes() override;
    RefusedBoxes(const RefusedBoxes&) = delete;
    RefusedBoxes& operator=(const RefusedBoxes&) = delete;

    plat::ModalResult Show(const plat::MessageBoxRequest& request) override;

    // The texts of the boxes shown so far, one a line; empty when none was.
    const std::string& Shown() const { return shown_; }

private:
    plat::DialogBackend* previous_;
    std::string shown_;
};

} // namespace setup_bench
