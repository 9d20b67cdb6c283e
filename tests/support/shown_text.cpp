/*
 * Tips Qt would take for rich text pass through a QTextDocument, which drops tags and decodes
 * entities; others return unchanged.
 */
#include "tests/support/shown_text.h"

#include "platform/forms/qtext.h"

#include <QTextDocument>
#include <QWidget>

namespace testing_support {

std::string ToolTipAsShown(const QWidget* widget) {
    const QString tip = widget->toolTip();
    if (!Qt::mightBeRichText(tip))
        return plat::FromQ(tip);
    QTextDocument shown;
    shown.setHtml(tip);
    return plat::FromQ(shown.toPlainText());
}

} // namespace testing_support
