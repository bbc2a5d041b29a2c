// App's start-up checks and what they open: the screen, write access to the support
// files with the per-user copy, the in-app plug-in bus and the operator database.
#include "App.h"
#include "Application.h"
#include "ConfiguratorSettings.h"
#include "DBCommunicator.h"
#include "DBException.h"
#include "DisplayMBS.h"
#include "FolderItem.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "LoadXtensions.h"
#include "MsgBox.h"
#include "RealSQLDB.h"
#include "differFunktions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace G = GlobalsAndUtils;

namespace {

constexpr int kMinimumScreenWidth = 1024;

// Does nothing without an Application instance, so callers must end their own work after the call.
void quitApplication(int exitCode) {
    if (rb::Application* application = rb::Application::Instance()) application->Quit(exitCode);
}

// Shared by both failure branches of checkAppEnviroment; lastLine carries the (1) or (2) that
// tells them apart.
QString notInstalledMessage(const QString& lastLine) {
    const QString cr(QChar(13));
    return QStringLiteral(
               "This application is not installed with appropriate rights - was maybe installed by another user.") +
           cr + QStringLiteral("The application will quite.") + cr + cr + lastLine;
}

// The files the user changes in the per-user copy: a later copy never replaces them.
bool isUserFile(const QString& name) {
    // Matched by bare name in whatever subfolder the file lies, and without regard to case.
    static const QStringList userFiles = {QStringLiteral("HSCSD Info.txt"), QStringLiteral("Tessaline.ini"),
                                          QStringLiteral("VTTSConnectionInfos.res")};
    return userFiles.contains(name, Qt::CaseInsensitive);
}

// A program (an application bundle or an executable file) is never copied: the user could
// replace the copy, and only the installed one may run.
bool isProgram(const rb::FolderItem& item) {
    // Folders are judged by suffix because ordinary folders also carry the execute permission,
    // which would make them all look like programs.
    return item.Directory() ? item.Name().endsWith(QStringLiteral(".app"), Qt::CaseInsensitive)
                            : QFileInfo(item.POSIXPath()).isExecutable();
}

// A shipped file (database, pictures, branding) whose bundle copy is newer than the
// per-user one is brought up to date.
void copyFile(const rb::FolderItem& source, const rb::FolderItem& folder) {
    const rb::FolderItem target = folder.Child(source.Name());
    // Only a strictly newer source removes the old copy; with equal times it stays. A folder of
    // the same name is never deleted.
    if (target.Exists() && !target.Directory() && !isUserFile(source.Name()) &&
        QFileInfo(source.POSIXPath()).lastModified() > QFileInfo(target.POSIXPath()).lastModified())
        target.Delete();
    // The copy is the user's own: it must stay writable even when the bundle's is not.
    if (source.CopyFileTo(folder))
        QFile::setPermissions(target.POSIXPath(), QFile::permissions(target.POSIXPath()) | QFileDevice::WriteOwner);
}

}  // namespace

// A missing library only brings a message; the display query below decides whether the program
// goes on.
void App::checkScreenResolution() {
    if (!mbs::DisplayMBS::Available())
        rb::MsgBox(QStringLiteral(
            "The display information library is missing. Please place it into the application's folder."));
    // Without a current mode for display 0 there is no width to test, so the program is told to
    // quit and the method leaves before using it.
    const auto display = mbs::DisplayMBS::CurrentMode(0);
    if (!display) {
        quitApplication(0);
        return;
    }
    // Only a warning: 1023 brings the message, 1024 does not, and the start goes on either way.
    if (display->width < kMinimumScreenWidth)
        rb::MsgBox(
            QStringLiteral("Your resolution is to low. Please switch to a resolution with at least a width of ") +
            QString::number(kMinimumScreenWidth) +
            QStringLiteral(" pixel. Otherwise you may not see all parts of the GUI without moving the application"));
}

