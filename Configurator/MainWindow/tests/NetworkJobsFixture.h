#pragma once
// The real main window offscreen over the modem link: the hidden modem settings window
// with its port and timers, the command groups registered as at program start, a
// framework application, and every module state back to its start afterwards.
#include "../../ModemLink/tests/EngineGroups.h"
#include "App.h"
#include "Application.h"
#include "Communication.h"
#include "F_Quit.h"
#include "Fenster1.h"
#include "KlStateControlerSerial.h"
#include "MainWindowFixture.h"
#include "PopupMenu.h"
#include "SerialPortList.h"
#include "Signalstrength.h"
#include "Startsettings.h"
#include "klPhone.h"
#include "klStatedSerial.h"

#include <memory>

class NetworkJobsFixture : public MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        modemlinktest::registerEngineGroups();
        application = std::make_unique<rb::Application>();
        GlobalsAndUtils::Make_Startsettings();
        GlobalsAndUtils::FirstRun = 0;
        GlobalsAndUtils::SER = 2;
        GlobalsAndUtils::EinstellungModemAutomatischInitialisieren = 1;
        App::mPhone = std::make_shared<klPhone>();
        // Made without its open event, so no probing starts by itself.
        new Fenster1();
        App::mDeadlockTimer = Fenster1::TimerWrapMessageHandler();
        // The popup as a scan finds it: no rows of the window's own.
        Fenster6::Get().Show();
        popup().DeleteAllRows();
    }
    void TearDown() override {
        rb::Window::DestroyAll();
        QApplication::processEvents();
        rb::SerialPortList::Reset();
        Communication::reset();
        Signalstrength::reset();
        GlobalsAndUtils::resetQuit();
        MainWindowFixture::TearDown();
        application.reset();
    }

    static Fenster6& window() { return Fenster6::Get(); }
    static rb::PopupMenu& popup() { return control<rb::PopupMenu>("PopupMenuActiveNetworkData"); }
    static bool roomerShown() { return control<rb::Control>("ChasingArrowsRoomer").Visible(); }
    static QStringList rows() {
        QStringList out;
        for (int i = 0; i < popup().ListCount(); ++i) out << popup().List(i);
        return out;
    }
    static void setRows(const QStringList& list) {
        popup().DeleteAllRows();
        for (const QString& r : list) popup().AddRow(r);
    }
    // The latest scan or selection has ended (or none ran).
    static bool idle() {
        const KlStateControlerSerial* run = window().latestRun();
        return !run || !run->running();
    }
    static klStatedSerial& port() { return *Fenster1::Serial1(2); }
    static QString text(int n) { return GlobalsAndUtils::texte(n); }
    // A row of the active-network popup for a network.
    static QString network(const QString& rest) {
        return QStringLiteral("[") + text(389) + QStringLiteral("] ") + rest;
    }

    std::unique_ptr<rb::Application> application;
};
