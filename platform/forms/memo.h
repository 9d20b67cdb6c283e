#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace plat {

// A multi-line text box seen as a list of lines, made for appending: it keeps no undo
// history, and it holds at most the last `maxLines` lines (`kMaxLines` unless its maker
// says otherwise), older lines leaving from the top, so that a long run cannot take the
// machine's memory. An emptied box holds no lines, while a new one holds one empty line, so
// the first line added to a new box comes second.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 100000;

    explicit Memo(QWidget* parent = nullptr, int maxLines = kMaxLines);

    void AddLine(const std::string& line);
    void ClearLines();
    std::vector<std::string> Lines() const;

private:
    void DropOldestLines();

    const int maxLines_;
    bool hasNoLines_ = false;
};

} // namespace plat
