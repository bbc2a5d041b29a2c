#pragma once
// The configurator's application object as the other modules see it: the shared objects
// and flags it holds for the whole run, and its language selection.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <memory>

class Preferences;
class appPreferences;
class klResourceManager;
class klLoger;
class klPhone;
class klConnectionInfoStorage;
class klConnectionInfo;
class LoadXtensions;
class GlobalSignaling;
class mdl_networkselect;
class ctrl_networkselect;
namespace rb {
class FolderItem;
class StaticText;
class TimerControl;
}  // namespace rb

class App {
  public:
    // Shared objects; all absent at start.
    static inline std::shared_ptr<::Preferences> Preferences;  // "Tessaline.ini"
    static inline std::shared_ptr<::appPreferences> appPreferences;
    static inline std::shared_ptr<klResourceManager> mResourceManager;
    static inline std::shared_ptr<klLoger> mRoamingLoger;
    static inline std::shared_ptr<klPhone> mPhone;
    static inline std::shared_ptr<klConnectionInfoStorage> ConnectionInfos;
    static inline std::shared_ptr<klConnectionInfo> ConnectionInfo;
    static inline std::shared_ptr<LoadXtensions> Xtension;
    static inline std::shared_ptr<GlobalSignaling> appGlobalSignaling;
    static inline std::shared_ptr<mdl_networkselect> mdl_network;
    static inline std::shared_ptr<ctrl_networkselect> ctrl_network;
    static inline QPointer<rb::StaticText> mStatusLine;        // cleared when its window goes
    static inline rb::TimerControl* mDeadlockTimer = nullptr;  // the port window's watchdog

    // Flags and values.
    static inline QString Language;  // "DE", "EN", "ES", "FR", "IT", "NL" or "PB"
    static inline double mStartTime = 0;
    static inline bool mDistributorPreferencedNetworksOnly = false;
    static inline QStringList mDistributorPreferencedNetworks;
    static inline int32_t quit_immediately = 0;  // 0 running; negative stopping; -100 without saving
    static inline bool bResetRoamcrestPending = false;
    static inline bool bCommandKeyPressedAtStartTime = false;

    // Language by index: 1 German, 2 English, 3 Spanish, 4 French, 5 Italian, 6 Dutch,
    // 7 Portuguese, any other English. Sets Language and loads the texts.
    static void setlanguage(int32_t index);
    static QString GETLANGAUGE();

    // The application's long version text.
    static QString getProgrammVersion();

    // Every property back to its start value (for tests).
    static void reset();

    // Start-up, quit and the environment checks (files AppStart.cpp, AppQuit.cpp,
    // AppEnvironment.cpp, AppStatusLine.cpp, AppSubsystems.cpp).
    static void Event_Open();
    // Joins the subsystems at start: every command group's step handler, and what the
    // modem link and the program-wide state hand on to the subsystems above them.
    static void connectSubsystems();
    static void Event_Close();
    // Shows the emergency message and quits; false: not handled.
    static bool Event_UnhandledException(const std::exception& error);
    static void checkScreenResolution();
    static bool checkAppEnviroment(const QString& resourcesPath);
    static bool referenceToApplicationSupportPaths(const rb::FolderItem& resourcesFolder);
    static void CopyFileOrFolderTo(const rb::FolderItem& source, const rb::FolderItem& destination);
    static void exOpen();
    static void dbInit();
    static void setStatusLine(rb::StaticText* label);
    static rb::StaticText* getStatusLine();
    static void displayStatus(const QString& text);
    static bool allert(bool show, const QString& text);
};
