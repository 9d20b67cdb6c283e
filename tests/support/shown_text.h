#pragma once

#include <string>

class QWidget;

namespace testing_support {

// The text a widget's tool tip shows, as Qt renders it: markup when it looks like markup,
// the text itself otherwise.
std::string ToolTipAsShown(const QWidget* widget);

} // namespace testing_support
