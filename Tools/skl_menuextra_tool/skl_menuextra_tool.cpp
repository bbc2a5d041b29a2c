// skl_menuextra_tool add|remove: has the menu bar load the menu-bar extra bundle, or remove it.
// The bundle's path is the setting MenuExtra/BundlePath of <root>/etc/skerrylink/suite.conf,
// by default the device observer's Resources/VTSKLMenuExtra.menu.
// Exit 0 done, 1 the menu bar refused, -1 no bundle at the path or no argument, -2 another argument.
#include "CoreMenuExtra.h"
#include "GuardedApplication.h"
#include "NSLog.h"
#include "StandardFolders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <cstring>

using fnd::NSLog;

namespace {

const char* const kMenuExtraIdentifier = "veltrane.VTSKLMenuExtra";

QString bundlePath() {
    const QSettings settings(QString::fromStdString(fnd::systemPath("/etc/skerrylink/suite.conf")),
                             QSettings::IniFormat);
    return settings
        .value("MenuExtra/BundlePath",
               "/usr/lib/skerrylink/skl_device_observer.app/Contents/Resources/VTSKLMenuExtra.menu")
        .toString();
}

int refused(const char* what, int result) {
    NSLog("The menu bar refused to %s the menu extra: %d", what, result);
    return 1;
}

int addSKLMenuExtra(const QString& path) {
    const int result = menuextra::CoreMenuExtraAddMenuExtra(QUrl::fromLocalFile(path), 0, 0);
    return result == menuextra::kMenuExtraOK ? 0 : refused("add", result);
}

int removeSKLMenuExtra() {
    menuextra::MenuExtraRef extra;
    if (menuextra::CoreMenuExtraGetMenuExtra(kMenuExtraIdentifier, &extra) != menuextra::kMenuExtraOK) return 0;
    const int result = menuextra::CoreMenuExtraRemoveMenuExtra(extra, 0);
    return result == menuextra::kMenuExtraOK ? 0 : refused("remove", result);
}

}  // namespace

static int programMain(int argc, char** argv) {
    fnd::GuardedApplication<QCoreApplication> application(argc, argv);
    const QString path = bundlePath();
    if (!QFileInfo::exists(path)) {
        NSLog("Path does not exist: <%s>", path.toUtf8().constData());
        return -1;
    }
    if (argc == 1) {
        NSLog("Usage: <add|remove>");
        return -1;
    }
    if (std::strcmp(argv[1], "add") == 0) return addSKLMenuExtra(path);
    if (std::strcmp(argv[1], "remove") == 0) return removeSKLMenuExtra();
    NSLog("Wrong argument");
    return -2;
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
