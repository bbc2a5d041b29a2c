// App's open handler: the first start-up stage, in its fixed order. The second stage
// runs nested in step 20, when the main window's activation first uses the port window.
#include "App.h"
#include "Application.h"
#include "ChooseCountryWindow.h"
#include "Clock.h"
#include "ConfiguratorSettings.h"
#include "Crypt.h"
#include "DBCommunicator.h"
#include "Editions.h"
#include "Fenster6.h"
#include "FolderItem.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "ModulUtils.h"
#include "Preferences.h"
#include "System.h"
#include "appPreferences.h"
#include "ctrl_networkselect.h"
#include "klConnectionInfoStorage.h"
#include "klLoger.h"
#include "klPhone.h"
#include "klResourceManager.h"
#include "mdl_networkselect.h"

#include <QtGlobal>
#include <exception>

namespace G = GlobalsAndUtils;

namespace {

// A step that asked the application to quit ends the start-up there.
bool quitRequested() {
    const rb::Application* application = rb::Application::Instance();
    // Without an application object nothing can have asked to quit, so the answer is then false.
    return application && application->Quitting();
}

void quit() {
    if (rb::Application* application = rb::Application::Instance()) application->Quit(0);
}

void runFirstStage() {
    G::Programmstatus = QStringLiteral("6700");
    if (rb::Keyboard::AsyncCommandKey()) App::bCommandKeyPressedAtStartTime = true;
    App::checkScreenResolution();
    if (quitRequested()) return;
    G::Check_MacOSversion();
    // The three paths build on one another by plain appending, so each has to end in a colon, as
    // in "...Resources:Specific:".
    G::Ordner_Bundle = rb::Bundle::Contents().AbsolutePath();
    G::Ordner_Resources = G::Ordner_Bundle + QStringLiteral("Resources:");
    G::Ordner_Specific = G::Ordner_Resources + QStringLiteral("Specific:");
    // The built-in keys and the database login come with the bundle.
    ConfiguratorSettings::load(G::Ordner_Resources);
    if (!App::checkAppEnviroment(G::Ordner_Resources)) {
        quit();
        return;
    }
    App::mRoamingLoger = std::make_shared<klLoger>();
    App::mRoamingLoger->setLogFileName(QStringLiteral("TSLS-Roaming.log"));
    App::mStartTime = static_cast<double>(rb::Clock::Active().Microseconds());
    G::Make_Ordner_Veltrane_Support();
    const rb::FolderItem ini = IniFiles::F_CheckFolderItem(G::Ordner_Specific + QStringLiteral("HSCSD Info.txt"));
    if (quitRequested()) return;
    rb::TextInputStream stream = ini.OpenAsTextFile();
    if (!stream.IsNil()) {
        ModulUtils::readAllStreamSecure(stream);
        stream.Close();
    }
    // An earlier return from this stage leaves the preferences and connection objects uncreated,
    // which the null tests in App::Event_Close allow for.
    App::Preferences = std::make_shared<Preferences>();
    App::Preferences->read();
    App::mResourceManager = std::make_shared<klResourceManager>();
    if (quitRequested()) return;
    App::appPreferences = std::make_shared<appPreferences>();
    App::ConnectionInfos = std::make_shared<klConnectionInfoStorage>();
    App::ConnectionInfos->readConnectioninfoStorage();
    Editions::switchTo_3G_EditionSettings();
    App::mPhone = std::make_shared<klPhone>();
    // The model has to exist before Fenster6 is activated below: the nested stage hands it the
    // custom configuration and the preferred operator order, and skips both when the pointer is
    // empty.
    App::mdl_network = std::make_shared<mdl_networkselect>();
    App::ctrl_network = std::make_shared<ctrl_networkselect>();
    App::ctrl_network->Constructor();
    App::exOpen();
    Fenster6::Get().activate();
    // Open_Main_Window sets -100 when the port check fails. With this value App::Event_Close
    // returns without writing the preferences or the connection information.
    if (App::quit_immediately == -100) {
        quit();
        return;
    }
    if (quitRequested()) return;
    GlobalDBProperties::cryptObj = std::make_shared<const Crypt>();
    App::dbInit();
    if (GlobalDBProperties::dbComm) GlobalDBProperties::dbComm->setCountryChooser(ChooseCountryWindow::ask);
    if (quitRequested()) return;
    // Started last, so the thread does not run before the database set-up, and not at all if a
    // step asked to quit.
    App::ctrl_network->runFetchConfigsThread();
}

}  // namespace

void App::Event_Open() {
    // The hooks have to be in place before the first stage, which reaches Fenster1::OpenAction
    // through the window activation. The call stands outside the try block, so its exceptions go
    // to the caller.
    connectSubsystems();
    try {
        runFirstStage();
    } catch (const rb::ProgramEnd&) {
        // Passed on so that a program end is not taken for a start-up error; this handler has to
        // come before those below, which would log it and carry on.
        throw;
    } catch (const std::exception& e) {
        // Start-up goes on with what it has; the cause still reaches the program's log.
        ModulUtils::debugmsg(QStringLiteral("Exception in App.Open"));
        qWarning("Exception in App.Open: %s", e.what());
    } catch (...) {
        ModulUtils::debugmsg(QStringLiteral("Exception in App.Open"));
        qWarning("Exception in App.Open");
    }
}
