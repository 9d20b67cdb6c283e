#pragma once

namespace plat {

// Where a service of the platform is sent (the message boxes, the beep, a file chooser): to
// the standard back-end the program uses on a desktop, or to one put in its place, which
// tests use to record and answer and the console program uses to write to a terminal.
template <class Backend> class BackendSlot {
public:
    explicit BackendSlot(Backend& standard) : standard_(standard), current_(&standard) {}
    BackendSlot(const BackendSlot&) = delete;
    BackendSlot& operator=(const BackendSlot&) = delete;

    // Puts `backend` (not owned) in place and returns the one it replaces, nullptr for the
    // standard one; nullptr puts the standard one back. Handing the result back to Set
    // restores what was there before.
    Backend* Set(Backend* backend) {
        Backend* previous = current_ == &standard_ ? nullptr : current_;
        current_ = backend ? backend : &standard_;
        return previous;
    }

    Backend& Current() const { return *current_; }

private:
    Backend& standard_;
    Backend* current_;
};

} // namespace plat
