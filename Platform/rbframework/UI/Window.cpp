/*
 * Carries a window through its life: the constructor lists it, RaiseOpen runs Event_Open once, and
 * FinishClose runs Event_Close and leaves the deletion to the event loop. mOpened, mClosed and
 * mVisible hold that state, and SetVisible touches the Qt widget only between opening and closing.
 * Controls, radio groups and menu handlers are found in tables the window keeps. Clicks,
 * activation and the close box arrive as Qt events and go through Application::Dispatch to the
 * window's own events.
 */
#include "Window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <algorithm>

#include "Application.h"
#include "Control.h"
#include "MenuBar.h"
#include "ModalResponder.h"
#include "Picture.h"

namespace rb {

namespace {

// The content area: draws the window's backdrop and passes clicks to MouseDown.
class WindowContent : public QWidget {
 public:
  explicit WindowContent(Window& window, std::function<bool(int, int)> mouseDown)
      : QWidget(&window), mWindow(window), mMouseDown(std::move(mouseDown)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (auto backdrop = mWindow.Backdrop()) {
      QPainter painter(this);
      painter.drawPixmap(0, 0, backdrop->Shown());
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    bool taken = false;
    Application::Dispatch([&] { taken = mMouseDown(p.x(), p.y()); });
    if (!taken) QWidget::mousePressEvent(e);
  }

 private:
  Window& mWindow;
  std::function<bool(int, int)> mMouseDown;
};

std::vector<Window*>& Windows() {
  static std::vector<Window*> all;
  return all;
}

}  // namespace

// The callback makes its virtual call at click time, when the derived class is complete, so an
// overriding Event_MouseDown is reached.
Window::Window(const QString& name)
    : mContent(new WindowContent(*this, [this](int x, int y) { return Event_MouseDown(x, y); })) {
  setObjectName(name);
  setCentralWidget(mContent);
  setAttribute(Qt::WA_DeleteOnClose, false);
  Windows().push_back(this);
  ApplySize();
}

Window::~Window() {
  auto& all = Windows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // The controls unregister themselves while this window still exists.
  delete mContent;
  mContent = nullptr;
}

QString Window::Title() const { return windowTitle(); }
void Window::SetTitle(const QString& title) { setWindowTitle(title); }

int Window::Left() const { return x(); }
int Window::Top() const { return y(); }
void Window::SetLeft(int left) { move(left, y()); }
void Window::SetTop(int top) { move(x(), top); }
void Window::SetWidth(int width) { SetSize(width, mHeight); }
void Window::SetHeight(int height) { SetSize(mWidth, height); }

void Window::SetSize(int width, int height) {
  mWidth = std::max(0, width);
  mHeight = std::max(0, height);
  ApplySize();
}

// Both widgets have fixed sizes, so this must run after each change of size or menu bar. Content
// of 300 by 300 under a bar 20 high makes a window of 300 by 320.
void Window::ApplySize() {
  const int bar = menuWidget() ? menuWidget()->sizeHint().height() : 0;
  mContent->setFixedSize(mWidth, mHeight);
  setFixedSize(mWidth, mHeight + bar);
}

void Window::SetVisible(bool visible) {
  mVisible = visible;
  // Before opening, only the wish is stored and RaiseOpen acts on it; after closing, nothing
  // brings the window back.
  if (mOpened && !mClosed) setVisible(visible);
}

void Window::ShowModal() {
  // Opened without showing: the responder shows it, modal from the start.
  RaiseOpen(false);
  // Event_Open may have closed the window, which then only waits for its deletion and must not be
  // shown.
  if (mClosed) return;
  ModalResponder::Current().RunModal(*this);
}

void Window::ShowWithin(Window& parent) {
  RaiseOpen(false);
  if (mClosed) return;
  // Qt hides a widget when its parent is set and applies a new modality at the next showing, so
  // Show comes last. The parent now owns the sheet and deletes it with itself.
  setParent(&parent, Qt::Sheet);
  setWindowModality(Qt::WindowModal);
  Show();
}

void Window::Open() { RaiseOpen(true); }

void Window::RaiseOpen(bool show) {
  if (mOpened) return;
  // Set before the event, so an Open from inside Event_Open returns at once instead of raising it
  // again.
  mOpened = true;
  Event_Open();
  // Looks at the state again, because Event_Open may have hidden or closed the window.
  if (show && mVisible && !mClosed) setVisible(true);
}

void Window::Close() {
  if (mClosed) return;
  if (Event_CancelClose(false)) return;
  FinishClose();
}

bool Window::CloseForQuit() {
  // A closed window that still waits for its deletion is not asked again and cannot hold up a
  // quit.
  if (mClosed) return true;
  if (Event_CancelClose(true)) return false;
  FinishClose();
  return true;
}

void Window::FinishClose() {
  // Set before the event, so a Close from inside Event_Close does nothing.
  mClosed = true;
  Event_Close();
  mVisible = false;
  setVisible(false);
  // The call may come from a handler of this window or its controls, so the object has to outlive
  // it.
  deleteLater();
}

void Window::closeEvent(QCloseEvent* e) {
  // The framework decides: a close box click runs Close() with its events.
  e->ignore();
  Application::Dispatch([this] { Close(); });
}

bool Window::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    Application::Dispatch([this] { Event_Activate(); });
    // Our menu bar is always on screen, so its items are set up whenever a
    // window comes to the front, not only when a menu opens.
    if (mMenuBar && !mClosed) mMenuBar->EnableMenuItems();
  } else if (e->type() == QEvent::Show && mMenuBar && !mClosed) {
    // A window shows its bar before it is activated, if it ever is (an X server
    // without a window manager activates none).
    mMenuBar->EnableMenuItems(this);
  }
  return QMainWindow::event(e);
}

