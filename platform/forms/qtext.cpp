#include "platform/forms/qtext.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <array>

namespace plat {
namespace {

// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves unassigned keep
// their C1 control characters, as the platform's own conversion does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Windows1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
size_t Utf8SequenceAt(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else
        return 0;
    if (at + length > text.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

bool IsUtf8(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceAt(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

QString Utf8(const std::string& text, size_t at, size_t length) {
    return QString::fromUtf8(text.data() + at, static_cast<qsizetype>(length));
}

// Valid sequences as UTF-8, every other byte as its Windows-1252 character.
QString Mixed(const std::string& text) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (size_t at = 0; at < text.size();) {
        if (const size_t length = Utf8SequenceAt(text, at)) {
            shown += Utf8(text, at, length);
            at += length;
        } else {
            shown += QChar(Windows1252(static_cast<unsigned char>(text[at])));
            ++at;
        }
    }
    return shown;
}

// Where a widget keeps the bytes of the text it was given.
constexpr char kBytesProperty[] = "platBytes";

void Carry(QObject* widget, const std::string& bytes) {
    widget->setProperty(kBytesProperty, QByteArray(bytes.data(), qsizetype(bytes.size())));
}

std::string Carried(const QObject* widget, const QString& shown) {
    const QByteArray bytes = widget->property(kBytesProperty).toByteArray();
    const std::string carried(bytes.constData(), size_t(bytes.size()));
    return ToQ(carried) == shown ? carried : FromQ(shown);
}

} // namespace

QString ToQ(const std::string& text) {
    if (IsUtf8(text))
        return Utf8(text, 0, text.size());
    return Mixed(text);
}

std::string FromQ(const QString& text) {
    return text.toUtf8().toStdString();
}

void SetPlainText(QLabel* label, const std::string& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQ(text));
    Carry(label, text);
}

std::string PlainText(const QLabel* label) {
    return Carried(label, label->text());
}

void SetEditText(QLineEdit* edit, const std::string& text) {
    edit->setText(ToQ(text));
    Carry(edit, text);
}

std::string EditText(const QLineEdit* edit) {
    return Carried(edit, edit->text());
}

void SetPlainToolTip(QWidget* widget, const std::string& text) {
    // A tool tip has no format of its own: it is read as markup whenever it looks like
    // some, so the plain text is spelled out as markup that shows it unchanged.
    widget->setToolTip(text.empty() ? QString()
                                    : Qt::convertFromPlainText(ToQ(text), Qt::WhiteSpaceNoWrap));
}

} // namespace plat
