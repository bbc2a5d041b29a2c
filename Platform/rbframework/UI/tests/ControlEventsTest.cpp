// A value set from code raises the control's action once, only on a change,
// exactly as a user change does.
#include <QAccessible>
#include <QtTest/QTest>
#include <functional>

#include "Clock.h"

#include "SampleWindow.h"
#include "UiTestApp.h"

using namespace rbtest;

class ControlEventsTest : public UiTest {};

namespace {

// bind hides how the controls differ, so one test body serves them all: its setter takes a bool,
// which the popup menu turns into row 1 or row 0.
struct ActionCase {
  const char* label;
  // Binds the counter to the control's handler and returns a setter from code.
  std::function<std::function<void(bool)>(SampleWindow&, int&)> bind;
  // The value the control starts with; the test sets the opposite first, so that the first call is
  // a real change.
  bool initial;
};

const ActionCase kCases[] = {
    {"check box",
     [](SampleWindow& w, int& n) {
       auto* c = w.Find<rb::CheckBox>(QStringLiteral("CheckBoxAutoPIN"));
       c->Action = [&n] { ++n; };
       return std::function<void(bool)>([c](bool v) { c->SetValue(v); });
     },
     false},
    {"disclosure triangle",
     [](SampleWindow& w, int& n) {
       auto* c = w.Find<rb::DisclosureTriangle>(QStringLiteral("DisclosureTriangleMinimize"));
       c->Action = [&n] { ++n; };
       return std::function<void(bool)>([c](bool v) { c->SetValue(v); });
     },
     true},
    {"popup menu",
     [](SampleWindow& w, int& n) {
       auto* c = w.Find<rb::PopupMenu>(QStringLiteral("PopupMenuActiveNetworkData"));
       // The setter switches between rows 0 and 1, so a second row is added. Both calls come
       // before Change is bound, which keeps this preparation out of the count.
       c->AddRow(QStringLiteral("Second"));
       c->SetListIndex(0);
       c->Change = [&n] { ++n; };
       return std::function<void(bool)>([c](bool v) { c->SetListIndex(v ? 1 : 0); });
     },
     false},
    {"radio button",
     [](SampleWindow& w, int& n) {
       auto* c = w.Find<rb::RadioButton>(QStringLiteral("ButtonExpertenModus"));
       c->Action = [&n] { ++n; };
       return std::function<void(bool)>([c](bool v) { c->SetValue(v); });
     },
     false},
};

}  // namespace

TEST_F(ControlEventsTest, ValueSetFromCodeRaisesTheActionOncePerChange) {
  for (const ActionCase& c : kCases) {
    SCOPED_TRACE(c.label);
    auto* w = new SampleWindow;
    w->Open();
    int fired = 0;
    auto set = c.bind(*w, fired);
    set(!c.initial);
    EXPECT_EQ(fired, 1);
    set(!c.initial);
    EXPECT_EQ(fired, 1) << "setting the same value again";
    // The bound handler refers to fired, so the window goes before that counter leaves scope.
    delete w;
  }
}

TEST_F(ControlEventsTest, UserClickRaisesTheSameAction) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Controls on a page show only while it is current, and the click needs the check box shown.
  w.Find<rb::TabPanel>(QStringLiteral("TabPanel1"))->SetValue(1);
  auto* box = w.Find<rb::CheckBox>(QStringLiteral("CheckBoxAutoPIN"));
  int fired = 0;
  bool seen = false;
  box->Action = [&] {
    ++fired;
    // Read inside the handler, to prove that the value has changed before Action runs.
    seen = box->Value();
  };
  // Aims near the left edge at half height, where a left-to-right layout draws the box itself.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(seen);

  auto* triangle = w.Find<rb::DisclosureTriangle>(QStringLiteral("DisclosureTriangleMinimize"));
  int toggles = 0;
  triangle->Action = [&] { ++toggles; };
  QTest::mouseClick(triangle, Qt::LeftButton);
  EXPECT_EQ(toggles, 1);
  // The triangle starts open, so one click closes it and turns the arrow to the right.
  EXPECT_FALSE(triangle->Value());
  EXPECT_EQ(triangle->arrowType(), Qt::RightArrow);

  auto* push = w.Find<rb::PushButton>(QStringLiteral("PushButtonConnectLow"));
  int pushes = 0;
  push->Action = [&] { ++pushes; };
  QTest::mouseClick(push, Qt::LeftButton);
  // The keys go to the window and not to the button, so only the default and cancel roles can push
  // it. The window has to be active first.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  push->SetDefault(true);
  QTest::keyClick(&w, Qt::Key_Return);
  // One push from the click and one from Return through the default role.
  EXPECT_EQ(pushes, 2);
  push->SetDefault(false);
  push->SetCancel(true);
  QTest::keyClick(&w, Qt::Key_Return);
  QTest::keyClick(&w, Qt::Key_Escape);
  // Return no longer pushes once the default role is gone, so the third push is Escape through the
  // cancel role.
  EXPECT_EQ(pushes, 3);
  push->SetEnabled(false);
  push->Push();
  QTest::keyClick(&w, Qt::Key_Escape);
  // While disabled, neither Push nor Escape adds to the count.
  EXPECT_EQ(pushes, 3);
}

