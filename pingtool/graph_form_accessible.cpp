/*
 * Gives four controls of the graph window an accessible name through the form's public pointers,
 * so it must run after the form has created those controls.
 */
#include "pingtool/graph_form_accessible.h"

#include "pingtool/graph_form.h"
#include "pingtool/graph_legend.h"
#include "pingtool/timed_chart_view.h"

#include <QScrollBar>
#include <QTableWidget>

namespace pingtool {

void NameGraphFormControls(TGraphForm& form) {
    form.ChartView->setAccessibleName(QStringLiteral("Graph"));
    form.Legend->setAccessibleName(QStringLiteral("Legend"));
    form.TimeScroll->setAccessibleName(QStringLiteral("Time"));
    form.StatisticsTable->setAccessibleName(QStringLiteral("Statistics"));
}

} // namespace pingtool
