#pragma once

#include <QString>
#include <string>

class QLabel;
class QLineEdit;
class QWidget;

// Our texts are 8-bit strings, as they were read from files, typed or built; widgets speak
// QString. These are the only crossings between them.
//
// A shown text cannot tell which bytes it came from: "caf\xE9" in Windows-1252 and
// "caf\xC3\xA9" in UTF-8 both read "café". A text that must come back as the bytes it was
// given travels with them: in the widget that shows it (below), or in a combo box's item
// (combo_items.h).
namespace plat {

// How a text is shown: as UTF-8 where its bytes are valid UTF-8, and every other byte as
// its Windows-1252 character, the code page such files come from.
QString ToQ(const std::string& text);

// A text that came from the user or from Qt (typed, or a name Qt made), as UTF-8.
std::string FromQ(const QString& text);

// A text that may come from a user, a file or a path, shown as plain text, never as markup.
// The label keeps its bytes, and PlainText gives them back.
void SetPlainText(QLabel* label, const std::string& text);
std::string PlainText(const QLabel* label);

// Sets an edit box's text, kept with its bytes: EditText gives them back while the box
// shows that text, and what the user typed in its place as UTF-8.
void SetEditText(QLineEdit* edit, const std::string& text);
std::string EditText(const QLineEdit* edit);

void SetPlainToolTip(QWidget* widget, const std::string& text);

} // namespace plat
