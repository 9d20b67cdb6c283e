#pragma once

#include <QListWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pingtool {

// The chart's legend: every address in its colour, with a box that shows or hides its line
// and its losses; it scrolls where the addresses outgrow it.
class GraphLegend : public QListWidget {
    Q_OBJECT
public:
    explicit GraphLegend(QWidget* parent);

    // Lists `addresses` in the store's order, keeping which are hidden.
    void SetAddresses(const std::vector<std::string>& addresses);
    bool Shows(const std::string& address) const { return !hidden_.contains(address); }
    // Shows every address again, as after Clear.
    void ShowAll() { hidden_.clear(); }

    // Runs when the user shows or hides an address.
    std::function<void()> OnChange;

private:
    void ItemChanged(QListWidgetItem* item);

    std::set<std::string> hidden_;
};

} // namespace pingtool
