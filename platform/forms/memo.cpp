#include "platform/forms/memo.h"

#include "platform/forms/qtext.h"

#include <QScrollBar>

namespace plat {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setUndoRedoEnabled(false);
    setMaximumBlockCount(kMaxLines);
}

void Memo::AddLine(const std::string& line) {
    if (hasNoLines_) {
        setPlainText(ToQ(line));
        hasNoLines_ = false;
    } else if (document()->isEmpty()) {
        // The one empty line of a new box stays in front of the first line added.
        setPlainText(QLatin1Char('\n') + ToQ(line));
    } else {
        appendPlainText(ToQ(line));
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void Memo::ClearLines() {
    clear();
    hasNoLines_ = true;
}

std::vector<std::string> Memo::Lines() const {
    if (hasNoLines_)
        return {};
    std::vector<std::string> lines;
    for (const QString& line : toPlainText().split(QLatin1Char('\n')))
        lines.push_back(FromQ(line));
    return lines;
}

} // namespace plat
