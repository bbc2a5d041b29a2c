/*
 * Keeps the item's width, text and scroll offset and draws the picture from them on request. One
 * timer moves the text, one walks the width towards its target, one ends the scrolling after an
 * error and one refreshes the connection time. Starting the scrolling turns the connection time
 * off, and showing the time turns the scrolling off, so the two do not compete for the width.
 * Signals tell the owner to draw again or to resize the item.
 */
#include "VTSKLMenuExtraDisplay.h"

#include "VTNetWorker.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 kScrollStepMs = 30;
constexpr qint64 kFirstResizeMs = 100;
constexpr qint64 kResizeStepMs = 30;
constexpr int kResizeStep = 3;
constexpr qint64 kErrorScrollMs = 4000;
constexpr qint64 kTimeTickMs = 1000;
constexpr int kTextGap = 20;
constexpr int kTextSpace = 78;  // right of the icon in the 100-point picture
}  // namespace

VTSKLMenuExtraDisplay::VTSKLMenuExtraDisplay(QImage icon, QFont font, std::function<bool(const char*)> preference,
                                             std::function<double()> interval)
    : sklIcon(std::move(icon)),
      font(std::move(font)),
      preference(std::move(preference)),
      interval(std::move(interval)) {
    statusAnimationTimer.SetPeriod(kScrollStepMs);
    statusAnimationTimer.SetAction([this] { renderExtraView(); });
    resizeTimer.SetAction([this] { resizeExtraView(); });
    stopTimer.SetPeriod(kErrorScrollMs);
    stopTimer.SetAction([this] { stopStatusAnimation(); });
    connectionTimer.SetPeriod(kTimeTickMs);
    connectionTimer.SetAction([this] { fireConnectionTimeUpdate(); });
}

QImage VTSKLMenuExtraDisplay::image() { return width_ == kIconWidth ? sklIcon : renderExtraImage(); }

