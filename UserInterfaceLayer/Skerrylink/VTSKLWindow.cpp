/*
 * Routes the window's input: key presses become calls on the manager, and a close request is put
 * to the controller. The window itself keeps no state beyond the two pointers, which it uses
 * unchecked.
 */
#include "VTSKLWindow.h"

#include "DistributedNotificationCenter.h"
#include "SerialClock/Timer.h"
#include "VTSKLController.h"
#include "VTSKLManager.h"

#include <QCloseEvent>
#include <QKeyEvent>

VTSKLWindow::VTSKLWindow(VTSKLManager* m, VTSKLController* c) : manager(m), controller(c) {
    setObjectName("sklMainWindow");
}

bool VTSKLWindow::performKeyEquivalent(QKeyEvent* event) {
    // Only the Ctrl bit is tested, so Ctrl+Shift+S counts as well.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_S) {
        manager->supportInfo();
        auto* timer = new serialclock::Timer(this);
        timer->SetPeriod(500);
        timer->SetAction([this, timer] {
            sendSaveNotification();
            // The timer is still running this action, so its deletion waits for the event loop.
            timer->deleteLater();
        });
        timer->SetMode(serialclock::Timer::ModeSingle);
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        manager->reset();
        manager->process();
        return true;
    }
    return false;
}

void VTSKLWindow::sendSaveNotification() {
    fnd::DistributedNotificationCenter::defaultCenter().postNotification("SKLSupportInfoSaveNotification");
}

void VTSKLWindow::keyPressEvent(QKeyEvent* event) {
    // Other keys stop here: the window's default handling does not see them.
    performKeyEquivalent(event);
    event->accept();
}

void VTSKLWindow::closeEvent(QCloseEvent* event) {
    // An ignored close event leaves the window open.
    if (controller->windowShouldClose())
        event->accept();
    else
        event->ignore();
}
