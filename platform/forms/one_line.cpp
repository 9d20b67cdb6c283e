#include "platform/forms/one_line.h"

#include <QLineEdit>
#include <algorithm>

namespace plat {
namespace {

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool IsControl(QChar c) {
    return c.unicode() < 32;
}

// The box held one line before the change, so a line break came with the text just
// inserted, which ends at the cursor: the break and what follows it up to the cursor go,
// and the text after the cursor stays.
void KeepFirstLine(QString& text, int& position) {
    const auto lineBreak = std::find_if(text.cbegin(), text.cend(), IsLineBreak) - text.cbegin();
    if (lineBreak == text.size())
        return;
    const qsizetype resume = position > lineBreak ? position : text.size();
    text.remove(lineBreak, resume - lineBreak);
    position = static_cast<int>(lineBreak);
}

void DropControls(QString& text, int& position) {
    const auto before = std::count_if(text.cbegin(), text.cbegin() + position, IsControl);
    text.removeIf(IsControl);
    position -= static_cast<int>(before);
}

} // namespace

QValidator::State OneLineValidator::validate(QString& text, int& position) const {
    KeepFirstLine(text, position);
    DropControls(text, position);
    return Acceptable;
}

void KeepToOneLine(QLineEdit* edit) {
    edit->setValidator(new OneLineValidator(edit));
}

} // namespace plat
