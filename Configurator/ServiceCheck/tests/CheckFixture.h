#pragma once
// The network service check as the program runs it: the real main window offscreen, the
// shipped texts and operator database, the subsystems joined as at program start, a
// virtual clock for the engine's waits, and every module state back to its start
// afterwards. The modem port is off, so a command "sent" is what GlobalsAndUtils::SendeString
// and Timeout hold.
#include "../../tests/TestApplication.h"
#include "App.h"
#include "Application.h"
#include "Clock.h"
#include "Communication.h"
#include "Controls.h"
#include "Crypt.h"
#include "F_Quit.h"
#include "Fenster6.h"
#include "FolderItem.h"
#include "GSMNetworks.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "NetworkServiceCheck.h"
#include "Preferences.h"
#include "ProbeModem.h"
#include "ScriptedResponder.h"
#include "Startsettings.h"
#include "WindowControls.h"
#include "ctrl_networkselect.h"
#include "klConnectionInfo.h"
#include "klConnectionInfoStorage.h"
#include "klPhone.h"
#include "klResourceManager.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace servicechecktest {

namespace G = GlobalsAndUtils;

class CheckFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        configuratortest::app();
        application = std::make_unique<rb::Application>();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Specific")));
        const QString shipped =
            QStringLiteral(SKL_BINARY_DIR "/bundles/SKLConfigurator.app/Contents/Resources/Specific/sklDB.db");
        ASSERT_TRUE(QFile::copy(shipped, specific() + QStringLiteral("/sklDB.db")))
            << "the operator database is not built";
        G::Ordner_Resources =
            rb::ClassicPath::FromPOSIX(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator"), true);
        G::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific(), true);
        G::VTSystemFont = QStringLiteral("Geneva");
        App::mResourceManager = std::make_shared<klResourceManager>();
        G::Make_Startsettings();
        G::Serial_Active = false;
        G::FirstRun = 0;
        Fenster6::provideAccessor();
        App::connectSubsystems();
        App::Preferences = std::make_shared<Preferences>();
        App::ConnectionInfos = std::make_shared<klConnectionInfoStorage>();
        App::ctrl_network = std::make_shared<ctrl_networkselect>();
        App::mPhone = std::make_shared<klPhone>();
        GlobalDBProperties::cryptObj = std::make_shared<const Crypt>();
        App::dbInit();
        ASSERT_TRUE(GlobalDBProperties::dbComm);
        // The window reacts to its manual-selection box as after reading the INI file.
        Fenster6::Get().setProperty("CheckBoxOPS_Manually_Initialized", true);
    }
    void TearDown() override {
        rb::Window::DestroyAll();
        QApplication::processEvents();
        Communication::reset();
        GSMNetworks::reset();
        G::resetQuit();
        App::reset();
        G::reset();
        GlobalDBProperties::reset();
        WindowControls::reset();
        application.reset();
    }

    QString specific() const { return dir.path() + QStringLiteral("/Specific"); }
    static QString text(int n) { return G::texte(n); }

    template <class T>
    static T& control(const char* name, int index = -1) {
        T* c = Fenster6::Get().Find<T>(QString::fromLatin1(name), index);
        if (!c) throw std::runtime_error(name);
        return *c;
    }

    // Enters group 5 at a step as the engine's dispatcher does, for a reply (or with an
    // empty reason for a fresh start).
    static void enter(int32_t step, const QString& response, const QString& reply = {}) {
        Communication::SetBefehl(5, QStringLiteral("test"));
        Communication::SetBefehlStep(step, QStringLiteral("test"));
        G::Response = response;
        Communication::EmpfString = reply;
        Communication::AntwortString = G::AOK;
        Communication::Message_Handler();
    }

    rb::VirtualClock clock;
    rb::ScriptedResponder responder;
    std::unique_ptr<rb::Application> application;
    QTemporaryDir dir;
};

}  // namespace servicechecktest
