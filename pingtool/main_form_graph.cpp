#include "pingtool/graph_form.h"
#include "pingtool/main_form.h"

namespace pingtool {

// The graph window stands in front of this one and lives with it; closing it only hides it.
void TPingTstForm::Graph1Click() {
    if (!GraphForm)
        GraphForm = new TGraphForm(Results, this);
    GraphForm->show();
    GraphForm->raise();
    GraphForm->activateWindow();
}

} // namespace pingtool
