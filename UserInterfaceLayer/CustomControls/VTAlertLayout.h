#pragma once
// The alert's button and window arithmetic on measured sizes: where a button goes once its
// title is set and it is sized to fit, and how much wider the window must become.
#include <QRectF>
#include <optional>

namespace VTAlertLayout {

struct RightButton {
    QRectF frame;
    double buttonsOffsetW;         // how much the last right-hand button that grew has grown
    std::optional<double> deltaW;  // widening of the window, when the button reached the limit
};

// A right-hand button (the default, then the other) of frame `old`, `fittedWidth` wide once
// fitted: it keeps its right edge and moves left by the growth of the one configured before,
// never left of `limit` (the alternate button's left edge).
RightButton rightButton(const QRectF& old, double fittedWidth, double previousOffset, double limit);

struct AlternateButton {
    QRectF frame;
    std::optional<double> deltaW;  // widening of the window, to keep 20 points to the other button
};

// The alternate button, left-aligned, `fittedWidth` wide once fitted, and the other button's left edge.
AlternateButton alternateButton(const QRectF& old, double fittedWidth, double otherX);

// The widening for the option check box: its growth, when it grew.
std::optional<double> switchButtonGrowth(double oldWidth, double fittedWidth);

}  // namespace VTAlertLayout
