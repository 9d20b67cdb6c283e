#include "platform/forms/beep.h"

#include <QApplication>

namespace plat {
namespace {

class BellBackend : public BeepBackend {
public:
    void Beep(unsigned) override { QApplication::beep(); }
};

BellBackend bell;
BeepBackend* currentBackend = &bell;

} // namespace

BeepBackend* SetBeepBackend(BeepBackend* backend) {
    BeepBackend* previous = currentBackend == &bell ? nullptr : currentBackend;
    currentBackend = backend ? backend : &bell;
    return previous;
}

void MessageBeep(unsigned soundType) {
    currentBackend->Beep(soundType);
}

} // namespace plat
