#pragma once
// A box painted as one filled rounded rectangle of its colour and corner radius; nothing else
// (no border, no title). Panels use it as their background.
#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

class QPainter;

class VTBox : public QWidget {
    Q_OBJECT
  public:
    explicit VTBox(const QRect& frame, QWidget* parent = nullptr);

    QColor boxColor() const { return boxColor_; }
    void setBoxColor(const QColor& c) { boxColor_ = c; }
    float boxRadius() const { return boxRadius_; }
    void setBoxRadius(float r) { boxRadius_ = r; }

    // The outline from (0, 0) in points with y upwards; the rectangle's origin is not used.
    static QPainterPath getRoundedPathForRect(const QRectF& rect, float radius);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // `p` draws in points with y upwards.
    virtual void drawRect(QPainter& p, const QRectF& r);

  private:
    QColor boxColor_;  // none until set
    float boxRadius_ = 0;
};
