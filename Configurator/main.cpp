// The configurator's process entry: the application object with its menu bar, the main
// window's accessor, the event loop.
#include "App.h"
#include "AppObject.h"
#include "CommitQueue.h"
#include "Fenster6.h"
#include "Menu.h"
#include "ModalLogResponder.h"
#include "NetworkServiceCheck.h"
#include "System.h"
#include "Window.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool running = false;  // while the application runs its event loop

// Qt ends the process from inside the run when its display is lost. The exit handlers would then
// destroy the shared objects, and with them their windows, after Qt's own statics are gone: the
// process ends here instead, with the status Qt gave, and leaves the windows alone.
void endWithinTheRun(int status, void*) {
    if (!running) return;
    // The settings written last are on disk before the process goes.
    rb::CommitQueue::Finish();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SKL Configurator"));
    std::unique_ptr<ModalLogResponder> responder;
    if (const QString log = qEnvironmentVariable("SKL_MODAL_LOG"); !log.isEmpty()) {
        responder = std::make_unique<ModalLogResponder>(log, qEnvironmentVariable("SKL_MODAL_INPUT"),
                                                        qEnvironmentVariable("SKL_MODAL_SCRIPT"));
        GSMNetworks::initialisationEnded = [&responder] { responder->InitialisationEnded(); };
    }
    // Ctrl stands for the Command key; "--command-key" holds it for a run without a keyboard.
    const bool commandKeyHeld = QApplication::arguments().contains(QStringLiteral("--command-key"));
    rb::Keyboard::SetCommandKeyQuery([commandKeyHeld] {
        return commandKeyHeld || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    });
    int exitCode = 0;
    {
        AppObject application;
        application.SetMenuBar(&Menu::Get());
        Fenster6::provideAccessor();
        ::on_exit(endWithinTheRun, nullptr);
        running = true;
        exitCode = application.Run();
        running = false;
        // The shared objects go while the widgets they reach still exist.
        App::reset();
        rb::Window::DestroyAll();
    }
    return exitCode;
}
