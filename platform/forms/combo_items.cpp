/*
 * Keeps each item's raw bytes in its user data beside the decoded text, since decoding can make
 * different bytes look alike. SetItems notes the shown text and its bytes before it touches the
 * list, and ShowText puts both back once the items are changed.
 */
#include "platform/forms/combo_items.h"

#include "platform/forms/qtext.h"

#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>

namespace plat {
namespace {

constexpr int kBytesRole = Qt::UserRole;

// The box's text back as it was: on the item that carries its bytes when there is one,
// else as a text of its own that keeps them.
void ShowText(QComboBox* combo, const QString& text, const std::string& bytes) {
    if (combo->currentText() == text && TextBytes(combo) == bytes)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text && ItemBytes(combo, i) == bytes) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // Dropping the current item also changes the edit field's text, so the kept text must go in
    // afterwards.
    combo->setCurrentIndex(-1);
    if (QLineEdit* edit = combo->lineEdit())
        SetEditText(edit, bytes);
}

} // namespace

void AddItem(QComboBox* combo, const std::string& bytes) {
    combo->addItem(ToQ(bytes), QByteArray(bytes.data(), qsizetype(bytes.size())));
}

std::string ItemBytes(const QComboBox* combo, int index) {
    const QByteArray bytes = combo->itemData(index, kBytesRole).toByteArray();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string TextBytes(const QComboBox* combo) {
    const int current = combo->currentIndex();
    // An editable box can show typed text while an item is still current, so the item's bytes
    // count only when the texts match.
    if (current >= 0 && combo->itemText(current) == combo->currentText())
        return ItemBytes(combo, current);
    if (const QLineEdit* edit = combo->lineEdit())
        return EditText(edit);
    return FromQ(combo->currentText());
}

void SetItems(QComboBox* combo, const std::vector<std::string>& items) {
    const QString text = combo->currentText();
    const std::string bytes = TextBytes(combo);
    int kept = 0;
    // With a, b, c present and a, c, d wanted, only a is kept: c and b are removed, then c and d
    // added.
    while (kept < combo->count() && size_t(kept) < items.size() &&
           ItemBytes(combo, kept) == items[size_t(kept)])
        ++kept;
    while (combo->count() > kept)
        combo->removeItem(combo->count() - 1);
    for (size_t i = size_t(kept); i < items.size(); ++i)
        AddItem(combo, items[i]);
    ShowText(combo, text, bytes);
}

} // namespace plat
