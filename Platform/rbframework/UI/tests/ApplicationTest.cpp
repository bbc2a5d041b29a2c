// The application object: open after the loop starts, quit with its close
// events once, the immediate end, unhandled exceptions, cursor and version.
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest/QTest>

#include "Application.h"
#include "RuntimeExceptions.h"
#include "SampleWindow.h"
#include "UiTestApp.h"

using namespace rbtest;

namespace {

// Records what the application raises. onOpen lets a test run its own code from Event_Open, and
// handled is the answer given to Event_UnhandledException.
class TestApp : public rb::Application {
 public:
  std::function<void()> onOpen;
  bool handled = false;
  int closes = 0;
  // Stays -1 if Event_Open never runs. Qt reports level 0 outside a loop, so 1 or more proves that
  // the loop had started.
  int loopLevelAtOpen = -1;
  std::vector<QString> unhandled;

 protected:
  void Event_Open() override {
    loopLevelAtOpen = QThread::currentThread()->loopLevel();
    if (onOpen) onOpen();
  }
  void Event_Close() override { ++closes; }
  bool Event_UnhandledException(const std::exception& error) override {
    // Both casts give null for an error of another type. A KeyNotFoundException with number 0 and
    // message x is recorded as "keyNotFound 0 x"; an error that is no RuntimeException becomes
    // "other -1 ", its trailing space followed by an empty message.
    const auto* rt = dynamic_cast<const rb::RuntimeException*>(&error);
    const bool keyNotFound = dynamic_cast<const rb::KeyNotFoundException*>(&error) != nullptr;
    unhandled.push_back(QStringLiteral("%1 %2 %3")
                            .arg(keyNotFound ? "keyNotFound" : "other")
                            .arg(rt ? rt->ErrorNumber() : -1)
                            .arg(rt ? rt->Message() : QString()));
    return handled;
  }
};

// Keeps its window open when closed as part of a quit.
class StubbornWindow : public rb::Window {
 public:
  StubbornWindow() : rb::Window(QStringLiteral("StubbornWindow")) {}

 protected:
  bool Event_CancelClose(bool quitting) override { return quitting; }
};

}  // namespace

class ApplicationTest : public UiTest {};

TEST_F(ApplicationTest, OpenRunsInsideTheLoopAndQuitClosesWindowsThenTheApplicationOnce) {
  TestApp app;
  std::vector<QString> events;
  app.onOpen = [&] {
    SampleWindow& window = rb::Implicit<SampleWindow>();
    app.Quit(3);
    // The second call must change nothing: the run still ends with 3 and the application closes
    // once.
    app.Quit(5);
    events = window.events;  // the closed window is deleted once the loop runs again
  };
  EXPECT_EQ(app.Run(), 3);
  EXPECT_GE(app.loopLevelAtOpen, 1);
  EXPECT_EQ(app.closes, 1);
  EXPECT_TRUE(app.Quitting());
  EXPECT_EQ(events, (std::vector<QString>{"Open", "CancelClose(quitting)", "Close"}));
}

TEST_F(ApplicationTest, AWindowThatRefusesToCloseCallsTheQuitOff) {
  TestApp app;
  auto* stubborn = new StubbornWindow;
  stubborn->Open();
  app.Quit(0);
  EXPECT_FALSE(app.Quitting());
  // The window is asked before the application closes itself, so a refusal leaves Event_Close
  // unraised.
  EXPECT_EQ(app.closes, 0);
  EXPECT_FALSE(stubborn->Closed());
}

// EndNow leaves by throwing, so the line after it is not reached, yet Run returns the given code
// and Event_Close still runs once.
TEST_F(ApplicationTest, EndNowStopsTheCallerAndEndsTheRun) {
  TestApp app;
  bool after = false;
  app.onOpen = [&] {
    app.EndNow(0);
    after = true;
  };
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(after);
  EXPECT_EQ(app.closes, 1);
  // Outside Run nothing catches the exception, so the test can see it.
  EXPECT_THROW(app.EndNow(0), rb::ProgramEnd);
}

// A click runs the thrower as a user event. The answer of Event_UnhandledException then decides:
// true lets the program go on, false starts a quit with exit code 1. The thrown int is no
// std::exception, but the event must still receive one, which the recorder notes as "other".
TEST_F(ApplicationTest, ExceptionOfAUserEventReachesTheUnhandledExceptionEvent) {
  struct Case {
    const char* label;
    std::function<void()> thrower;
    bool handled;
    const char* seen;
  };
  const Case cases[] = {
      {"handled", [] { throw rb::KeyNotFoundException(QStringLiteral("x"), 0); }, true, "keyNotFound 0 x"},
      {"not handled", [] { throw rb::KeyNotFoundException(QStringLiteral("x"), 0); }, false, "keyNotFound 0 x"},
      {"no std::exception", [] { throw 42; }, true, "other -1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestApp app;
    app.handled = c.handled;
    SampleWindow& w = rb::Implicit<SampleWindow>();
    auto* push = w.Find<rb::PushButton>(QStringLiteral("PushButtonConnectLow"));
    push->Action = c.thrower;
    QTest::mouseClick(push, Qt::LeftButton);
    EXPECT_EQ(app.unhandled, (std::vector<QString>{QString::fromUtf8(c.seen)}));
    EXPECT_EQ(app.Quitting(), !c.handled);
    if (!c.handled) {
      EXPECT_EQ(app.ExitCode(), 1);
    }
    // Implicit returns the existing window while it is open, as it still is after a handled
    // exception; without this the next case would reuse it.
    rb::Window::DestroyAll();
  }
}

TEST_F(ApplicationTest, MouseCursorWatchAndArrow) {
  TestApp app;
  app.SetMouseCursor(rb::MouseCursor::Watch);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Qt stacks override cursors, and each needs its own restore. Watch set twice and Arrow once
  // must leave none, so the second Watch may not add another.
  app.SetMouseCursor(rb::MouseCursor::Watch);
  app.SetMouseCursor(rb::MouseCursor::Arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ApplicationTest, LongVersionFromTheSettingOrTheBundleInformation) {
  TestApp app;
  QCoreApplication::setApplicationVersion(QStringLiteral("1.2"));
  // With no long version set, the application version stands in for it; a text set later replaces
  // it unchanged.
  EXPECT_EQ(app.LongVersion(), QStringLiteral("1.2"));
  app.SetLongVersion(QStringLiteral("Tessaline 1.2.3 (c) 2026"));
  EXPECT_EQ(app.LongVersion(), QStringLiteral("Tessaline 1.2.3 (c) 2026"));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Info.plist"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The list holds an escaped text, a key whose value is no string, and a key found only in a
  // nested dictionary.
  file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleVersion</key><string>1.2</string>
<key>CFBundleGetInfoString</key><string>1.2.3 &lt;long&gt;</string>
<key>LSUIElement</key><true/>
<key>CFBundleDocumentTypes</key><dict><key>Missing</key><string>nested</string></dict>
</dict></plist>)");
  // Closing writes out the buffered text before PlistText opens the same path.
  file.close();
  EXPECT_EQ(rb::PlistText(path, QStringLiteral("CFBundleGetInfoString")), QStringLiteral("1.2.3 <long>"));
  // A value of another type, a key that is only nested and a file that does not exist all give an
  // empty string rather than an error.
  EXPECT_EQ(rb::PlistText(path, QStringLiteral("LSUIElement")), QString());
  EXPECT_EQ(rb::PlistText(path, QStringLiteral("Missing")), QString());
  EXPECT_EQ(rb::PlistText(dir.filePath(QStringLiteral("none.plist")), QStringLiteral("CFBundleVersion")), QString());
}
