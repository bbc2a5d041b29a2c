#include "WaitInputGate.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QThread>
#include <QWidget>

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
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

bool inMenuBar(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const QMenuBar*>(w)) return true;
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
        // Window-level events reach their widget through this filter again.
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        if (inMenuBar(widget)) return false;
        for (const QPointer<QWidget>& menu : mOpenMenus)
            if (menu && menu == widget->window()) return false;
        return true;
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
