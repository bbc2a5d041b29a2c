// Clicks, keys and close requests that the user makes while the legacy engine waits, as
// they come out of the window system's queue at the end of each part of the wait: close
// requests and menus act at once, other input when the wait has ended.
#include "EditField.h"
#include "ModemLinkFixture.h"
#include "PopupMenu.h"
#include "PushButton.h"
#include "Timer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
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
    // The events come 100 ms into a 1-s wait of the engine; atTheEnd sees the state as the
    // wait returns, then the event loop runs on.
    void duringAWait(const std::function<void()>& post, const std::function<void()>& atTheEnd = {}) {
        rb::Timer user;
        user.SetAction(post);
        user.SetPeriod(100);
        user.SetMode(rb::Timer::ModeSingle);
        Communication::F_wait(1);
        if (atTheEnd) atTheEnd();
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

TEST_F(WaitInputGateTest, ClicksAndKeysMadeDuringAWaitActWhenItEndsAndACloseRequestAtOnce) {
    auto* window = new rb::Window(QStringLiteral("Form"));
    window->SetSize(300, 200);
    auto* button = new rb::PushButton(*window, {QStringLiteral("Button"), {10, 10, 100, 20}}, QStringLiteral("Go"));
    int pushed = 0;
    button->Action = [&pushed] { ++pushed; };
    auto* disabled = new rb::PushButton(*window, {QStringLiteral("Off"), {10, 70, 100, 20}}, QStringLiteral("Off"));
    int disabledPushed = 0;
    disabled->Action = [&disabledPushed] { ++disabledPushed; };
    disabled->SetEnabled(false);
    auto* field = new rb::EditField(*window, {QStringLiteral("Field"), {10, 40, 100, 20}});
    bool otherClosed = false;
    auto* other = new NoticedWindow(otherClosed);
    other->Open();
    window->Open();
    ASSERT_NE(window->windowHandle(), nullptr);
    QLineEdit* line = field->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);

    // A second click, on the disabled button, in a later part of the wait.
    rb::Timer later;
    later.SetAction([&] { click(*disabled, QPoint(50, 10)); });
    later.SetPeriod(400);
    later.SetMode(rb::Timer::ModeSingle);
    duringAWait(
        [&] {
            type(*line, Qt::Key_X, QStringLiteral("x"));
            click(*button, QPoint(50, 10));
            QCoreApplication::postEvent(other, new QCloseEvent());
        },
        [&] {
            EXPECT_EQ(pushed, 0);
            EXPECT_EQ(field->Text(), QString());
            EXPECT_TRUE(otherClosed);
        });
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(disabledPushed, 0);
    EXPECT_EQ(field->Text(), QStringLiteral("x"));

    // Outside a wait the same input arrives as usual.
    type(*line, Qt::Key_X, QStringLiteral("x"));
    click(*button, QPoint(50, 10));
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    EXPECT_EQ(pushed, 2);
    EXPECT_EQ(field->Text(), QStringLiteral("xx"));
}

TEST_F(WaitInputGateTest, RowPickedInAnOpenPopupDuringAWaitIsChosenWhenItEnds) {
    // The popup takes a release only once a double-click interval has passed since it opened.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    auto* window = new rb::Window(QStringLiteral("Form"));
    window->SetSize(300, 200);
    auto* popup = new rb::PopupMenu(*window, {QStringLiteral("Popup"), {10, 10, 200, 20}},
                                    {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    int changes = 0;
    popup->Change = [&changes] { ++changes; };
    window->Open();
    popup->showPopup();
    QAbstractItemView* view = popup->view();
    ASSERT_TRUE(view->isVisible());
    const QPoint row = view->visualRect(view->model()->index(2, 0)).center();

    duringAWait([&] { click(*view->viewport(), row); }, [&] { EXPECT_EQ(changes, 0); });
    EXPECT_EQ(popup->ListIndex(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(WaitInputGateTest, ClickKeptForAWindowThatADialogCoversWhenTheWaitEndsIsDropped) {
    auto* window = new rb::Window(QStringLiteral("Form"));
    window->SetSize(300, 200);
    auto* button = new rb::PushButton(*window, {QStringLiteral("Button"), {10, 10, 100, 20}}, QStringLiteral("Go"));
    int pushed = 0;
    button->Action = [&pushed] { ++pushed; };
    window->Open();
    QDialog dialog;
    duringAWait([&] {
        click(*button, QPoint(50, 10));
        // The engine's message comes up while the wait goes on.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.setModal(true);
            dialog.show();
        });
    });
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(pushed, 0);
    dialog.hide();
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    EXPECT_EQ(pushed, 0);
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
