/*
 * Gives each dialog its window flags and its place on screen. The constructor derives the flags
 * from frame kind and buttons; showEvent then places the window before the base class handles the
 * event, and activates it afterwards unless it is floating. Sheets follow the active window or,
 * failing that, the main window, while drawers follow the main window alone.
 */
#include "ConfiguratorDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>

namespace {

Qt::WindowFlags flagsFor(ConfiguratorDialog::Frame frame, const ConfiguratorDialog::Buttons& buttons) {
    Qt::WindowFlags flags;
    switch (frame) {
    case ConfiguratorDialog::Frame::Document: flags = Qt::Window; break;
    case ConfiguratorDialog::Frame::MovableModal:
    case ConfiguratorDialog::Frame::Sheet: flags = Qt::Dialog; break;
    case ConfiguratorDialog::Frame::Floating:
    case ConfiguratorDialog::Frame::Drawer: flags = Qt::Tool; break;
    }
    // CustomizeWindowHint switches off the default title-bar controls, so only the buttons added
    // below appear.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (buttons.close) flags |= Qt::WindowCloseButtonHint;
    if (buttons.minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (buttons.maximize) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// The configurator's main window, when it is on screen.
rb::Window* mainWindow() {
    for (rb::Window* w : rb::Window::All())
        if (w->Name() == QLatin1String("Fenster6") && !w->Closed() && w->isVisible()) return w;
    return nullptr;
}

// The front window other than `self`.
QWidget* frontWindow(const QWidget* self) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != self && active->isVisible()) return active;
    return mainWindow();
}

}  // namespace

ConfiguratorDialog::ConfiguratorDialog(const QString& name, Frame frame, Buttons buttons)
    : rb::Window(name), mFrame(frame), mButtons(buttons) {
    setWindowFlags(flagsFor(frame, buttons));
}

void ConfiguratorDialog::showEvent(QShowEvent* e) {
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and must not move a dialog the user has placed.
    if (!e->spontaneous()) place();
    rb::Window::showEvent(e);
    // A dialog that appears comes to the front (its activation sets its captions), also
    // where no window manager activates new windows; the log window stays in the back.
    if (!e->spontaneous() && mFrame != Frame::Floating) activateWindow();
}

void ConfiguratorDialog::place() {
    if (mFrame == Frame::Sheet) {
        if (const QWidget* front = frontWindow(this)) {
            const QRect outer = front->frameGeometry();
            // With a front frame at x 100, 800 wide, a 400 wide sheet lands at x 300, its top
            // level with the front window's content.
            move(outer.x() + (outer.width() - width()) / 2, front->geometry().y());
        }
    } else if (mFrame == Frame::Drawer) {
        // QRect::right() is the last column inside the frame, hence the added 1.
        if (const rb::Window* main = mainWindow()) move(main->frameGeometry().right() + 1, main->geometry().y());
    }
}

void ConfiguratorDialog::closeEvent(QCloseEvent* e) {
    if (!mButtons.close) {
        e->ignore();
        return;
    }
    rb::Window::closeEvent(e);
}
