/*
 * Places sheets and windows on the real screen and returns without waiting for an answer. Both
 * paths end by raising and activating what they showed.
 */
#include "WindowResponder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace appkit {

void ScreenWindowResponder::presentSheet(QWidget& sheet, QWidget& parent) {
    QWidget* owner = parent.window();
    // setParent hides the widget and resets its flags, so it comes before show and is left out
    // when the owner is already right.
    if (sheet.parentWidget() != owner) sheet.setParent(owner, sheet.windowFlags() | Qt::Sheet);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    // Its frame (known once shown) hangs from the top of the parent's content.
    const QRect content = owner->geometry();
    // Centred by the frame's width: content at x 100 and 800 wide with a frame of 300 gives 100 +
    // 250 = 350.
    sheet.move(content.x() + (content.width() - sheet.frameGeometry().width()) / 2, content.y());
    sheet.raise();
    sheet.activateWindow();
}

void ScreenWindowResponder::presentWindow(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // With no screen at all the window is still shown, just not moved.
    if (screen) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace appkit
