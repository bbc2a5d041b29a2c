/*
 * Estimates sizes by arithmetic: size picks a branch by mode, as checks the control's real type,
 * and width turns character count and text size into a width. The type check precedes the first
 * setter in each branch.
 */
#include "Sizer.h"

#include "PushButton.h"
#include "RadioButton.h"
#include "RealToInteger.h"
#include "RuntimeExceptions.h"
#include "StaticText.h"

namespace Sizer {

namespace {

// dynamic_cast also yields null for a null pointer, so null is tested first to get its own
// exception.
template <class T>
T& as(rb::Control* control) {
    if (!control) throw rb::NilObjectException(QStringLiteral("Sizer.size"));
    auto* typed = dynamic_cast<T*>(control);
    if (!typed) throw rb::IllegalCastException(QStringLiteral("Sizer.size"));
    return *typed;
}

// Characters, not UTF-16 units: a character beyond the basic plane counts once.
int32_t characters(const QString& text) { return static_cast<int32_t>(text.toUcs4().size()); }

int32_t width(const QString& text, int32_t textSize, int32_t addend) {
    const int32_t product = characters(text) * textSize;
    // Each character counts as 0.52 of the text size. Ten characters at size 12 with an addend of
    // 20 give 120 * 0.52 + 20 = 82.4 before conversion.
    return rb::toInt32(product * 0.52 + addend);
}

}  // namespace

void size(rb::Control* control, int32_t mode) {
    switch (mode) {
    case 1: {
        auto& label = as<rb::StaticText>(control);
        if (label.Multiline()) return;
        // A text size below 2 gives a height of 0 (sizes never go below 0).
        label.SetHeight(label.TextSize() - 2);
        label.SetWidth(width(label.Text(), label.TextSize(), 0));
        return;
    }
    case 2: {
        auto& radio = as<rb::RadioButton>(control);
        radio.SetHeight(radio.TextSize());
        radio.SetWidth(width(radio.Caption(), radio.TextSize(), 20));
        return;
    }
    case 3: {
        auto& button = as<rb::PushButton>(control);
        button.SetWidth(width(button.Caption(), button.TextSize(), 35));
        return;
    }
    default: return;
    }
}

}  // namespace Sizer
