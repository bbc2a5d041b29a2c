// Clicks, keys and close requests that the user makes while the legacy engine waits, as
// they come out of the window system's queue at the end of each part of the wait.
#include "EditField.h"
#include "ModemLinkFixture.h"
#include "PushButton.h"
#include "Timer.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <functional>

namespace {

using namespace modemlinktest;

// A window that tells when it has closed (it is deleted soon after).
class NoticedWindow : public rb::Window {
  public:
    explicit NoticedWindow(bool& closed) : rb::Window(QStringLiteral("Other")), mClosed(closed) {}

  protected:
    void Event_Close() override { mClosed = true; }

  private:
    bool& mClosed;
};

class WaitInputGateTest : public Fixture {
  protected:
    // The events come 100 ms into a 1-s wait of the engine; afterwards the event loop runs
    // on, so what the gate dropped is seen to stay dropped.
    void duringAWait(const std::function<void()>& post) {
        rb::Timer user;
        user.SetAction(post);
        user.SetPeriod(100);
        user.SetMode(rb::Timer::ModeSingle);
        Communication::F_wait(1);
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    }
    // Input as the window system hands it to the window that shows the widget.
    static void click(QWidget& widget, const QPoint& at) {
        QWidget* top = widget.window();
        const QPointF inWindow = QPointF(widget.mapTo(top, at));
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                top->windowHandle(),
                new QMouseEvent(type, inWindow, top->mapToGlobal(inWindow), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }
    static void type(QWidget& focused, Qt::Key key, const QString& text) {
        focused.setFocus();
        for (auto kind : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(focused.window()->windowHandle(),
                                        new QKeyEvent(kind, key, Qt::NoModifier, text));
    }

    rb::VirtualClock clock;
};

TEST_F(WaitInputGateTest, ClicksAndKeysMadeDuringAWaitAreDroppedAndACloseRequestIsTaken) {
    auto* window = new rb::Window(QStringLiteral("Form"));
    window->SetSize(300, 200);
    auto* button = new rb::PushButton(*window, {QStringLiteral("Button"), {10, 10, 100, 20}}, QStringLiteral("Go"));
    int pushed = 0;
    button->Action = [&pushed] { ++pushed; };
    auto* field = new rb::EditField(*window, {QStringLiteral("Field"), {10, 40, 100, 20}});
    bool otherClosed = false;
    auto* other = new NoticedWindow(otherClosed);
    other->Open();
    window->Open();
    ASSERT_NE(window->windowHandle(), nullptr);
    QLineEdit* line = field->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);

    duringAWait([&] {
        type(*line, Qt::Key_X, QStringLiteral("x"));
        click(*button, QPoint(50, 10));
        QCoreApplication::postEvent(other, new QCloseEvent());
    });
    EXPECT_EQ(pushed, 0);
    EXPECT_EQ(field->Text(), QString());
    EXPECT_TRUE(otherClosed);

    // Outside a wait the same input arrives as usual.
    type(*line, Qt::Key_X, QStringLiteral("x"));
    click(*button, QPoint(50, 10));
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(field->Text(), QStringLiteral("x"));
}

TEST_F(WaitInputGateTest, MenuThatWasOpenTakesTheItemChosenDuringTheWait) {
    QMenu menu;
    QAction* prefs = menu.addAction(QStringLiteral("Preferences"));
    QAction* quit = menu.addAction(QStringLiteral("Quit"));
    int prefsChosen = 0;
    int quitChosen = 0;
    QObject::connect(prefs, &QAction::triggered, [&prefsChosen] { ++prefsChosen; });
    QObject::connect(quit, &QAction::triggered, [&quitChosen] { ++quitChosen; });
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(menu.isVisible());

    duringAWait([&] { click(menu, menu.actionGeometry(quit).center()); });
    EXPECT_EQ(quitChosen, 1);
    EXPECT_EQ(prefsChosen, 0);
}

}  // namespace
