#pragma once
// A configurator as the modem link sees it: the real texts, the hidden modem settings
// window with its port and timers, a main window with the controls the modem link reaches
// by name, the command groups its sequences run through, a framework application, and
// every module state back to its start afterwards.
#include "../../tests/TestApplication.h"
#include "App.h"
#include "Application.h"
#include "ChasingArrows.h"
#include "CheckBox.h"
#include "Clock.h"
#include "CommitQueue.h"
#include "Communication.h"
#include "DialupNetwork.h"
#include "EditField.h"
#include "EngineGroups.h"
#include "Enter_Pin.h"
#include "F_Quit.h"
#include "Fenster1.h"
#include "FolderItem.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "NetworkServiceCheck.h"
#include "PopupMenu.h"
#include "ProgressBar.h"
#include "ScriptedResponder.h"
#include "SerialPortList.h"
#include "Signalstrength.h"
#include "Startsettings.h"
#include "StaticText.h"
#include "TimerControl.h"
#include "WindowControls.h"
#include "klPhone.h"
#include "klResourceManager.h"
#include "klStatedSerial.h"

#include <gtest/gtest.h>
#include <memory>

namespace modemlinktest {

// The main window's controls that the modem link writes, at their form places.
class MainWindow : public rb::Window {
  public:
    MainWindow() : rb::Window(QStringLiteral("Fenster6")) {
        SetSize(699, 560);
        popup = new rb::PopupMenu(*this, {QStringLiteral("PopupMenuActiveNetworkData"), {20, 20, 300, 20}});
        roomer = new rb::ChasingArrows(*this, {QStringLiteral("ChasingArrowsRoomer"), {330, 22, 16, 16}});
        roomer->SetVisible(false);
        for (int i = 0; i <= 3; ++i) {
            arrows[i] = new rb::ChasingArrows(*this, {QStringLiteral("ChasingArrows1"), {190 + 7 * i, 75, 16, 16}, i});
            arrows[i]->SetVisible(false);
        }
        blind = new rb::StaticText(*this, {QStringLiteral("Blindlabel"), {20, 300, 300, 20}}, QStringLiteral("Label:"));
        blind->SetVisible(false);
        bar = new rb::ProgressBar(*this, {QStringLiteral("ProgressBarSignalQuality"), {238, 80, 200, 15}}, 100);
        bar->SetVisible(false);
        quality = new rb::StaticText(*this, {QStringLiteral("StaticTextSendeQualitaet"), {474, 75, 85, 20}});
        opsManually = new rb::CheckBox(*this, {QStringLiteral("CheckBoxOPS_Manually"), {20, 120, 200, 20}});
        roamingPref = new rb::CheckBox(*this, {QStringLiteral("CheckBoxRoamingPref"), {20, 145, 200, 20}});
        settings = new rb::StaticText(*this, {QStringLiteral("StaticTextConnectionSettingsData"), {20, 170, 300, 20}});
        terminal = new rb::EditField(*this, {QStringLiteral("EditFieldTerminaloutput"), {20, 200, 400, 80}},
                                     rb::EditField::Kind::MultiLine);
    }
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < popup->ListCount(); ++i) out << popup->List(i);
        return out;
    }
    rb::PopupMenu* popup;
    rb::ChasingArrows* roomer;
    rb::ChasingArrows* arrows[4];
    rb::StaticText* blind;
    rb::ProgressBar* bar;
    rb::StaticText* quality;
    rb::CheckBox* opsManually;
    rb::CheckBox* roamingPref;
    rb::StaticText* settings;
    rb::EditField* terminal;
};

class Fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        configuratortest::app();
        registerEngineGroups();
        application = std::make_unique<rb::Application>();
        GlobalsAndUtils::Ordner_Resources =
            rb::ClassicPath::FromPOSIX(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator"), true);
        App::mResourceManager = std::make_shared<klResourceManager>();
        GlobalsAndUtils::Make_Startsettings();
        GlobalsAndUtils::FirstRun = 0;
        GlobalsAndUtils::SER = 2;
        GlobalsAndUtils::EinstellungModemAutomatischInitialisieren = 1;
        App::mPhone = std::make_shared<klPhone>();
        WindowControls::provide(QStringLiteral("Fenster6"), []() -> rb::Window& { return rb::Implicit<MainWindow>(); });
        // Made without its open event, so no probing starts by itself.
        settingsWindow = new Fenster1();
        App::mDeadlockTimer = Fenster1::TimerWrapMessageHandler();
    }
    void TearDown() override {
        // The case's files are written before its folders go.
        rb::CommitQueue::Finish();
        rb::Window::DestroyAll();
        rb::SerialPortList::Reset();
        Communication::reset();
        Signalstrength::reset();
        GlobalsAndUtils::resetQuit();
        GlobalsAndUtils::reset();
        GlobalDBProperties::reset();
        WindowControls::reset();
        App::reset();
        application.reset();
    }

    MainWindow& mainWindow() { return rb::Implicit<MainWindow>(); }
    klStatedSerial& port() { return *Fenster1::Serial1(2); }
    static QString text(int n) { return GlobalsAndUtils::texte(n); }

    // Starts a legacy command group as the callers do.
    static void startGroup(int group) {
        Communication::SetBefehl(group, QStringLiteral("test"));
        Communication::SetBefehlStep(1, QStringLiteral("test"));
        GlobalsAndUtils::Response.clear();
        Communication::Message_Handler();
    }

    rb::ScriptedResponder responder;
    std::unique_ptr<rb::Application> application;
    Fenster1* settingsWindow = nullptr;
};

}  // namespace modemlinktest
