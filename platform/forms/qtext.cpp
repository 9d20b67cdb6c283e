#include "platform/forms/qtext.h"

#include "platform/base/shown_text.h"

#include <QHash>
#include <QLabel>
#include <QTextDocument>
#include <deque>
#include <mutex>

namespace plat {
namespace {

// The texts that were not valid UTF-8, by how they were shown, so that they go back to the
// bytes they came from. A shown text is not enough to tell: "caf\xE9" in Windows-1252 and
// "caf\xC3\xA9" in UTF-8 both read "café". Bounded: the oldest are forgotten first.
class ShownTexts {
public:
    void Remember(const QString& shown, const std::string& bytes) {
        std::lock_guard lock(mutex_);
        if (bytesOf_.contains(shown))
            return;
        bytesOf_.insert(shown, bytes);
        order_.push_back(shown);
        if (order_.size() > kLimit) {
            bytesOf_.remove(order_.front());
            order_.pop_front();
        }
    }

    bool Find(const QString& shown, std::string& bytes) const {
        std::lock_guard lock(mutex_);
        const auto found = bytesOf_.constFind(shown);
        if (found == bytesOf_.constEnd())
            return false;
        bytes = *found;
        return true;
    }

private:
    static constexpr size_t kLimit = 200'000;
    mutable std::mutex mutex_;
    QHash<QString, std::string> bytesOf_;
    std::deque<QString> order_;
};

ShownTexts& Shown() {
    static auto* texts = new ShownTexts;
    return *texts;
}

} // namespace

QString ToQ(const std::string& text) {
    if (IsUtf8(text))
        return QString::fromStdString(text);
    QString shown = QString::fromStdString(ShownAsUtf8(text));
    Shown().Remember(shown, text);
    return shown;
}

std::string FromQ(const QString& text) {
    std::string bytes;
    if (Shown().Find(text, bytes))
        return bytes;
    return text.toUtf8().toStdString();
}

void SetPlainText(QLabel* label, const std::string& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQ(text));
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
