/*
 * Sends each beep to whichever backend is installed at that moment; the default one rings the
 * application bell through Qt and ignores the sound type.
 */
#include "platform/forms/beep.h"

#include "platform/base/backend_slot.h"

#include <QApplication>

namespace plat {
namespace {

class BellBackend : public BeepBackend {
public:
    void Beep(unsigned) override { QApplication::beep(); }
};

BellBackend bell;
BackendSlot<BeepBackend> backends(bell);

} // namespace

BeepBackend* SetBeepBackend(BeepBackend* backend) {
    return backends.Set(backend);
}

void MessageBeep(unsigned soundType) {
    backends.Current().Beep(soundType);
}

} // namespace plat
