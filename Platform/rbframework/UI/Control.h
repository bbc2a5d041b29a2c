#pragma once
// The properties every control of a framework window shares.
//
// Rules of this layer:
// - A control is a Qt widget at an absolute rectangle given in window
//   coordinates (also for controls on a tab page or inside a canvas or group
//   box), registered under its name (and index, for a control array member) and
//   found by name on its window.
// - A control that sits in a container (tab panel page, canvas, group box,
//   label) is shown only while its own Visible is true, its container is shown
//   and, on a tab panel, its page is the current one. Visible reports the
//   control's own flag, as the framework does.
// - Setting a value from code (CheckBox, RadioButton, DisclosureTriangle,
//   PopupMenu, ListBox, TabPanel) raises the control's Action/Change exactly as a
//   user change does, synchronously, and only when the value really changes.
//   An exception thrown by a handler raised from code reaches the code that set
//   the value; one raised by a user change goes to the application's
//   unhandled-exception event.
// - Texts from outside are always shown as plain text, never as rich text; "&"
//   in a caption is shown as it is, not as a keyboard mnemonic.
// - Text sizes are in points of a 72 dpi screen: size n is n pixels high.
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace rb {

class Window;
class Control;
class FocusWatch;

// Where a control is created.
struct ControlPlace {
  QString name;
  QRect bounds;                  // left, top, width, height in window coordinates
  int index = -1;                // member of the control array `name`, or -1
  Control* container = nullptr;  // tab panel, canvas, group box or label holding it
  int page = -1;                 // page of the tab panel container (0-based)
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  QString Name() const { return mName; }
  int Index() const { return mIndex; }
  rb::Window& Window() const { return mWindow; }
  Control* Container() const { return mContainer; }
  int Page() const { return mPage; }
  QWidget& Widget() const { return mWidget; }

  int Left() const { return mBounds.x(); }
  int Top() const { return mBounds.y(); }
  int Width() const { return mBounds.width(); }
  int Height() const { return mBounds.height(); }
  QRect Bounds() const { return mBounds; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(const QRect& bounds);

  bool Visible() const { return mVisible; }
  void SetVisible(bool visible);
  bool Enabled() const { return mEnabled; }
  void SetEnabled(bool enabled);
  // True when the control is on screen as far as the window is concerned.
  bool Shown() const;
  // True when the control and every container holding it are enabled.
  bool EnabledInWindow() const;

  QString TextFont() const { return mFont; }
  void SetTextFont(const QString& name);
  int TextSize() const { return mSize; }
  void SetTextSize(int size);
  bool Bold() const { return mBold; }
  void SetBold(bool bold);

  void Refresh();
  void SetFocus();
  bool HasFocus() const;

  std::function<void()> GotFocus;

 protected:
  // `self` is the widget of the derived class, already a child of the window.
  Control(QWidget& self, rb::Window& window, const ControlPlace& place);
  // Re-applies visibility and enablement to the controls held by this one.
  void UpdateChildren();
  // Containers with pages (tab panel) say whether a page is on screen.
  virtual bool ShowsPage(int page) const;
  // Also raise GotFocus for an inner widget that takes the focus.
  void WatchFocus(QWidget& inner);
  // Runs an event handler: from code directly (exceptions reach the caller),
  // for a user change through the application's dispatch.
  static void Raise(const std::function<void()>& handler, bool fromUser);

 private:
  friend class Window;
  void ApplyGeometry();
  void ApplyState();
  void ApplyFont();
  bool ContainerShows() const;
  bool ContainerEnables() const;

  QWidget& mWidget;
  rb::Window& mWindow;
  QString mName;
  int mIndex;
  Control* mContainer;
  int mPage;
  QRect mBounds;
  bool mVisible = true;
  bool mEnabled = true;
  QString mFont = QStringLiteral("System");
  int mSize = 0;
  bool mBold = false;
  std::unique_ptr<FocusWatch> mFocusWatch;
};

// Caption text for Qt buttons, tabs and menu items: "&" stays a plain "&".
QString PlainCaption(const QString& text);
// The framework's line ends (CR, CRLF) as the LF that Qt widgets break at.
QString LfLineEnds(const QString& text);

}  // namespace rb