TEST_F(ControlEventsTest, ChoosingARadioButtonClearsTheOthersOfItsGroupOnly) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* gprs = w.Find<rb::RadioButton>(QStringLiteral("ButtonUebertragungsart1"), 17);
  auto* only3g = w.Find<rb::RadioButton>(QStringLiteral("ButtonUebertragungsart1"), 18);
  auto* expert = w.Find<rb::RadioButton>(QStringLiteral("ButtonExpertenModus"));
  std::vector<QString> actions;
  // Captions are recorded instead of a count, so an action raised by a button that was merely
  // cleared would show up as an extra entry.
  for (auto* r : {gprs, only3g, expert}) r->Action = [&actions, r] { actions.push_back(r->Caption()); };
  gprs->SetValue(true);
  expert->SetValue(true);
  EXPECT_FALSE(gprs->Value());
  EXPECT_TRUE(expert->Value());
  EXPECT_EQ(actions, (std::vector<QString>{"GPRS", "Expert"}));
  // An exclusive Qt group refuses to uncheck its chosen button, so this relies on SetValue lifting
  // the exclusivity for a moment. The list stays at two entries because clearing raises no Action.
  expert->SetValue(false);
  EXPECT_FALSE(expert->Value());
  EXPECT_EQ(actions.size(), 2u);
}

TEST_F(ControlEventsTest, ARadioButtonReachesScreenReadersAsARadioButtonThatTheyCanChoose) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* gprs = w.Find<rb::RadioButton>(QStringLiteral("ButtonUebertragungsart1"), 17);
  auto* expert = w.Find<rb::RadioButton>(QStringLiteral("ButtonExpertenModus"));
  int chosen = 0;
  gprs->Action = [&chosen] { ++chosen; };
  // Another button of the group is chosen first, so the reader's press has one to replace.
  expert->SetValue(true);
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(gprs);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->role(), QAccessible::RadioButton);
  EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("GPRS"));
  EXPECT_TRUE(reader->state().checkable);
  EXPECT_FALSE(reader->state().checked);
  ASSERT_NE(reader->actionInterface(), nullptr);
  EXPECT_EQ(reader->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(gprs->Value());
  EXPECT_FALSE(expert->Value());
  // The interface obtained before the press reports the new state, so it reads the button itself
  // and not a copy.
  EXPECT_TRUE(reader->state().checked);
  EXPECT_EQ(chosen, 1);
  // A disabled one is not chosen by its action either.
  gprs->SetValue(false);
  // Cleared beforehand, so a true value after the press could only come from the press.
  gprs->SetEnabled(false);
  reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(gprs->Value());
}

// Setting the value from code lets the handler's exception through to the caller, where a click
// would lead to the unhandled exception event. The button is checked before Action runs, so the
// new value stays.
TEST_F(ControlEventsTest, ExceptionOfAnActionSetFromCodeReachesTheCaller) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* box = w.Find<rb::CheckBox>(QStringLiteral("CheckBoxAutoPIN"));
  box->Action = [] { throw std::runtime_error("from the handler"); };
  EXPECT_THROW(box->SetValue(true), std::runtime_error);
  EXPECT_TRUE(box->Value());
}

TEST_F(ControlEventsTest, TimerControlRunsItsActionUntilSwitchedOff) {
  rb::VirtualClock clock;
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* timer = w.Find<rb::TimerControl>(QStringLiteral("Timer1"));
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->Visible());
  EXPECT_EQ(timer->Mode(), rb::Timer::ModeOff);
  int fired = 0;
  timer->Action = [&] { ++fired; };
  timer->SetMode(rb::Timer::ModeMultiple);
  // The clock is virtual, so no real time passes: 3000 ms give three runs, one for each 1000 ms.
  // The same advance after switching off must add none.
  clock.Advance(3000);
  EXPECT_EQ(fired, 3);
  timer->SetMode(rb::Timer::ModeOff);
  clock.Advance(3000);
  EXPECT_EQ(fired, 3);
}

TEST_F(ControlEventsTest, MouseDownReachesCanvasAndWindowAndFocusRaisesGotFocus) {
  struct ClickWindow : SampleWindow {
    std::vector<QPoint> clicks;
    bool Event_MouseDown(int x, int y) override {
      // Coordinates count from the corner of the content area. Returning true takes the click, so
      // WindowContent does not pass it on to Qt's default handling.
      clicks.emplace_back(x, y);
      return true;
    }
  };
  auto* w = new ClickWindow;
  w->Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  auto* canvas = w->Find<rb::Canvas>(QStringLiteral("CanvasMainLogo"));
  std::vector<QPoint> canvasClicks;
  canvas->MouseDown = [&](int x, int y) {
    canvasClicks.emplace_back(x, y);
    return true;
  };
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 7));
  QTest::mouseClick(&w->Content(), Qt::LeftButton, {}, QPoint(10, 340));
  // Each click must land in one list only: the canvas takes its own at (5, 7), and the window gets
  // just the one beside its controls.
  EXPECT_EQ(canvasClicks, (std::vector<QPoint>{{5, 7}}));
  EXPECT_EQ(w->clicks, (std::vector<QPoint>{{10, 340}}));

  w->Find<rb::TabPanel>(QStringLiteral("TabPanel1"))->SetValue(1);
  auto* imei = w->Find<rb::EditField>(QStringLiteral("staticTextImei"));
  int focused = 0;
  imei->GotFocus = [&] { ++focused; };
  w->activateWindow();
  // Qt gives keyboard focus only within the active window, so the test waits before asking for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  imei->SetFocus();
  // The event may arrive after SetFocus has returned, so this runs the event loop for up to 2000
  // ms until GotFocus has been counted once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return focused == 1; }, 2000));
  EXPECT_TRUE(imei->HasFocus());
}