double VTSKLMenuExtraDisplay::textWidth(const QString& text) const {
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The baseline lies at the font's ascent, so the glyphs fill the image from its top; both sizes
// are rounded up so that no fraction of a pixel is cut off.
QImage VTSKLMenuExtraDisplay::imageForString(const QString& text) const {
    const QFontMetricsF metrics(font);
    QImage image(int(std::ceil(textWidth(text))), int(std::ceil(metrics.height())),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(0, metrics.ascent()), text);
    return image;
}

QImage VTSKLMenuExtraDisplay::renderExtraImage() {
    renderedImage = QImage(kScrollWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
    renderedImage.fill(Qt::transparent);
    QPainter p(&renderedImage);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(QPointF(0, std::max(0, (kImageHeight - sklIcon.height()) / 2)), sklIcon);
    // The text's picture is made at the first drawing after a change and then reused for each
    // scroll step; updateStatus drops it.
    if (statusStringImage.isNull() && statusString_) statusStringImage = imageForString(*statusString_);
    if (statusStringImage.isNull()) return renderedImage;

    const double W = statusStringImage.width();
    const double y = (kImageHeight - statusStringImage.height()) / 2.0;
    // One lap is the text plus the gap: with W = 150 it is 170 pixels, so offset 170 becomes 0 and
    // the text starts again at the icon's edge.
    if (windowOffset_ >= W + kTextGap) windowOffset_ -= W + kTextGap;
    if (W > windowOffset_) {
        p.drawImage(QPointF(kIconWidth, y), statusStringImage,
                    QRectF(windowOffset_, 0, W - windowOffset_, statusStringImage.height()));
        // The next copy follows the tail after the gap. With W = 150 and offset 100 the tail is 50
        // wide at x = 22 and m = 70, so the copy starts at x = 92; at offset 90, m = 80 would lie
        // beyond the picture and is not drawn.
        const int m = int(W + kTextGap - windowOffset_);
        if (m < kTextSpace) p.drawImage(QPointF(m + kIconWidth, y), statusStringImage);
    } else {
        // The text has left and part of the gap remains: with W = 150 and offset 160 the copy
        // starts at 20 - 10 + 22 = 32.
        p.drawImage(QPointF(int(kTextGap - (windowOffset_ - W)) + kIconWidth, y), statusStringImage);
    }
    return renderedImage;
}

void VTSKLMenuExtraDisplay::updateStatus(const std::optional<QString>& text) {
    // An unchanged text keeps its picture, so repeated reports cost no new drawing.
    if (text == statusString_) return;
    statusString_ = text;
    statusStringImage = QImage();
}

void VTSKLMenuExtraDisplay::renderExtraView() {
    windowOffset_ += 1;
    emit changed();
}

void VTSKLMenuExtraDisplay::startStatusAnimation() {
    // A stop still pending from an earlier error would otherwise end the new scrolling. This and
    // the end of the connection time happen even when the preference keeps the status hidden.
    cancelStopTimer();
    stopConnectionTimer();
    if (!preference("MenuExtraShowConnectionStatus")) return;
    // A new status during scrolling goes on from the present offset instead of jumping back.
    if (isScrolling()) return;
    statusAnimationTimer.SetMode(serialclock::Timer::ModeMultiple);
    windowOffset_ = 0;
    resizeExtraViewWithWidth(kScrollWidth);
}

void VTSKLMenuExtraDisplay::stopStatusAnimation() {
    statusAnimationTimer.SetMode(serialclock::Timer::ModeOff);
    cancelStopTimer();
    resizeExtraViewWithWidth(kIconWidth);
}

void VTSKLMenuExtraDisplay::stopStatusAnimationLater() {
    cancelStopTimer();
    stopTimer.SetMode(serialclock::Timer::ModeSingle);
}

void VTSKLMenuExtraDisplay::showStatus() {
    // This also sets the icon's width as target, but the resize below replaces it before its timer
    // can fire, so the item goes straight to the text's width.
    stopStatusAnimation();
    windowOffset_ = 0;
    resizeExtraViewWithWidth(int(textWidth(statusString_.value_or(QString())) + kIconWidth));
    emit changed();
}

void VTSKLMenuExtraDisplay::resizeExtraViewWithWidth(int target) {
    // Only one width animation runs: a new target replaces the old one and starts from whatever
    // width was reached.
    resizeTimer.SetMode(serialclock::Timer::ModeOff);
    targetWidth = target;
    resizeTimer.SetPeriod(kFirstResizeMs);
    resizeTimer.SetMode(serialclock::Timer::ModeSingle);
}

void VTSKLMenuExtraDisplay::resizeExtraView() {
    const int step = targetWidth > width_ ? kResizeStep : -kResizeStep;
    const int next = width_ + step;
    // The last step is cut to the target. From 22 to 60 the width reaches 58 after 12 steps; the
    // next would be 61 and becomes 60. A target equal to the present width settles in a single
    // step.
    width_ = (step > 0 ? next >= targetWidth : next <= targetWidth) ? targetWidth : next;
    // The next step is armed before the signals go out, so a slot that asks for another width has
    // the last word.
    if (width_ != targetWidth) {
        resizeTimer.SetPeriod(kResizeStepMs);
        resizeTimer.SetMode(serialclock::Timer::ModeSingle);
    }
    emit widthChanged(width_);
    emit changed();
}

void VTSKLMenuExtraDisplay::startConnectionTimer() {
    stopConnectionTimer();
    // Must come before the first update, which returns at once while this timer is off. Calling
    // the update directly saves the first second of waiting.
    connectionTimer.SetMode(serialclock::Timer::ModeMultiple);
    fireConnectionTimeUpdate();
}

void VTSKLMenuExtraDisplay::stopConnectionTimer() { connectionTimer.SetMode(serialclock::Timer::ModeOff); }

void VTSKLMenuExtraDisplay::fireConnectionTimeUpdate() {
    if (!showsConnectionTime()) return;
    // The timer runs on with the text cleared, so switching the preference back on shows the time
    // at the next tick.
    if (!preference("MenuExtraShowConnectionTime")) {
        updateStatus(std::nullopt);
        return;
    }
    updateStatus(copyReadableTimeIntervalString(interval()));
    showStatus();
}
