#pragma once

#include <QString>
#include <string>

class QLabel;
class QWidget;

// Our texts are 8-bit strings, as they were read from files, typed or built; widgets speak
// QString. These are the only crossings between them.
namespace plat {

// How a text is shown: as UTF-8 where its bytes are valid UTF-8, and every other byte as
// its Windows-1252 character, the code page such files come from.
QString ToQ(const std::string& text);

// The bytes a shown text stands for: exactly those that came in through ToQ, whichever way
// they were shown; a text ToQ never produced (typed by the user, say) as UTF-8.
std::string FromQ(const QString& text);

// A text that may come from a user, a file or a path, shown as plain text, never as markup.
void SetPlainText(QLabel* label, const std::string& text);
void SetPlainToolTip(QWidget* widget, const std::string& text);

} // namespace plat
