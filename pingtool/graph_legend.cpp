/*
 * Keeps one checkable row per address and remembers the unchecked ones by address text, not by
 * row, so that a hidden address stays hidden when the list is filled again and its row moves. A
 * tick by the user reaches ItemChanged through itemChanged; it updates the hidden set first and
 * calls OnChange after, so that a handler asking Shows gets the new answer.
 */
#include "pingtool/graph_legend.h"

#include "pingtool/graph_palette.h"
#include "platform/forms/connect.h"
#include "platform/forms/qtext.h"

#include <QPixmap>
#include <QSignalBlocker>

namespace pingtool {
namespace {

QIcon Swatch(size_t index) {
    const Rgb rgb = AddressColour(index);
    QPixmap pixmap(12, 12);
    pixmap.fill(QColor(rgb.red, rgb.green, rgb.blue));
    return QIcon(pixmap);
}

} // namespace

GraphLegend::GraphLegend(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    plat::Connect(this, &QListWidget::itemChanged, this,
                  [this](QListWidgetItem* item) { ItemChanged(item); });
}

void GraphLegend::SetAddresses(const std::vector<std::string>& addresses) {
    // Setting a text or a check state emits itemChanged too. Without the blocker, a reused
    // unchecked row would hide the new address as soon as it got its text, before its own check
    // state was set.
    QSignalBlocker quiet(this);
    while (count() > static_cast<int>(addresses.size()))
        delete takeItem(count() - 1);
    for (size_t i = 0; i < addresses.size(); ++i) {
        const int row = static_cast<int>(i);
        QListWidgetItem* entry = item(row);
        if (!entry) {
            // The swatch depends on the row alone, so a reused row keeps the right one.
            entry = new QListWidgetItem(Swatch(i), QString(), this);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        }
        entry->setText(plat::ToQ(addresses[i]));
        entry->setCheckState(Shows(addresses[i]) ? Qt::Checked : Qt::Unchecked);
    }
}

void GraphLegend::ItemChanged(QListWidgetItem* entry) {
    const std::string address = plat::FromQ(entry->text());
    if (entry->checkState() == Qt::Checked)
        hidden_.erase(address);
    else
        hidden_.insert(address);
    if (OnChange)
        OnChange();
}

} // namespace pingtool
