/*
 * Paints the traces and the loss rows in one graphics item on top of the chart. SetTracks stores
 * the data with the time span and the top round trip; paint then reads the chart's plot area anew
 * and Map turns times and round trips into pixels, so a resized chart needs no new tracks.
 * LossRowHeight is the one source of the row height for the bounding rectangle, the painting and,
 * through LossRowsHeight, for callers that reserve the margin.
 */
#include "pingtool/graph_plot_item.h"

#include "pingtool/graph_palette.h"

#include <QChart>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace pingtool {
namespace {

constexpr int kLossRowsMost = 80;
constexpr int kLossRowTallest = 6;
constexpr int kLossRowLowest = 2;
constexpr int kLabelWidth = 60;

// Shares 80 pixels among the rows within limits of 2 and 6: 10 rows get 6 each, 20 get 4, and 50
// get 2, so many rows together take more than 80. Limiting the divisor to 80 also keeps the cast
// to int in range.
int LossRowHeight(size_t rows) {
    if (rows == 0)
        return 0;
    return std::clamp(kLossRowsMost / static_cast<int>(std::min<size_t>(rows, kLossRowsMost)),
                      kLossRowLowest, kLossRowTallest);
}

} // namespace

GraphPlotItem::GraphPlotItem(QChart* chart) : QGraphicsItem(chart), chart_(chart) {
    setZValue(10);
}

int GraphPlotItem::LossRowsHeight(size_t rows) {
    return LossRowHeight(rows) * static_cast<int>(rows);
}

void GraphPlotItem::SetTracks(std::vector<Track> tracks, double fromMs, double toMs, double topMs) {
    // Has to come before tracks_ changes, because boundingRect depends on the number of tracks and
    // the scene must learn of the old area first.
    prepareGeometryChange();
    tracks_ = std::move(tracks);
    fromMs_ = fromMs;
    // At least one millisecond of span and of height, so that Map never divides by zero.
    toMs_ = std::max(toMs, fromMs + 1);
    topMs_ = std::max(topMs, 1.0);
    update();
}

QRectF GraphPlotItem::boundingRect() const {
    const QRectF plot = chart_->plotArea();
    // Covers the label at the left and the loss rows above the plot; the 2 pixels around leave
    // room for dots and bars centred on the edge.
    return plot.adjusted(-kLabelWidth - 2, -LossRowsHeight(tracks_.size()) - 2, 2, 2);
}

// With the plot's left edge at 100, a width of 500 and a span of 10000 ms, a point 2500 ms after
// the start lands at x 225. Round trips above the top are drawn on the top edge; x has no such
// limit and is left to the clip in paint.
QPointF GraphPlotItem::Map(const GraphPoint& point, const QRectF& plot) const {
    const double x = plot.left() + (point.timeMs - fromMs_) / (toMs_ - fromMs_) * plot.width();
    const double y = plot.bottom() - std::min(point.roundTripMs / topMs_, 1.0) * plot.height();
    return {x, y};
}

void GraphPlotItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF plot = chart_->plotArea();
    painter->save();
    painter->setClipRect(boundingRect());
    for (const Track& track : tracks_) {
        QPen pen(track.colour, 1.5);
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        for (const auto& piece : track.trace.pieces) {
            if (piece.size() == 1) {
                // A reply alone between losses or holes: a dot, as a line would have none.
                painter->fillRect(QRectF(Map(piece[0], plot) - QPointF(1.5, 1.5), QSizeF(3, 3)),
                                  track.colour);
                continue;
            }
            QPainterPath path(Map(piece[0], plot));
            for (size_t i = 1; i < piece.size(); ++i)
                path.lineTo(Map(piece[i], plot));
            painter->drawPath(path);
        }
    }
    PaintLosses(painter, plot);
    painter->restore();
}

// Each loss is a bar two pixels wide on its address's row, with "Lost" left of the rows.
void GraphPlotItem::PaintLosses(QPainter* painter, const QRectF& plot) const {
    // Without tracks there are no rows, and the label is left out with them.
    const int rowHeight = LossRowHeight(tracks_.size());
    if (rowHeight == 0)
        return;
    const int height = LossRowsHeight(tracks_.size());
    const double top = plot.top() - height;
    const Rgb loss = kLossColour;
    painter->setPen(QColor(loss.red, loss.green, loss.blue));
    painter->drawText(QRectF(plot.left() - kLabelWidth, top, kLabelWidth - 6, height),
                      Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Lost"));
    painter->setPen(Qt::NoPen);
    for (size_t row = 0; row < tracks_.size(); ++row) {
        const double y = top + static_cast<double>(row) * rowHeight;
        for (double timeMs : tracks_[row].trace.lossTimesMs) {
            // Just the x of Map is used; the round trip of 0 is a filler, as a loss has none.
            const double x = Map({timeMs, 0}, plot).x();
            painter->fillRect(QRectF(x - 1, y, 2, rowHeight), tracks_[row].colour);
        }
    }
}

} // namespace pingtool
