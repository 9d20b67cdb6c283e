/*
 * Lays out and paints the exported image from top to bottom: title, chart, column titles, a grey
 * rule, then the rows. All sizes are measured first, because the image must be created at its
 * final size before a painter can open on it. ColumnWidths and PaintRow share the padding and
 * swatch constants, and the same widths serve the titles and the rows, which keeps the columns in
 * line.
 */
#include "pingtool/graph_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace pingtool {
namespace {

constexpr int kMargin = 12;
constexpr int kCellPadding = 8;
constexpr int kSwatch = 10;

// A column is as wide as its widest text plus padding on both sides. Titles are measured in bold,
// as they are painted, and cells in the plain font. Cells beyond the last title get no width, and
// PaintRow leaves them out as well.
std::vector<int> ColumnWidths(const PictureTable& table, const QFontMetrics& metrics,
                              const QFontMetrics& titleMetrics) {
    std::vector<int> widths;
    for (const QString& title : table.titles)
        widths.push_back(titleMetrics.horizontalAdvance(title) + 2 * kCellPadding);
    for (const QStringList& row : table.rows)
        for (qsizetype c = 0; c < row.size() && c < static_cast<qsizetype>(widths.size()); ++c)
            widths[static_cast<size_t>(c)] =
                std::max(widths[static_cast<size_t>(c)],
                         metrics.horizontalAdvance(row[c]) + 2 * kCellPadding);
    // Room for the swatch and its gap, 10 + 4 = 14 pixels, the same amount by which PaintRow moves
    // the first cell's text to the right.
    if (!widths.empty())
        widths[0] += kSwatch + kCellPadding / 2;
    return widths;
}

// Paints one row whose top is at y, in the painter's current font and pen. A null swatch, as for
// the titles, leaves the first text at the plain padding; a row with fewer cells than columns ends
// early.
void PaintRow(QPainter& painter, const QStringList& cells, const std::vector<int>& widths, int y,
              int height, const QColor* swatch) {
    int x = kMargin;
    for (size_t c = 0; c < widths.size() && c < static_cast<size_t>(cells.size()); ++c) {
        QRect cell(x + kCellPadding, y, widths[c] - 2 * kCellPadding, height);
        if (c == 0 && swatch) {
            painter.fillRect(QRect(cell.left(), y + (height - kSwatch) / 2, kSwatch, kSwatch),
                             *swatch);
            cell.setLeft(cell.left() + kSwatch + kCellPadding / 2);
        }
        // The first two columns are text and the rest numbers, which line up at the right.
        const auto align = c < 2 ? Qt::AlignLeft : Qt::AlignRight;
        painter.drawText(cell, align | Qt::AlignVCenter, cells[static_cast<qsizetype>(c)]);
        x += widths[c];
    }
}

} // namespace

QImage ResultsPicture(const QString& title, const QImage& chart, const PictureTable& table) {
    QFont font;
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(font), boldMetrics(bold);
    const std::vector<int> widths = ColumnWidths(table, metrics, boldMetrics);
    int tableWidth = 0;
    for (int w : widths)
        tableWidth += w;
    const int rowHeight = metrics.height() + 6;
    // Includes the gap between the title and the chart.
    const int titleHeight = boldMetrics.height() + kMargin;
    // One row more than the data, for the column titles.
    const int tableHeight = rowHeight * static_cast<int>(table.rows.size() + 1);
    // The widest of the three parts decides: a chart of 800, a table of 900 and a title of 300
    // pixels give 900 + 24 = 924.
    const int width =
        std::max({chart.width(), tableWidth, boldMetrics.horizontalAdvance(title)}) + 2 * kMargin;
    const int height = kMargin + titleHeight + chart.height() + kMargin + tableHeight + kMargin;

    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setFont(bold);
    painter.drawText(QRect(kMargin, kMargin, width - 2 * kMargin, boldMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    int y = kMargin + titleHeight;
    painter.drawImage(kMargin, y, chart);
    y += chart.height() + kMargin;
    PaintRow(painter, table.titles, widths, y, rowHeight, nullptr);
    painter.setFont(font);
    painter.setPen(QColor(200, 200, 200));
    painter.drawLine(kMargin, y + rowHeight - 1, kMargin + tableWidth, y + rowHeight - 1);
    painter.setPen(Qt::black);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        // y still stands at the row above, at first that of the titles, so it moves down before
        // painting.
        y += rowHeight;
        // A row without a colour of its own is painted without a swatch.
        const QColor* swatch = r < table.colours.size() ? &table.colours[r] : nullptr;
        PaintRow(painter, table.rows[r], widths, y, rowHeight, swatch);
    }
    return picture;
}

} // namespace pingtool
