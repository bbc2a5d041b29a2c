/*
 * Computes button frames and window growth as plain arithmetic on rectangles and widths, without
 * touching a widget. The right-hand buttons come first, the offset returned for one going into the
 * call for the next; the alternate button is then measured against the left edge that results for
 * the other button.
 */
#include "VTAlertLayout.h"

namespace VTAlertLayout {

RightButton rightButton(const QRectF& old, double fittedWidth, double previousOffset, double limit) {
    RightButton out{QRectF(old.x(), old.y(), fittedWidth, old.height()), previousOffset, std::nullopt};
    if (fittedWidth > old.width()) {
        out.buttonsOffsetW = fittedWidth - old.width();
        // Old x 216, width 90, fitted width 100 and previous offset 30 give 216 - 10 - 30 = 176.
        out.frame.moveLeft(old.x() - out.buttonsOffsetW - previousOffset);
    } else {
        out.frame.setWidth(old.width());
        out.frame.moveLeft(old.x() - previousOffset);
    }
    if (out.frame.x() < limit) {
        out.deltaW = limit - out.frame.x();
        out.frame.moveLeft(limit);
    }
    return out;
}

AlternateButton alternateButton(const QRectF& old, double fittedWidth, double otherX) {
    AlternateButton out{QRectF(old.x(), old.y(), fittedWidth, old.height()), std::nullopt};
    if (out.frame.right() + 20 > otherX)
        out.deltaW = out.frame.right() + 20 - otherX;
    else if (fittedWidth < old.width())
        out.frame.setWidth(old.width());
    return out;
}

std::optional<double> switchButtonGrowth(double oldWidth, double fittedWidth) {
    if (fittedWidth > oldWidth) return fittedWidth - oldWidth;
    return std::nullopt;
}

}  // namespace VTAlertLayout
