#pragma once
// Fits a push button, radio button or single-line label to its caption, from the
// caption's length in characters and the control's text size; no text is measured.
#include <cstdint>

namespace rb {
class Control;
}

namespace Sizer {

// Mode 1 StaticText, 2 RadioButton, 3 PushButton; other modes change nothing. A control
// of another kind than the mode names raises rb::IllegalCastException, none
// rb::NilObjectException; nothing is resized then.
void size(rb::Control* control, int32_t mode);

}  // namespace Sizer
