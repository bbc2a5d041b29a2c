#include "WaitInputGate.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

namespace WaitInputGate {

namespace {

bool isUserAction(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

// The top-level widget shown in a window of the window system.
QWidget* shownIn(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

bool onMenuBar(QWidget& top, const QEvent& event) {
    const auto* mouse = dynamic_cast<const QMouseEvent*>(&event);
    if (!mouse) return false;
    for (const QMenuBar* bar : top.findChildren<QMenuBar*>())
        if (bar->isVisible() &&
            QRect(bar->mapTo(&top, QPoint(0, 0)), bar->size()).contains(mouse->position().toPoint()))
            return true;
    return false;
}

// Input kept for the end of the wait, with the popup that was open when it came.
struct Kept {
    QPointer<QWindow> window;
    std::function<std::unique_ptr<QEvent>()> make;
    QPointer<QWidget> popup;
};

// The input made again as it came. A pointer event shares its point with the device's,
// which later input moves, so a click is made afresh from its values; other pointer input
// (wheel, touch, pen) is not kept.
std::function<std::unique_ptr<QEvent>()> remade(const QEvent& event) {
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(&event)) {
        return [type = mouse->type(), at = mouse->position(), scene = mouse->scenePosition(),
                global = mouse->globalPosition(), button = mouse->button(), buttons = mouse->buttons(),
                modifiers = mouse->modifiers(), device = QPointer<const QPointingDevice>(mouse->pointingDevice())] {
            return std::make_unique<QMouseEvent>(type, at, scene, global, button, buttons, modifiers,
                                                 device ? device.data() : QPointingDevice::primaryPointingDevice());
        };
    }
    if (event.isPointerEvent()) return {};
    return [copy = std::shared_ptr<QEvent>(event.clone())] { return std::unique_ptr<QEvent>(copy->clone()); };
}

std::vector<Kept> kept;
int holds = 0;
bool deliveryQueued = false;

// The window may take the input now: it is still shown, no dialog or other popup has come
// over it since.
bool stillReachable(const Kept& input) {
    if (!input.window || !input.window->isVisible()) return false;
    if (QApplication::activePopupWidget() != input.popup.data()) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal->windowHandle() == input.window;
}

void deliverKept() {
    deliveryQueued = false;
    // A later wait has begun meanwhile: its end delivers.
    if (holds > 0) return;
    std::vector<Kept> now;
    now.swap(kept);
    for (Kept& input : now)
        if (stillReachable(input)) {
            const std::unique_ptr<QEvent> event = input.make();
            QCoreApplication::sendEvent(input.window, event.get());
        }
}

void queueDelivery() {
    if (kept.empty() || deliveryQueued || holds > 0) return;
    deliveryQueued = true;
    QMetaObject::invokeMethod(qApp, &deliverKept, Qt::QueuedConnection);
}

class Gate : public QObject {
  public:
    Gate() : mLoopLevel(QThread::currentThread()->loopLevel()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible()) mOpenMenus << w;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isUserAction(event->type())) return false;
        // A dialog opened meanwhile runs its own loop: its input is the user's answer.
        if (QThread::currentThread()->loopLevel() > mLoopLevel) return false;
        // Input is judged where it comes in, at its window, before any widget sees part of
        // it: a click dropped half-way at a widget leaves the window's click tracking
        // behind, and a later choice in a menu would do nothing.
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window) return false;
        QWidget* top = shownIn(window);
        if (!top) return false;
        for (const QPointer<QWidget>& menu : mOpenMenus)
            if (menu == top) return false;
        if (onMenuBar(*top, *event)) return false;
        // Made outside the popup that is open: it was made before the popup showed, or
        // would only close it.
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && popup != top) return true;
        static const bool clearedAtExit = [] {
            qAddPostRoutine([] { kept.clear(); });
            return true;
        }();
        (void)clearedAtExit;
        if (auto make = remade(*event)) kept.push_back({window, std::move(make), popup});
        return true;
    }

  private:
    int mLoopLevel;
    QList<QPointer<QWidget>> mOpenMenus;
};

}  // namespace

Hold::Hold() { ++holds; }

Hold::~Hold() {
    --holds;
    queueDelivery();
}

void letRequestsThrough() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    {
        Gate gate;
        qApp->installEventFilter(&gate);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        qApp->removeEventFilter(&gate);
    }
    queueDelivery();
}

}  // namespace WaitInputGate
