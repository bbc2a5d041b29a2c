#pragma once
// Two rolling line graphs of recent values, one pair added per tick; the oldest values fall
// off the left when the view is full. Drawn overlaid (mode 1) or mirrored about a middle line
// (mode 2), each graph scaled to its own largest value.
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

class QPainter;

class VTGraphicActivity : public QWidget {
    Q_OBJECT
  public:
    explicit VTGraphicActivity(const QRect& frame, QWidget* parent = nullptr);

    void addGraphicActivityValue1(float value1, float value2);
    void continueGraphic(quint32 graphic, float value);
    void reset();
    qint32 getViewMode() const { return viewMode; }
    void setViewMode(qint32 mode);
    void setColor1(const QColor& c) { color1 = c; }
    void setColor2(const QColor& c) { color2 = c; }

    quint32 getCountTics() const { return countTics; }
    const QList<float>& getGraphic1() const { return graphic1; }
    const QList<float>& getGraphic2() const { return graphic2; }

    // The largest value of the list, and at least 0.
    static float getMaxFrom(const QList<float>& values);
    // The graph's polyline in points with y upwards; x runs from 0 in steps of 2.
    static QPainterPath bezierPathForArray(const QList<float>& values, const QRectF& rect, bool invert);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // `p` draws in points with y upwards.
    virtual void drawRect(QPainter& p, const QRectF& r);
    virtual void drawMirroredGraphicsInRect(QPainter& p, const QRectF& r);

  private:
    quint32 countTics;
    QList<float> graphic1;
    QList<float> graphic2;
    QColor color1 = Qt::green;
    QColor color2 = Qt::red;
    qint32 viewMode = 2;
};
