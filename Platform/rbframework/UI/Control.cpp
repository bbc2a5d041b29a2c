/*
 * Keeps a control's own properties beside its Qt widget and pushes the effective result to that
 * widget whenever one changes. Visibility and enablement are computed by walking up the container
 * chain, then spread down to held controls through the window's list. One focus filter per control
 * serves its widget and any inner widgets added later.
 */
#include "Control.h"

#include <QEvent>
#include <QWidget>

#include "Application.h"
#include "Fonts.h"
#include "Window.h"

namespace rb {

// Raises GotFocus of a control when its widget (or an inner widget of it)
// takes the keyboard focus.
class FocusWatch : public QObject {
 public:
  explicit FocusWatch(Control& control) : mControl(control) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The handler runs before the widget itself sees the event, which is then passed on and not
    // consumed.
    if (e->type() == QEvent::FocusIn && mControl.GotFocus) Application::Dispatch(mControl.GotFocus);
    return QObject::eventFilter(watched, e);
  }

 private:
  Control& mControl;
};

// The derived classes name their Qt widget as the first base, so it exists before this constructor
// uses it and is still there when the destructor runs.
Control::Control(QWidget& self, rb::Window& window, const ControlPlace& place)
    : mWidget(self),
      mWindow(window),
      mName(place.name),
      mIndex(place.index),
      mContainer(place.container),
      mPage(place.page),
      mBounds(place.bounds),
      mFocusWatch(std::make_unique<FocusWatch>(*this)) {
  // Member 3 of an array named "Item" becomes "Item(3)"; a negative index leaves the plain name.
  mWidget.setObjectName(place.index >= 0 ? QStringLiteral("%1(%2)").arg(place.name).arg(place.index) : place.name);
  mWidget.installEventFilter(mFocusWatch.get());
  window.Register(this);
  ApplyGeometry();
  ApplyFont();
  ApplyState();
}

Control::~Control() {
  // The filter must leave the widget before the member that owns it is destroyed.
  mWidget.removeEventFilter(mFocusWatch.get());
  mWindow.Unregister(this);
}

void Control::SetLeft(int left) { SetBounds(QRect(left, Top(), Width(), Height())); }
void Control::SetTop(int top) { SetBounds(QRect(Left(), top, Width(), Height())); }
void Control::SetWidth(int width) { SetBounds(QRect(Left(), Top(), width, Height())); }
void Control::SetHeight(int height) { SetBounds(QRect(Left(), Top(), Width(), height)); }

void Control::SetBounds(const QRect& bounds) {
  // Negative sizes become zero while the position is kept: a width of -5 is stored as 0.
  mBounds = QRect(bounds.topLeft(), QSize(std::max(0, bounds.width()), std::max(0, bounds.height())));
  ApplyGeometry();
}

void Control::ApplyGeometry() { mWidget.setGeometry(mBounds); }

void Control::SetVisible(bool visible) {
  mVisible = visible;
  ApplyState();
  // Held controls are siblings in Qt, not child widgets, so hiding this one does not hide them by
  // itself.
  UpdateChildren();
}

void Control::SetEnabled(bool enabled) {
  mEnabled = enabled;
  ApplyState();
  UpdateChildren();
}

bool Control::ContainerShows() const {
  if (!mContainer) return true;
  if (!mContainer->Shown()) return false;
  // A negative page means the control belongs to no particular page and follows the container
  // alone.
  return mPage < 0 || mContainer->ShowsPage(mPage);
}

// Pages play no part here: a control on a hidden page can still count as enabled.
bool Control::ContainerEnables() const { return !mContainer || mContainer->EnabledInWindow(); }

bool Control::Shown() const { return mVisible && ContainerShows(); }

bool Control::EnabledInWindow() const { return mEnabled && ContainerEnables(); }

bool Control::ShowsPage(int) const { return true; }

void Control::ApplyState() {
  mWidget.setVisible(Shown());
  mWidget.setEnabled(EnabledInWindow());
}

void Control::UpdateChildren() {
  // Goes depth first, updating a control before those it holds. Hiding a group box that holds a
  // canvas with a button on it thus reaches the button at the second level.
  for (Control* c : mWindow.Controls())
    if (c->mContainer == this) {
      c->ApplyState();
      c->UpdateChildren();
    }
}

void Control::SetTextFont(const QString& name) {
  mFont = name;
  ApplyFont();
}

void Control::SetTextSize(int size) {
  mSize = std::max(0, size);
  ApplyFont();
}

void Control::SetBold(bool bold) {
  mBold = bold;
  ApplyFont();
}

void Control::ApplyFont() { mWidget.setFont(FrameworkFont(mFont, mSize, mBold)); }

void Control::Refresh() { mWidget.update(); }

void Control::SetFocus() { mWidget.setFocus(Qt::OtherFocusReason); }

bool Control::HasFocus() const {
  // Asks the window for its focus widget, so the answer can be true even while another window is
  // active.
  const QWidget* focus = mWidget.window()->focusWidget();
  return focus && (focus == &mWidget || mWidget.isAncestorOf(focus));
}

void Control::WatchFocus(QWidget& inner) { inner.installEventFilter(mFocusWatch.get()); }

void Control::Raise(const std::function<void()>& handler, bool fromUser) {
  if (!handler) return;
  if (fromUser)
    Application::Dispatch(handler);
  else
    handler();
}

QString LfLineEnds(const QString& text) {
  QString out = text;
  // CRLF must go first; otherwise "a\r\nb" would turn into two line breaks.
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

QString PlainCaption(const QString& text) {
  QString out = text;
  // Qt draws a doubled ampersand as one: "Save & Quit" is passed as "Save && Quit".
  out.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return out;
}

}  // namespace rb
