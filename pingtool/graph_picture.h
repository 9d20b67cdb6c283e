#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace pingtool {

// The statistics as the picture shows them: column titles, and the rows with the colour of
// each row's address.
struct PictureTable {
    QStringList titles;
    std::vector<QStringList> rows;
    std::vector<QColor> colours;
};

// The exported picture: `title` above `chart`, the table below, on white, so that the picture
// says what was measured, when, and how it went.
QImage ResultsPicture(const QString& title, const QImage& chart, const PictureTable& table);

} // namespace pingtool
