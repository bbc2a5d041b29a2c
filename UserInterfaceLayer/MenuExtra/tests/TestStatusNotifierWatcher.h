#pragma once
// A status notifier watcher with a host, as a desktop's tray offers it on the session bus: it
// notes every item that registers. It answers from a thread of its own, so that a program that
// asks it and waits (as Qt does when it makes a tray icon) gets its answer.
#include <QDBusConnection>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QThread>

class TestStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  public:
    TestStatusNotifierWatcher() {
        thread.start();
        moveToThread(&thread);
    }
    ~TestStatusNotifierWatcher() override {
        thread.quit();
        thread.wait();
    }
    // On its own connection to the session bus.
    bool start(const QString& busAddress) {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("watcher"));
        return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
               bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    bool isStatusNotifierHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const {
        QMutexLocker lock(&mutex);
        return registered;
    }

  public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        QMutexLocker lock(&mutex);
        registered.append(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

  private:
    QThread thread;
    mutable QMutex mutex;
    QStringList registered;
};

// What a tray host does with an item, through the bus command line, so that this thread's own
// bus connection stays free to answer.
namespace trayhost {

inline QString gdbus(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("gdbus"), arguments);
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000)) p.kill();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

inline QString callItem(const QString& item, const QString& path, const QStringList& method) {
    return gdbus(
        QStringList{"call", "--session", "--dest", item.section('/', 0, 0), "--object-path", path, "--method"} +
        method);
}

// The menu as the host opens it: its layout.
inline QString openMenu(const QString& item) {
    callItem(item, "/MenuBar", {"com.canonical.dbusmenu.AboutToShow", "0"});
    return callItem(item, "/MenuBar", {"com.canonical.dbusmenu.GetLayout", "0", "int32 -1", "@as []"});
}

// Opens the menu and clicks the item with that label; false when the menu has none.
inline bool click(const QString& item, const QString& label) {
    const QRegularExpression entry("\\((\\d+), \\{[^}]*'label': <'" + QRegularExpression::escape(label) + "'>");
    const QRegularExpressionMatch match = entry.match(openMenu(item));
    if (!match.hasMatch()) return false;
    return callItem(item, "/MenuBar", {"com.canonical.dbusmenu.Event", match.captured(1), "clicked", "<0>", "0"})
        .contains("()");
}

// The first entry of the menu as the host opens it, with its state; the layout itself as the
// label when the menu has no entry.
struct MenuEntry {
    QString label;
    bool enabled = false;
};
inline MenuEntry firstEntry(const QString& item) {
    const QString layout = openMenu(item);
    const QRegularExpressionMatch first =
        QRegularExpression(QStringLiteral("\\(\\d+, \\{([^}]*'label': <'([^']*)'>[^}]*)\\}")).match(layout);
    if (!first.hasMatch()) return {layout, false};
    return {first.captured(2), !first.captured(1).contains(QStringLiteral("'enabled': <false>"))};
}

inline QString property(const QString& item, const char* name) {
    return callItem(item, "/StatusNotifierItem",
                    {"org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name});
}

}  // namespace trayhost
