#pragma once
// A configurator for its dialogs: the real texts (English unless a test loads another
// language), a framework application, a scripted modal responder, and every module
// state and window gone afterwards.
#include "../../tests/TestApplication.h"
#include "App.h"
#include "Application.h"
#include "Communication.h"
#include "F_Quit.h"
#include "FolderItem.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "ScriptedResponder.h"
#include "WaitWindow.h"
#include "Window.h"
#include "WindowControls.h"
#include "klResourceManager.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <memory>

namespace dialogstest {

class Fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        configuratortest::app();
        application = std::make_unique<rb::Application>();
        GlobalsAndUtils::Ordner_Resources =
            rb::ClassicPath::FromPOSIX(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator"), true);
        App::mResourceManager = std::make_shared<klResourceManager>();
        App::setlanguage(2);
        GlobalsAndUtils::SK = QStringLiteral(";");
        GlobalsAndUtils::CR = QStringLiteral("\r");
    }
    void TearDown() override {
        rb::Window::DestroyAll();
        WaitWindow::Pause = nullptr;
        Communication::reset();
        GlobalsAndUtils::resetQuit();
        GlobalsAndUtils::reset();
        GlobalDBProperties::reset();
        WindowControls::reset();
        App::reset();
        application.reset();
    }

    static QString text(int n) { return GlobalsAndUtils::texte(n); }
    // Brings the window to the front as the user does, so its activation runs.
    static void activate(rb::Window& window) {
        window.raise();
        QApplication::setActiveWindow(&window);
        for (int i = 0; i < 100 && !window.isActiveWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }
    // Deletes the windows that closed.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    rb::ScriptedResponder responder;
    std::unique_ptr<rb::Application> application;
};

}  // namespace dialogstest
