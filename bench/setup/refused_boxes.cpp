/*
 * Takes over message boxes by making itself the dialog backend for its lifetime.
 */
#include "bench/setup/refused_boxes.h"

namespace setup_bench {

RefusedBoxes::RefusedBoxes() : previous_(plat::SetDialogBackend(this)) {}

// Puts back the backend found at construction, so objects with overlapping lifetimes must end in
// reverse order of their making.
RefusedBoxes::~RefusedBoxes() {
    plat::SetDialogBackend(previous_);
}

plat::ModalResult RefusedBoxes::Show(const plat::MessageBoxRequest& request) {
    shown_ += std::string(plat::ToString(request.type)) + " box: " + request.text + "\n";
    switch (request.buttons) {
    case plat::MsgDlgButtons::YesNo:
        return plat::ModalResult::No;
    case plat::MsgDlgButtons::AbortIgnore:
        return plat::ModalResult::Abort;
    case plat::MsgDlgButtons::Ok:
        break;
    }
    return plat::ModalResult::Ok;
}

} // namespace setup_bench
