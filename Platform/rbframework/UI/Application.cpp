#include "Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QtGlobal>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <plist/plist.h>

#include "MenuBar.h"
#include "Window.h"

namespace rb {

namespace {
Application* gInstance = nullptr;
}  // namespace

QString PlistText(const QString& path, const QString& key) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > std::numeric_limits<uint32_t>::max()) return {};
  const QByteArray bytes = file.readAll();
  plist_t root = nullptr;
  plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
  if (!root) return {};
  // Only the top-level dictionary counts: a nested one may hold the same key.
  QString text;
  plist_t item =
      plist_get_node_type(root) == PLIST_DICT ? plist_dict_get_item(root, key.toUtf8().constData()) : nullptr;
  if (item && plist_get_node_type(item) == PLIST_STRING) {
    uint64_t length = 0;
    const char* value = plist_get_string_ptr(item, &length);
    text = QString::fromUtf8(value, static_cast<qsizetype>(length));
  }
  plist_free(root);
  return text;
}

Application::Application() {
  Q_ASSERT_X(qobject_cast<QApplication*>(QCoreApplication::instance()), "rb::Application", "a QApplication must exist");
  Q_ASSERT_X(!gInstance, "rb::Application", "one application object at a time");
  gInstance = this;
  // Windows come and go; only Quit ends the run.
  QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() {
  if (mCursor == MouseCursor::Watch) QApplication::restoreOverrideCursor();
  if (gInstance == this) gInstance = nullptr;
}

Application* Application::Instance() { return gInstance; }

int Application::Run() {
  if (mQuitting) return mExitCode;
  QMetaObject::invokeMethod(
      this, [this] { Dispatch([this] { Event_Open(); }); }, Qt::QueuedConnection);
  const int code = QApplication::exec();
  return mQuitting ? mExitCode : code;
}

void Application::Quit(int exitCode) {
  if (mQuitting) return;
  mQuitting = true;
  mExitCode = exitCode;
  // A window's close handler may delete other windows: hold them by guard.
  std::vector<QPointer<Window>> windows;
  for (Window* w : Window::All()) windows.emplace_back(w);
  for (const QPointer<Window>& w : windows) {
    if (w && !w->CloseForQuit()) {
      // A window kept itself open: the quit is called off.
      mQuitting = false;
      mExitCode = 0;
      return;
    }
  }
  Event_Close();
  // Outside any event loop there is nothing to leave (and Qt would keep the
  // request, ending the next loop at once).
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(exitCode);
}

void Application::EndNow(int exitCode) {
  Quit(exitCode);
  throw ProgramEnd{exitCode};
}

void Application::DoEvents(int maxMs) {
  if (maxMs < 0)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  else
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
}

void Application::YieldToNextThread() { QThread::yieldCurrentThread(); }

void Application::SetMouseCursor(MouseCursor cursor) {
  if (cursor == mCursor) return;
  if (cursor == MouseCursor::Watch)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  mCursor = cursor;
}

QString Application::LongVersion() const {
  if (!mLongVersion.isEmpty()) return mLongVersion;
  // The executable lies in <Name>.app/Contents/MacOS/.
  const QString plist = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Info.plist"));
  const QString info = PlistText(plist, QStringLiteral("CFBundleGetInfoString"));
  return info.isEmpty() ? QCoreApplication::applicationVersion() : info;
}

void Application::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
  mMenuHandlers[itemName] = std::move(handler);
}

bool Application::HandleMenu(const QString& itemName) {
  auto it = mMenuHandlers.find(itemName);
  return it != mMenuHandlers.end() && it->second && it->second();
}

bool Application::Event_UnhandledException(const std::exception&) { return false; }

void Application::ReportUnhandled(const std::exception& error) {
  bool handled = false;
  try {
    handled = Event_UnhandledException(error);
  } catch (const ProgramEnd&) {
    return;
  } catch (const std::exception& again) {
    qWarning("rbframework: exception in the unhandled-exception handler: %s", again.what());
  }
  if (!handled) Quit(1);
}

void Application::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const ProgramEnd&) {
    // The program is ending; the handler was meant to stop here.
  } catch (const std::exception& error) {
    Unhandled(error);
  } catch (...) {
    // Nothing may unwind through Qt's event delivery.
    Unhandled(std::runtime_error("exception of an unknown type"));
  }
}

void Application::Unhandled(const std::exception& error) {
  if (gInstance)
    gInstance->ReportUnhandled(error);
  else
    qWarning("rbframework: unhandled exception: %s", error.what());
}

}  // namespace rb
