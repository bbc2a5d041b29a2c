/*
 * Shows plain text in a QLabel, anchored to the top. The text as given is kept beside the label's
 * copy, which has its line ends converted, so Text need not read the label back.
 */
#include "StaticText.h"

#include "Window.h"

namespace rb {

StaticText::StaticText(rb::Window& window, const ControlPlace& place, const QString& text)
    : QLabel(&window.Content()), Control(*this, window, place) {
  // Without this, QLabel would guess the format and could show text with tags as rich text.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetText(text);
}

void StaticText::SetText(const QString& text) {
  mText = text;
  setText(LfLineEnds(text));
}

void StaticText::SetMultiline(bool multiline) { setWordWrap(multiline); }

void StaticText::SetAlignment(Align align) {
  mAlign = align;
  const Qt::Alignment horizontal = align == Align::Center  ? Qt::AlignHCenter
                                   : align == Align::Right ? Qt::AlignRight
                                                           : Qt::AlignLeft;
  setAlignment(horizontal | Qt::AlignTop);
}

void StaticText::SetTextColor(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, colour);
  setPalette(p);
}

}  // namespace rb
