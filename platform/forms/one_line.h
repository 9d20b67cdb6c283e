#pragma once

#include <QValidator>

class QLineEdit;

namespace plat {

// Keeps an edit box to one line, as the platform's single-line edit boxes are: of a text
// that arrives with line breaks (a paste, a drop, a text set from code) only its first
// line is taken, and control characters (codes below 32) never are, however they come.
class OneLineValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& text, int& position) const override;
};

// Gives `edit` the one-line rule.
void KeepToOneLine(QLineEdit* edit);

} // namespace plat