void Window::Refresh() {
  update();
  mContent->update();
}

void Window::SetBackdrop(std::shared_ptr<Picture> picture) {
  mBackdrop = std::move(picture);
  mContent->update();
}

void Window::SetBackColor(const QColor& colour) {
  mBackColor = colour;
  ApplyBackground();
}

void Window::ApplyBackground() {
  QPalette palette = mContent->palette();
  if (mBackColor.isValid()) palette.setColor(QPalette::Window, mBackColor);
  mContent->setPalette(palette);
  mContent->setAutoFillBackground(mBackColor.isValid());
}

void Window::SetMenuBar(rb::MenuBar* bar) {
  mMenuBar = bar;
  if (bar)
    bar->AttachTo(*this);
  else
    setMenuWidget(nullptr);
  // Comes last, because the height depends on the menu widget now in place.
  ApplySize();
}

Control* Window::FindControl(const QString& name, int index) const {
  for (Control* c : mControls)
    if (c->Index() == index && c->Name() == name) return c;
  return nullptr;
}

std::vector<Control*> Window::ControlArray(const QString& name) const {
  std::vector<Control*> members;
  // An index below 0 marks a control outside any array, so a single control of the same name is
  // left out.
  for (Control* c : mControls)
    if (c->Index() >= 0 && c->Name() == name) members.push_back(c);
  std::sort(members.begin(), members.end(), [](Control* a, Control* b) { return a->Index() < b->Index(); });
  return members;
}

void Window::Unregister(Control* c) {
  mControls.erase(std::remove(mControls.begin(), mControls.end(), c), mControls.end());
}

QButtonGroup& Window::RadioGroup(const Control* container, int page) {
  // A new key gets a null entry here, so the group is made on first request and shared from then
  // on. With the page in the key, a choice on page 0 leaves page 1 alone.
  auto& group = mRadioGroups[{container, page}];
  if (!group) {
    group = new QButtonGroup(this);
    group->setExclusive(true);
  }
  return *group;
}

void Window::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
  mMenuHandlers[itemName] = std::move(handler);
}

bool Window::HandleMenu(const QString& itemName) {
  auto it = mMenuHandlers.find(itemName);
  // False when there is no handler, when the stored function is empty, or when the handler itself
  // returns false.
  return it != mMenuHandlers.end() && it->second && it->second();
}

std::vector<Window*> Window::All() {
  std::vector<Window*> all = Windows();
  QWidget* active = QApplication::activeWindow();
  // Only the active window moves; the others keep their order of creation. With A, B and C listed
  // and C active, the result is C, A, B.
  std::stable_partition(all.begin(), all.end(), [active](Window* w) { return w == active; });
  return all;
}

void Window::DestroyAll() {
  // A window deletes its sheets with it, and each leaves the list as it goes.
  while (!Windows().empty()) delete Windows().front();
}

}  // namespace rb
