#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace plat {

// A multi-line text box seen as a list of lines. An emptied box holds no lines, while a
// new one holds one empty line, so the first line added to a new box comes second.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    void AddLine(const std::string& line);
    void ClearLines();
    std::vector<std::string> Lines() const;

private:
    bool hasNoLines_ = false;
};

} // namespace plat
