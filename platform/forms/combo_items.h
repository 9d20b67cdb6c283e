#pragma once

#include <string>
#include <vector>

class QComboBox;

// A combo box's items that carry the bytes they show, so that two items that look alike
// ("café" in UTF-8 and in Windows-1252) each give back their own, however many there are.
namespace plat {

void AddItem(QComboBox* combo, const std::string& bytes);
std::string ItemBytes(const QComboBox* combo, int index);

// The bytes of the box's text: the current item's own while the box shows that item, those
// SetItems kept for a text no item carries any more, and otherwise the text the user
// typed, as UTF-8.
std::string TextBytes(const QComboBox* combo);

// Makes the items exactly `items`, keeping those that already stand where they belong, and
// leaves the box's text, and the bytes it stands for, as they were.
void SetItems(QComboBox* combo, const std::vector<std::string>& items);

} // namespace plat
