#include "platform/forms/memo.h"

#include "platform/forms/qtext.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace plat {

Memo::Memo(QWidget* parent, int maxLines) : QPlainTextEdit(parent), maxLines_(maxLines) {
    setUndoRedoEnabled(false);
}

// Lines leave from the top a tenth of the box at a time: taking one line per line added
// lays the box out anew on every line.
void Memo::DropOldestLines() {
    const int lines = document()->blockCount();
    if (lines <= maxLines_)
        return;
    QTextCursor top(document());
    top.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor,
                     lines - (maxLines_ - maxLines_ / 10));
    top.removeSelectedText();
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
        DropOldestLines();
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
