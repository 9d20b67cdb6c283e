#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

// The two controls of the splash window that plain Qt widgets do not provide.
namespace pingtool {

// A picture that reports a click: a press and a release of the left button over it.
class ClickablePicture : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A hollow rectangle drawn with a pen of the given width, its outer edge on the widget's
// edge.
class HollowRectangle : public QWidget {
public:
    HollowRectangle(QWidget* parent, int penWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int penWidth_;
};

} // namespace pingtool
