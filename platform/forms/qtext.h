#pragma once

#include <QString>
#include <string>

// Our texts are 8-bit strings in the locale's code page; widgets speak QString. These two
// are the only crossing between them.
namespace plat {

inline QString ToQ(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQ(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

} // namespace plat
