#pragma once
// The menu bar's extras by bundle, as the suite's programs ask for them: our menu-bar server
// (skl_menuextra_server, session bus name veltrane.MenuExtraServer) loads, answers and removes
// them, and an XDG autostart entry brings an added extra back at the next login.
#include <QString>
#include <QUrl>

namespace menuextra {

inline constexpr const char* kMenuExtraServerName = "veltrane.MenuExtraServer";
inline constexpr const char* kMenuExtraServerPath = "/MenuExtraServer";
inline constexpr const char* kMenuExtraServerInterface = "veltrane.MenuExtraServer";

// Result codes: 0 success.
enum MenuExtraResult : int {
    kMenuExtraOK = 0,
    kMenuExtraNotFound = 1,
    kMenuExtraServerUnavailable = 2,
    kMenuExtraBadBundle = 3,
};

struct MenuExtraRef {
    QString bundleIdentifier;
};

// The server program: SKL_MENUEXTRA_SERVER, else the installed one.
QString menuExtraServerProgram();
// $XDG_CONFIG_HOME/autostart/<bundle identifier>.desktop
QString autostartEntryPath(const QString& bundleIdentifier);

// Starts the server when it does not run, has it load the bundle at the file URL and writes
// the autostart entry. The further arguments are 0.
int CoreMenuExtraAddMenuExtra(const QUrl& bundleFileUrl, int position = 0, int flags = 0);
// 0 and the extra while the server has the bundle of that identifier loaded.
int CoreMenuExtraGetMenuExtra(const QString& bundleIdentifier, MenuExtraRef* extra);
// Unloads the extra and deletes its autostart entry. Flags 0.
int CoreMenuExtraRemoveMenuExtra(const MenuExtraRef& extra, int flags = 0);

}  // namespace menuextra
