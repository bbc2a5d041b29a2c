/*
 * Paints the button in its own layers and sends clicks through Application::Dispatch, so an
 * exception in Action does not unwind through Qt.
 */
#include "BevelButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "Application.h"
#include "Picture.h"
#include "Window.h"

namespace rb {

BevelButton::BevelButton(rb::Window& window, const ControlPlace& place, const QString& caption)
    : QToolButton(&window.Content()), Control(*this, window, place) {
  // A click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  SetCaption(caption);
  connect(this, &QToolButton::clicked, this, [this] {
    if (Action) Application::Dispatch(Action);
  });
}

void BevelButton::SetCaption(const QString& caption) {
  mCaption = caption;
  // Qt gets the PlainCaption form; painting and Caption() use the text as given.
  setText(PlainCaption(caption));
}

void BevelButton::SetIcon(std::shared_ptr<Picture> icon) {
  mIcon = std::move(icon);
  update();
}

// The bevel, then the icon scaled into the button, then the caption above it.
void BevelButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // Text and icon are taken out of the option so that the style draws the bevel alone.
  option.text.clear();
  option.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  if (mIcon) {
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    // The picture covers the whole area and may overhang: 32x32 in 40x20 becomes 40x40, hence the
    // clip.
    const QPixmap shown = mIcon->Shown().scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
    painter.setClipRect(inner);
    painter.drawPixmap(inner.center() - QPoint(shown.width() / 2, shown.height() / 2), shown);
    painter.setClipping(false);
  }
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, mCaption);
}

void BevelButton::Push() {
  // click() emits clicked, so Action runs as it does for the mouse.
  if (isEnabled()) click();
}

}  // namespace rb
