// The sample window: every control at its rectangle, found by name; pages,
// plain text, events of the window, and a grabbed picture that shows it.
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "SampleWindow.h"
#include "UiTestApp.h"
#include "WindowGrab.h"

using namespace rbtest;

// Tests share one pattern: rb::Implicit builds and opens the window on first use and hands out the
// same one afterwards. The base fixture destroys the framework's windows after each test, so the
// next one starts with fresh counters, events and control states.
class SampleWindowTest : public UiTest {};

TEST_F(SampleWindowTest, EveryControlSitsAtItsRectangleAndIsFoundByName) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  // The loop below only looks up rows of the table, so a control in the window without a row would
  // go unnoticed but for this size check.
  ASSERT_EQ(w.Controls().size(), SampleRows().size());
  for (const ControlRow& row : SampleRows()) {
    SCOPED_TRACE(QStringLiteral("%1(%2)").arg(row.name).arg(row.index).toStdString());
    rb::Control* c = w.FindControl(row.name, row.index);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), QString::fromUtf8(row.name));
    EXPECT_EQ(c->Index(), row.index);
    EXPECT_EQ(c->Bounds(), row.bounds);
    EXPECT_EQ(c->Widget().geometry(), row.bounds);
    // Rows that name a container are also parented to the content area, not to the holding
    // control. That is why the widget geometry can equal the window coordinates of the row.
    EXPECT_EQ(c->Widget().parentWidget(), &w.Content());
  }
  // The members of a control array are found only with their own index: neither the bare name nor
  // the unused index 5 matches.
  EXPECT_EQ(w.FindControl(QStringLiteral("ButtonUebertragungsart1")), nullptr);
  EXPECT_EQ(w.FindControl(QStringLiteral("ButtonUebertragungsart1"), 5), nullptr);
  EXPECT_EQ(w.FindControl(QStringLiteral("NoSuchControl")), nullptr);
  // The name exists but belongs to a control of another type, so the typed lookup gives null
  // instead of a wrong cast.
  EXPECT_EQ(w.Find<rb::CheckBox>(QStringLiteral("Label_Geraet")), nullptr);
  const auto members = w.ControlArray(QStringLiteral("ButtonUebertragungsart1"));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0]->Index(), 17);
  EXPECT_EQ(members[1]->Index(), 18);
}

TEST_F(SampleWindowTest, GeometryIsSetInWindowCoordinates) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* label = w.Find<rb::StaticText>(QStringLiteral("StaticTextModemstatus"));
  label->SetLeft(238);
  // A negative width is stored as 0, so the rectangle becomes (238, 20, 0, 20) and the left edge
  // set before stays put.
  label->SetWidth(-5);
  EXPECT_EQ(label->Bounds(), QRect(238, 20, 0, 20));
  EXPECT_EQ(label->Widget().geometry(), QRect(238, 20, 0, 20));
  w.SetHeight(205);
  EXPECT_EQ(w.Height(), 205);
  EXPECT_EQ(w.Content().height(), 205);
}

TEST_F(SampleWindowTest, ControlsOnATabPageShowOnlyWithTheirPage) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* tabs = w.Find<rb::TabPanel>(QStringLiteral("TabPanel1"));
  auto* radio = w.Find<rb::RadioButton>(QStringLiteral("ButtonUebertragungsart1"), 17);
  auto* check = w.Find<rb::CheckBox>(QStringLiteral("CheckBoxAutoPIN"));
  // isVisible() is Qt's effective state, which depends on page and parents; Visible() is the
  // control's own setting. The check box sits on a page that is not in front, so the two differ.
  EXPECT_TRUE(radio->isVisible());
  EXPECT_FALSE(check->isVisible());
  EXPECT_TRUE(check->Visible());

  int changes = 0;
  tabs->Change = [&] { ++changes; };
  tabs->SetValue(1);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(radio->isVisible());
  EXPECT_TRUE(check->isVisible());
  // Neither selecting the current page again nor asking for 7 may fire Change, so the count stays
  // at 1.
  tabs->SetValue(1);
  tabs->SetValue(7);
  EXPECT_EQ(changes, 1);

  // Hiding the panel takes the controls of its page off the screen but leaves their own setting
  // alone.
  tabs->SetVisible(false);
  EXPECT_FALSE(check->isVisible());
  EXPECT_TRUE(check->Visible());
  // A setting made while the panel is hidden must be kept: when the panel comes back, the check
  // box stays hidden until its own flag is set again.
  check->SetVisible(false);
  tabs->SetVisible(true);
  EXPECT_FALSE(check->isVisible());
  check->SetVisible(true);
  EXPECT_TRUE(check->isVisible());

  // Enabling follows the same split between the effective state and the control's own setting.
  tabs->SetEnabled(false);
  EXPECT_FALSE(check->isEnabled());
  EXPECT_TRUE(check->Enabled());
}

