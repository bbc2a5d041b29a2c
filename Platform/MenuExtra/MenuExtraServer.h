#pragma once
// Our menu-bar server: it owns veltrane.MenuExtraServer on the session bus, loads menu-extra
// bundles into its process as the system's menu bar would (initWithBundle:) and shows them as
// status items until they are removed; with none left it ends.
#include "NSMenuExtra.h"

#include <QDBusContext>
#include <QObject>
#include <QString>

#include <map>

namespace menuextra {

class MenuExtraServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "veltrane.MenuExtraServer")
  public:
    // Registers the object and takes the bus name; false when another server has it.
    bool start();
    // The bundle's extra, loaded and shown; a result code of CoreMenuExtra.h. Only bundles of
    // the suite's own folders (the installed ones, and the build tree's) are loaded; a caller on
    // the bus is answered why another is not.
    int load(const QString& bundlePath);

  public slots:
    int Load(const QString& bundlePath);
    int Get(const QString& bundleIdentifier);
    int Remove(const QString& bundleIdentifier);

  signals:
    void lastExtraRemoved();

  private:
    // Requests only from programs of our own user.
    bool callerIsOurUser();
    // Why a bundle is not loaded, "" when it lies in a bundle folder of the suite.
    static QString refusal(const QString& bundlePath);

    std::map<QString, NSMenuExtra*> extras_;
};

}  // namespace menuextra