// Tests write access by creating a file in the resources folder and, if that fails, switches to a
// per-user copy. True means one of the two worked. Exceptions from either attempt end in the
// second message.
bool App::checkAppEnviroment(const QString& resourcesPath) {
    try {
        const rb::FolderItem probe = rb::GetFolderItem(resourcesPath + QStringLiteral("TSLSPhonebook.ini"));
        // A file left from an earlier run goes first, so that the test really creates one.
        if (probe.Exists()) probe.Delete();
        rb::TextOutputStream stream = probe.CreateTextFile();
        // The stream is checked before it is closed, and a failed close also counts as no write
        // access.
        if (!stream.IsNil() && stream.Close()) return true;
        if (referenceToApplicationSupportPaths(rb::GetFolderItem(resourcesPath))) return true;
        // Set before the message box, so the stop without saving is already in force while the box
        // is open.
        quit_immediately = -100;
        rb::MsgBox(notInstalledMessage(QStringLiteral(
            "Die Anwendung wurde ev. nicht f\u00fcr den aktuellen Benutzer installiert und wird deshalb beendet.(1)")));
        return false;
    } catch (const std::exception&) {
        quit_immediately = -100;
        rb::MsgBox(
            notInstalledMessage(QStringLiteral("Die Anwendung wurde ev. nicht f\u00fcr den aktuellen Benutzer "
                                               "installiert und wird deshalb beendet (2).")));
        return false;
    }
}

bool App::referenceToApplicationSupportPaths(const rb::FolderItem& resourcesFolder) {
    const rb::FolderItem base = rb::SpecialFolder::ApplicationData();
    const rb::FolderItem privateFolder =
        base.Child(QStringLiteral("skerrylink")).Child(QStringLiteral(".Configurator"));
    if (privateFolder.IsNil()) return false;
    // Folders are made from the outside in, since each needs its parent; existing ones are kept.
    if (!base.Exists()) base.CreateAsFolder();
    if (!privateFolder.Parent().Exists()) privateFolder.Parent().CreateAsFolder();
    if (!privateFolder.Exists() && !privateFolder.CreateAsFolder()) return false;
    CopyFileOrFolderTo(resourcesFolder, privateFolder);
    // The copy lands in a child named after the source folder, so this path fits a source called
    // "Resources". dbInit reads Ordner_Specific, so the switch must come before it.
    G::Ordner_Specific = privateFolder.AbsolutePath() + QStringLiteral("Resources:") + QStringLiteral("Specific:");
    return true;
}

void App::CopyFileOrFolderTo(const rb::FolderItem& source, const rb::FolderItem& destination) {
    // Tested before the folder branch, so an application bundle is skipped whole instead of being
    // walked file by file.
    if (isProgram(source)) return;
    if (!source.Directory()) {
        copyFile(source, destination);
        return;
    }
    // An existing folder is merged into, not replaced, so files found only in the copy remain.
    const rb::FolderItem folder = destination.Child(source.Name());
    if (!folder.Exists()) folder.CreateAsFolder();
    // Items count from 1, so Count() itself is the last index.
    for (int i = 1; i <= source.Count(); ++i) CopyFileOrFolderTo(source.Item(i), folder);
}

void App::exOpen() { Xtension = std::make_shared<LoadXtensions>(); }

// Opens the database below Ordner_Specific and fills the sorted country list. Run it after
// checkAppEnviroment, which may move that folder to the per-user copy.
void App::dbInit() {
    const QString path = rb::ClassicPath::ToPOSIX(G::Ordner_Specific + QStringLiteral("sklDB.db"));
    try {
        auto db = std::make_shared<RealSQLDB>(path, QStringLiteral("test"), ConfiguratorSettings::DatabaseUser(),
                                              ConfiguratorSettings::DatabasePassword());
        db->connect();
        // A communicator already in place is kept, and the countries are then read through it.
        if (!GlobalDBProperties::dbComm) GlobalDBProperties::dbComm = std::make_shared<DBCommunicator>(db);
        GlobalDBProperties::allCountries = GlobalDBProperties::dbComm->getAllCountriesWithNotEmptyOperators();
        differFunktions::SortCountryArray(GlobalDBProperties::allCountries);
    } catch (const DBException& error) {
        // Reached from connecting, reading or sorting alike; exceptions of other types pass on to
        // the caller.
        QString text = QStringLiteral("Database error: ") + QString::number(error.ErrorNumber()) + QLatin1Char(' ') +
                       error.Message() + QLatin1Char(' ');
        if (error.ErrorNumber() == 14) text += path;
        rb::MsgBox(text + QChar(13) + QStringLiteral("The programm will quit now"));
        // Exit code 1 marks the failure, unlike the 0 used when no display mode is found.
        quitApplication(1);
    }
}
