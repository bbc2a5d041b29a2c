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
        const auto* window = qobject_cast<QWindow*>(watched);
        if (!window) return false;
        QWidget* top = shownIn(window);
        if (!top) return false;
        for (const QPointer<QWidget>& menu : mOpenMenus)
            if (menu == top) return false;
        return !onMenuBar(*top, *event);
    }

  private:
    int mLoopLevel;
    QList<QPointer<QWidget>> mOpenMenus;
};

}  // namespace

void letRequestsThrough() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    Gate gate;
    qApp->installEventFilter(&gate);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(&gate);
}

}  // namespace WaitInputGate
