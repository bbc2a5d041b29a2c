/*
 * Draws a level as a row of lit and grey bars and repaints only part of it when the level changes.
 * setValue keeps the old value beside the new one, raises updateFlag and asks for a display;
 * paintEvent leads to drawRect, which picks the style whose loop sizes and places the bars. While
 * the flag is up, redraws lets through just the bars between the two values and the unused space
 * is left alone; with the flag down the whole row is drawn. The flag must be down again before an
 * ordinary repaint, which both drawRect and setValue see to.
 */
#include "VTLevelIndicator.h"

#include <QPaintEvent>
#include <QPainter>

#include "ExceptionBoundary.h"
#include "Truncate.h"
#include "VTCustomControlsBundle.h"
#include "ViewDrawing.h"

VTLevelIndicator::VTLevelIndicator(const QRect& frame, QWidget* parent)
    : QWidget(parent),
      selectedImage(VTCustomControlsBundle::imageNamed(QStringLiteral("AquaBlueTransprent300.gif"))),
      greyImage(VTCustomControlsBundle::imageNamed(QStringLiteral("AquaGreyTransparent300.gif"))) {
    setGeometry(frame);
    if (selectedImage.isNull() || greyImage.isNull())
        qWarning("VTLevelIndicator: the bar pictures are missing from the library's resources");
    // The ratio stays 0 when the grey picture did not load, which avoids a division by zero;
    // discrete bars then fall back to minBarWidth.
    if (greyImage.height() > 0) k = double(greyImage.width()) / greyImage.height();
}

void VTLevelIndicator::setValue(quint32 v) {
    // Setting the same value twice makes both fields equal, and calculateLeftThreshold then takes
    // in the whole row.
    previousValue = value;
    value = v;
    updateFlag = true;
    // The bars outside the range keep the pixels drawn before.
    appkit::displayIgnoringOpacity(*this);
    updateFlag = false;  // also when nothing was painted (hidden view)
}

void VTLevelIndicator::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    drawRect(p, appkit::drawUpwards(p, *this, event->rect()));
}

void VTLevelIndicator::drawRect(QPainter& p, const QRectF& r) {
    // A drawing that raises draws nothing more and leaves the next one whole.
    appkit::catchAtBoundary([&] {
        if (style == 1)
            renderingDiscreteStyle(p, r);
        else if (style == 2)
            renderingRatingStyle(p, r);
        else
            p.fillRect(r, Qt::red);
    });
    updateFlag = false;
}

bool VTLevelIndicator::scaleFromType() const {
    if (scaleType == 1) return false;
    if (scaleType == 2) return true;
    appkit::raise(QStringLiteral("Incorrect scale type for level indicator"));
}

double VTLevelIndicator::stretchedBarWidth(const QRectF& r) const {
    if (maxValue == 0) return minBarWidth;  // no bars to share the width
    // The gaps come off first and the bars share the rest: 120 points, 10 bars and gaps of 1 give
    // (120 - 9) / 10 = 11.1, cut to 11.
    const quint32 w = truncatePoints((r.width() - (double(maxValue) - 1) * minSpaceBetweenBars) / maxValue);
    return w == 0 ? minBarWidth : w;
}

QSizeF VTLevelIndicator::calculateSizeForImage(const QImage&, const QRectF& restriction, bool scale) const {
    if (scale) return {stretchedBarWidth(restriction), restriction.height()};
    return {double(std::max(truncatePoints(k * restriction.height()), minBarWidth)), restriction.height()};
}

QSizeF VTLevelIndicator::calculateRatingSizeForImage(const QImage&, const QRectF& restriction, quint32 index,
                                                     bool scale) const {
    // Heights rise evenly from half to full: with h = 24 and 5 bars they are 12, 15, 18, 21 and
    // 24.
    const double h = restriction.height();
    // A single bar is the last, full-height one.
    const double height =
        maxValue > 1 ? truncatePoints((h + index * h / (double(maxValue) - 1)) / 2) : truncatePoints(h);
    const double width = scale ? stretchedBarWidth(restriction) : truncatePoints(k * truncatePoints(0.75 * h));
    return {width, height};
}

// Going from 3 to 6 yields 3 and 6: bars 3 to 5 change state, and bar 6 is redrawn with them
// unchanged.
void VTLevelIndicator::calculateLeftThreshold(quint32* left, quint32* right) const {
    if (previousValue < value) {
        *left = previousValue;
        *right = value;
    } else if (value < previousValue) {
        *left = value;
        *right = previousValue;
    } else {
        *left = 0;
        *right = maxValue;
    }
    const quint32 last = maxValue > 0 ? maxValue - 1 : 0;
    // A value may equal maxValue, one past the last bar index: with 10 bars, going from 8 to 10
    // gives right = 9.
    if (*left >= maxValue) *left = last;
    if (*right >= maxValue) *right = last;
}

bool VTLevelIndicator::redraws(quint32 index) const {
    if (!updateFlag) return true;
    quint32 left = 0, right = 0;
    calculateLeftThreshold(&left, &right);
    return left <= index && index <= right;
}

void VTLevelIndicator::renderingDiscreteStyle(QPainter& p, const QRectF& r) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    renderingDiscreteRect(p, r, scaleFromType());
}

void VTLevelIndicator::renderingRatingStyle(QPainter& p, const QRectF& r) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    renderingRatingRect(p, r, scaleFromType());
}

void VTLevelIndicator::renderingDiscreteRect(QPainter& p, const QRectF& r, bool scale) {
    if (maxValue == 0) return;
    const QSizeF size = calculateSizeForImage(greyImage, r, scale);
    double x = 0;
    for (quint32 i = 0; i < maxValue; ++i) {
        if (redraws(i)) drawLevelBarInRect(p, QRectF(x, 0, size.width(), size.height()), i < value);
        // Skipped bars advance x too, so the redrawn ones land where they stood before.
        x += minSpaceBetweenBars + size.width();
    }
    fillUnusedSpaceInRect(p, r, QRectF(x, 0, size.width(), size.height()));
}

void VTLevelIndicator::renderingRatingRect(QPainter& p, const QRectF& r, bool scale) {
    if (maxValue == 0) return;
    double x = 0;
    QSizeF size;
    for (quint32 i = 0; i < maxValue; ++i) {
        size = calculateRatingSizeForImage(greyImage, r, i, scale);
        if (redraws(i)) drawLevelBarInRect(p, QRectF(x, 0, size.width(), size.height()), i < value);
        x += minSpaceBetweenBars + size.width();
    }
    fillUnusedSpaceInRect(p, r, QRectF(x, 0, size.width(), size.height()));
}

void VTLevelIndicator::drawLevelBarInRect(QPainter& p, const QRectF& r, bool selected) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(1);
    // The pictures are upright; the painter counts y upwards.
    p.save();
    // Flips about the rectangle's own middle: y becomes 2 * r.y() + height - y, so the picture
    // stays within r. Save and restore keep the flip from reaching the next bar.
    p.translate(0, r.y() * 2 + r.height());
    p.scale(1, -1);
    p.drawImage(r, selected ? selectedImage : greyImage);
    p.restore();
}

void VTLevelIndicator::fillUnusedSpaceInRect(QPainter& p, const QRectF& r, const QRectF& lastUsed) {
    if (updateFlag || lastUsed.x() >= r.width()) return;
    // The clear colour: what the toolkit drew behind this full drawing shows through.
    p.fillRect(QRectF(lastUsed.x(), lastUsed.y(), r.width() - lastUsed.x(), r.height()), Qt::transparent);
}
