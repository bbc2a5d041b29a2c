/*
 * Shows a captioned frame, keeping the caption as given and passing Qt an escaped copy, so reading
 * it back returns the original text.
 */
#include "GroupBox.h"

#include "Window.h"

namespace rb {

GroupBox::GroupBox(rb::Window& window, const ControlPlace& place, const QString& caption)
    : QGroupBox(&window.Content()), Control(*this, window, place) {
  SetCaption(caption);
}

void GroupBox::SetCaption(const QString& caption) {
  mCaption = caption;
  setTitle(PlainCaption(caption));
}

}  // namespace rb
