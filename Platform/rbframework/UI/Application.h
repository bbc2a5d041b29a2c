#pragma once
// The framework's application object: open/close/unhandled-exception events,
// quit with an exit code, DoEvents, the mouse cursor and the long version text.
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <map>

namespace rb {

class MenuBar;

// Thrown by Application::EndNow to unwind the caller: nothing after the call runs.
// It is not a std::exception, so handlers that catch std::exception let it pass;
// a catch (...) must rethrow it (catch (const rb::ProgramEnd&) { throw; }).
struct ProgramEnd {
  int exitCode = 0;
};

enum class MouseCursor { Arrow, Watch };

// The text value of `key` in the top-level dictionary of a property list file (XML or
// binary), or empty.
QString PlistText(const QString& path, const QString& key);

class Application : public QObject {
  Q_OBJECT
 public:
  // A QApplication must exist. There is one application object at a time.
  Application();
  ~Application() override;
  static Application* Instance();

  // Runs the event loop: Event_Open is raised once the loop has started.
  // Returns the exit code given to Quit (0 when the loop ended otherwise).
  int Run();

  // Closes every window (CancelClose with quitting = true, then Close; a window
  // that cancels stops the quit), raises Event_Close once and leaves every event
  // loop. A second call while quitting does nothing. Callers return right after.
  void Quit(int exitCode = 0);
  // Quit, then unwind the caller with ProgramEnd: for the one case where nothing
  // after the call may run.
  [[noreturn]] void EndNow(int exitCode = 0);
  bool Quitting() const { return mQuitting; }
  int ExitCode() const { return mExitCode; }

  // Handles pending events, at most for maxMs milliseconds (-1: all pending).
  static void DoEvents(int maxMs = -1);
  // Lets other threads run (a worker filling a list) in the middle of a long loop.
  static void YieldToNextThread();

  void SetMouseCursor(MouseCursor cursor);
  MouseCursor CurrentMouseCursor() const { return mCursor; }

  // The application's long version text: from the setting when given, else the
  // "CFBundleGetInfoString" of the bundle's Contents/Info.plist, else the version.
  QString LongVersion() const;
  void SetLongVersion(const QString& text) { mLongVersion = text; }

  MenuBar* CurrentMenuBar() const { return mMenuBar; }
  void SetMenuBar(MenuBar* bar) { mMenuBar = bar; }

  // Menu handlers of the application, by item name; true = handled.
  void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
  bool HandleMenu(const QString& itemName);

  // Runs an event handler the framework raises on behalf of the user (clicks,
  // timers, menus): an exception that escapes it goes to Event_UnhandledException;
  // when that returns false the application quits with exit code 1.
  static void Dispatch(const std::function<void()>& handler);

 protected:
  virtual void Event_Open() {}
  virtual void Event_Close() {}
  // The exception's class is its dynamic type; error number and message come
  // from the framework's runtime exceptions.
  virtual bool Event_UnhandledException(const std::exception& error);
  virtual void Event_EnableMenuItems() {}

 private:
  friend class MenuBar;
  void ReportUnhandled(const std::exception& error);
  static void Unhandled(const std::exception& error);

  bool mQuitting = false;
  int mExitCode = 0;
  MouseCursor mCursor = MouseCursor::Arrow;
  QString mLongVersion;
  MenuBar* mMenuBar = nullptr;
  std::map<QString, std::function<bool()>> mMenuHandlers;
};

}  // namespace rb
