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

// Every echo of every run ends here, whether or not the graph window is open.
void TPingTstForm::FeedResult(bool replied) {
    Results.Add({ResultClock::now(), runHost_, Ping1->ResolvedAddress(), replied,
                 replied ? kReplyStatus : Ping1->ErrorText(), replied ? Ping1->RoundTripUs() : 0});
}

} // namespace pingtool
