#pragma once

namespace plat {

// Where the system beep goes. The default rings the display's bell; tests count.
class BeepBackend {
public:
    virtual ~BeepBackend() = default;
    virtual void Beep(unsigned soundType) = 0;
};

// Installs `backend` (not owned) and returns the previous one; nullptr restores the bell.
BeepBackend* SetBeepBackend(BeepBackend* backend);

// Sounds the system beep of the given type (0 is the default sound).
void MessageBeep(unsigned soundType);

} // namespace plat
