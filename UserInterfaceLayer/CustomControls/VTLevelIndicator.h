#pragma once
// A level (signal strength and the like) as a row of bars drawn from a lit and a grey picture:
// discrete (equal bars) or rating (bars rising from half to full height), keeping the pictures'
// proportions or stretched to the view's width. A new value redraws at once only the bars
// whose state can have changed.
#include <QImage>
#include <QRectF>
#include <QWidget>

class QPainter;

class VTLevelIndicator : public QWidget {
    Q_OBJECT
  public:
    explicit VTLevelIndicator(const QRect& frame, QWidget* parent = nullptr);

    bool isOpaque() const { return false; }
    quint32 getMaxValue() const { return maxValue; }
    void setMaxValue(quint32 v) { maxValue = v; }
    quint32 getValue() const { return value; }
    void setValue(quint32 v);
    qint32 getStyle() const { return style; }
    void setStyle(qint32 s) { style = s; }
    qint32 getScaleType() const { return scaleType; }
    void setScaleType(qint32 s) { scaleType = s; }
    quint32 getMinSpaceBetweenBars() const { return minSpaceBetweenBars; }
    void setMinSpaceBetweenBars(quint32 v) { minSpaceBetweenBars = v; }
    quint32 getMinBarWidth() const { return minBarWidth; }
    void setMinBarWidth(quint32 v) { minBarWidth = v; }

    // Layout, in points from the view's origin (bottom left, y upwards). The image argument is
    // the grey picture and does not change the result.
    virtual QSizeF calculateSizeForImage(const QImage& image, const QRectF& restriction, bool scale) const;
    virtual QSizeF calculateRatingSizeForImage(const QImage& image, const QRectF& restriction, quint32 index,
                                               bool scale) const;
    // The bars to redraw after a value change, both ends included.
    virtual void calculateLeftThreshold(quint32* left, quint32* right) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // `p` draws in points with y upwards.
    virtual void drawRect(QPainter& p, const QRectF& r);
    virtual void fillUnusedSpaceInRect(QPainter& p, const QRectF& r, const QRectF& lastUsed);
    virtual void drawLevelBarInRect(QPainter& p, const QRectF& r, bool selected);
    virtual void renderingDiscreteStyle(QPainter& p, const QRectF& r);
    virtual void renderingDiscreteRect(QPainter& p, const QRectF& r, bool scale);
    virtual void renderingRatingStyle(QPainter& p, const QRectF& r);
    virtual void renderingRatingRect(QPainter& p, const QRectF& r, bool scale);

  private:
    // Scale type 1 keeps the proportions, 2 stretches; another raises.
    bool scaleFromType() const;
    // The width of every bar when stretching.
    double stretchedBarWidth(const QRectF& r) const;
    bool redraws(quint32 index) const;

    QImage selectedImage;
    QImage greyImage;
    quint32 maxValue = 10;
    quint32 previousValue = 0;
    quint32 value = 0;
    qint32 style = 1;
    qint32 scaleType = 1;
    quint32 minSpaceBetweenBars = 1;
    quint32 minBarWidth = 10;
    bool updateFlag = false;
    double k = 0;
};