TEST_F(SampleWindowTest, OutsideTextIsShownPlain) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* label = w.Find<rb::StaticText>(QStringLiteral("StaticTextModemstatus"));
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->Text(), QStringLiteral("<b>not bold</b> & plain"));
  label->SetText(QStringLiteral("line 1\rline 2"));
  // Qt breaks lines at \n, so the widget gets a converted copy while Text() still returns the \r
  // that was set.
  EXPECT_EQ(label->text(), QStringLiteral("line 1\nline 2"));
  EXPECT_EQ(label->Text(), QStringLiteral("line 1\rline 2"));

  auto* button = w.Find<rb::PushButton>(QStringLiteral("PushButtonConnectLow"));
  button->SetCaption(QStringLiteral("Save & go"));
  EXPECT_EQ(button->Caption(), QStringLiteral("Save & go"));
  // Qt reads a single & as a shortcut mark, so the widget holds it doubled and Caption() gives
  // back the text as set.
  EXPECT_EQ(button->text(), QStringLiteral("Save && go"));
  auto* tabs = w.Find<rb::TabPanel>(QStringLiteral("TabPanel1"));
  tabs->SetCaption(1, QStringLiteral("A&B"));
  EXPECT_EQ(tabs->Caption(1), QStringLiteral("A&B"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("A&&B"));
}

TEST_F(SampleWindowTest, FontsFollowNameSizeAndBold) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* label = w.Find<rb::StaticText>(QStringLiteral("Label_Geraet"));
  EXPECT_EQ(label->font().family(), QApplication::font().family());
  EXPECT_EQ(label->font().pixelSize(), 12);
  label->SetTextFont(QStringLiteral("Geneva"));
  label->SetTextSize(10);
  label->SetBold(true);
  // Geneva is mapped to DejaVu Sans. QFontInfo reports the font really used, so this also needs
  // DejaVu Sans to be installed; TextFont() keeps the name that was asked for.
  EXPECT_EQ(label->font().family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(label->font().pixelSize(), 10);
  EXPECT_TRUE(label->font().bold());
  EXPECT_EQ(label->TextFont(), QStringLiteral("Geneva"));
}

TEST_F(SampleWindowTest, SingleInstanceOpensOnceAndIsReplacedAfterClose) {
  SampleWindow& first = rb::Implicit<SampleWindow>();
  EXPECT_EQ(&rb::Implicit<SampleWindow>(), &first);
  EXPECT_EQ(first.opens, 1);
  EXPECT_TRUE(first.IsOpen());
  EXPECT_TRUE(rb::ImplicitExists<SampleWindow>());
  first.Close();
  // The whole list is compared, so a missing, extra or reordered event fails. Reading it here
  // relies on Close() leaving the object alive.
  EXPECT_EQ(first.events, (std::vector<QString>{"Open", "CancelClose", "Close"}));
  EXPECT_FALSE(first.isVisible());
  EXPECT_FALSE(rb::ImplicitExists<SampleWindow>());
  SampleWindow& second = rb::Implicit<SampleWindow>();
  EXPECT_NE(&second, &first);
  EXPECT_EQ(second.opens, 1);
}

TEST_F(SampleWindowTest, ActivateFollowsOpenWhenTheWindowComesToTheFront) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  w.activateWindow();
  // Activation comes from the window system at its own time, so the test waits for it before
  // reading the events.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_GE(w.events.size(), 2u);
  EXPECT_EQ(w.events[0], QStringLiteral("Open"));
  EXPECT_EQ(w.events[1], QStringLiteral("Activate"));
}

TEST_F(SampleWindowTest, HiddenAtOpenStaysHiddenUntilShown) {
  // Made with new because rb::Implicit would open the window before SetVisible(false) could be
  // called.
  auto* w = new SampleWindow;
  w->SetVisible(false);
  w->Open();
  EXPECT_FALSE(w->isVisible());
  w->Show();
  EXPECT_TRUE(w->isVisible());
  w->Hide();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->Visible());
}

TEST_F(SampleWindowTest, GrabbedPictureShowsTheControls) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  w.Find<rb::ListBox>(QStringLiteral("ListBox1"))->AddRow(QStringList{"26201", "Operator one"});
  w.Find<rb::ProgressBar>(QStringLiteral("ProgressBarSignalQuality"))->SetValue(60);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("SampleWindow.png"));
  ASSERT_TRUE(rb::GrabToPng(w, path));
  // With the variable set, a copy is kept for viewing after the temporary folder is gone. Its
  // result is not checked, so a failed copy does not fail the test.
  if (const QByteArray keep = qgetenv("SKL_GRAB_DIR"); !keep.isEmpty())
    rb::GrabToPng(w, QString::fromLocal8Bit(keep) + QStringLiteral("/SampleWindow.png"));

  const QImage image(path);
  ASSERT_EQ(image.size(), QSize(480, 350));
  EXPECT_GT(rb::CountNonBackgroundPixels(image), 5000);
  // The total above could be reached by a few large controls, so these are also checked one by
  // one.
  for (const char* name : {"PushButtonConnectLow", "TabPanel1", "PopupMenuActiveNetworkData", "ListBox1"}) {
    SCOPED_TRACE(name);
    const QRect r = w.FindControl(QString::fromUtf8(name))->Bounds();
    // More than a fiftieth of the control's area must differ from the background: a control of 100
    // by 20 needs over 40 such pixels.
    EXPECT_GT(rb::CountNonBackgroundPixels(image.copy(r)), r.width() * r.height() / 50);
  }
}
