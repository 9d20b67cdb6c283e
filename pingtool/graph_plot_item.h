#pragma once

#include "pingtool/graph_trace.h"

#include <QColor>
#include <QGraphicsItem>
#include <vector>

class QChart;

namespace pingtool {

// Draws the addresses' traces over the chart's plot area, and their losses above it: one
// row per address shown, in its colour, so that the eye tells who lost what. The chart keeps
// room for the rows in its top margin.
class GraphPlotItem : public QGraphicsItem {
public:
    struct Track {
        AddressTrace trace;
        QColor colour;
    };

    explicit GraphPlotItem(QChart* chart);

    // The tracks to draw, the time span and the round trip of the plot's top edge.
    void SetTracks(std::vector<Track> tracks, double fromMs, double toMs, double topMs);
    const std::vector<Track>& Tracks() const { return tracks_; }
    // The height the loss rows of `rows` tracks take, in pixels.
    static int LossRowsHeight(size_t rows);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPointF Map(const GraphPoint& point, const QRectF& plot) const;
    void PaintLosses(QPainter* painter, const QRectF& plot) const;

    QChart* chart_;
    std::vector<Track> tracks_;
    double fromMs_ = 0;
    double toMs_ = 1;
    double topMs_ = 1;
};

} // namespace pingtool
