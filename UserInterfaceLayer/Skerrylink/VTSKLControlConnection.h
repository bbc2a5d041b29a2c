#pragma once
// The application manager's control interface on the session bus: the menu-bar extra's protocol
// and the profile sender's, on one object, answered for callers of this user only.
#include <QDBusVirtualObject>

#include <optional>

class VTSKLManager;

class VTSKLControlConnection : public QDBusVirtualObject {
    Q_OBJECT
  public:
    explicit VTSKLControlConnection(VTSKLManager* manager) : manager(manager) {}
    ~VTSKLControlConnection() override;

    // Takes the well-known name and the object path; false when another program has the name.
    bool registerOnSessionBus();
    // Asks the copy of the program that has the name to bring its main window forward; false when
    // none answers.
    static bool reopenRunningCopy();
    // Asks the running copy to run its dock menu item for the launcher's action ("Connect",
    // "Disconnect"); its answer, or nothing when none answers.
    static std::optional<bool> invokeDockMenuItemOfRunningCopy(const QString& action);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    bool handleExternal(const QDBusMessage& message, const QDBusConnection& connection);
    bool handleTslm(const QDBusMessage& message, const QDBusConnection& connection);

    VTSKLManager* manager;
    bool registered = false;
};
