#pragma once
// A framework window: title, geometry, visibility, modal showing through the
// modal responder, backdrop and colour, menu bar, its controls by name, and the
// events Open, Activate, CancelClose, Close, EnableMenuItems and MouseDown.
//
// Order of events: the window's constructor creates its controls; the framework
// then raises Event_Open once (Open() or Implicit<W>()), and shows the window
// when its Visible is true. Event_Activate follows each time the window becomes
// the active window. Close() raises Event_CancelClose(false) (true keeps the
// window), then Event_Close, hides the window and deletes it later. Before a menu
// opens, and after a window with a menu bar is activated, auto-enabled items are
// enabled, then the application's and the front window's Event_EnableMenuItems run.
#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QButtonGroup;

namespace rb {

class Control;
class MenuBar;
class Picture;

class Window : public QMainWindow {
  Q_OBJECT
 public:
  // `name` is the window's own name (its class name in the configurator).
  explicit Window(const QString& name);
  ~Window() override;

  QString Name() const { return objectName(); }
  QString Title() const;
  void SetTitle(const QString& title);

  // Geometry of the window's content area (the menu bar is not counted).
  int Left() const;
  int Top() const;
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  bool Visible() const { return mVisible; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Shows the window modally through the modal responder; returns when it is
  // hidden or closed.
  void ShowModal();
  // Shows the window as a sheet of `parent`: modal to that window only, and the
  // call returns at once.
  void ShowWithin(Window& parent);
  void Close();
  bool Closed() const { return mClosed; }
  void Refresh();

  void SetBackdrop(std::shared_ptr<Picture> picture);
  std::shared_ptr<Picture> Backdrop() const { return mBackdrop; }
  void SetBackColor(const QColor& colour);
  QColor BackColor() const { return mBackColor; }

  void SetMenuBar(rb::MenuBar* bar);
  rb::MenuBar* CurrentMenuBar() const { return mMenuBar; }

  // Raises Event_Open once and shows the window when Visible is true.
  void Open();
  bool IsOpen() const { return mOpened; }

  // Controls in creation order, and look-up by name (and array index).
  const std::vector<Control*>& Controls() const { return mControls; }
  Control* FindControl(const QString& name, int index = -1) const;
  template <class T>
  T* Find(const QString& name, int index = -1) const {
    return dynamic_cast<T*>(FindControl(name, index));
  }
  // The members of control array `name`, by ascending index.
  std::vector<Control*> ControlArray(const QString& name) const;

  void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
  bool HandleMenu(const QString& itemName);
  void RunEnableMenuItems() { Event_EnableMenuItems(); }

  // The widget that holds the controls.
  QWidget& Content() const { return *mContent; }
  // The exclusive radio group of a container and page (nullptr/-1: the window).
  QButtonGroup& RadioGroup(const Control* container, int page);

  // Every framework window that exists, front-most first.
  static std::vector<Window*> All();
  // Deletes every framework window at once (tests).
  static void DestroyAll();

 protected:
  virtual void Event_Open() {}
  virtual void Event_Activate() {}
  virtual bool Event_CancelClose(bool appQuitting) {
    (void)appQuitting;
    return false;
  }
  virtual void Event_Close() {}
  virtual void Event_EnableMenuItems() {}
  virtual bool Event_MouseDown(int x, int y) {
    (void)x;
    (void)y;
    return false;
  }

  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  friend class Control;
  friend class Application;
  void Register(Control* c) { mControls.push_back(c); }
  void Unregister(Control* c);
  // Closes as part of a quit: false when the window refused.
  bool CloseForQuit();
  void FinishClose();
  void RaiseOpen(bool show);
  void ApplySize();
  void ApplyBackground();

  QWidget* mContent;
  std::vector<Control*> mControls;
  std::map<std::pair<const Control*, int>, QButtonGroup*> mRadioGroups;
  std::map<QString, std::function<bool()>> mMenuHandlers;
  rb::MenuBar* mMenuBar = nullptr;
  std::shared_ptr<Picture> mBackdrop;
  QColor mBackColor;
  int mWidth = 300;
  int mHeight = 300;
  bool mVisible = true;
  bool mOpened = false;
  bool mClosed = false;
};

// The single instance of window class W, created and opened on first use; a
// closed window is replaced by a new one on the next use.
template <class W>
W& Implicit() {
  static QPointer<W> instance;
  if (instance.isNull() || instance->Closed()) {
    instance = new W();
    instance->Open();
  }
  return *instance;
}

// True when the single instance of W exists and is not closed.
template <class W>
bool ImplicitExists() {
  for (Window* w : Window::All())
    if (dynamic_cast<W*>(w) && !w->Closed()) return true;
  return false;
}

}  // namespace rb
