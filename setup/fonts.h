#pragma once

#include <QFont>

namespace setup {

enum class FontStyle { Regular, BoldItalic };

// Fonts of the installer's windows, sized by character height in pixels.
inline QFont SansSerif(int pixels) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    return font;
}

inline QFont TimesNewRoman(int pixels, FontStyle style = FontStyle::Regular) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixels);
    font.setBold(style == FontStyle::BoldItalic);
    font.setItalic(style == FontStyle::BoldItalic);
    return font;
}

} // namespace setup
