#include "platform/forms/qtext.h"

#include "platform/base/shown_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

namespace plat {
namespace {

// Where a widget keeps the bytes of the text it was given.
constexpr char kBytesProperty[] = "platBytes";

void Carry(QObject* widget, const std::string& bytes) {
    widget->setProperty(kBytesProperty, QByteArray(bytes.data(), qsizetype(bytes.size())));
}

std::string Carried(const QObject* widget, const QString& shown) {
    const QByteArray bytes = widget->property(kBytesProperty).toByteArray();
    const std::string carried(bytes.constData(), size_t(bytes.size()));
    return ToQ(carried) == shown ? carried : FromQ(shown);
}

} // namespace

QString ToQ(const std::string& text) {
    return QString::fromStdString(IsUtf8(text) ? text : ShownAsUtf8(text));
}

std::string FromQ(const QString& text) {
    return text.toUtf8().toStdString();
}

void SetPlainText(QLabel* label, const std::string& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQ(text));
    Carry(label, text);
}

std::string PlainText(const QLabel* label) {
    return Carried(label, label->text());
}

void SetEditText(QLineEdit* edit, const std::string& text) {
    edit->setText(ToQ(text));
    Carry(edit, text);
}

std::string EditText(const QLineEdit* edit) {
    return Carried(edit, edit->text());
}

void SetPlainToolTip(QWidget* widget, const std::string& text) {
    // A tool tip has no format of its own: it is read as markup whenever it looks like
    // some, so the plain text is spelled out as markup that shows it unchanged. Qt lays
    // markup out in a tip with word wrap at a width of its own choosing, which breaks a
    // path at every separator: a preformatted paragraph keeps the text's own lines.
    widget->setToolTip(text.empty() ? QString()
                                    : QStringLiteral("<p style='white-space:pre'>") +
                                          ToQ(text).toHtmlEscaped() + QStringLiteral("</p>"));
}

} // namespace plat
