// The configurator's process entry: the application object with its menu bar, the main
// window's accessor, the event loop.
#include "App.h"
#include "AppObject.h"
#include "Fenster6.h"
#include "Menu.h"
#include "ModalLogResponder.h"
#include "NetworkServiceCheck.h"
#include "System.h"
#include "Window.h"

#include <QApplication>
#include <QGuiApplication>
#include <memory>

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
        exitCode = application.Run();
        // The shared objects go while the widgets they reach still exist.
        App::reset();
        rb::Window::DestroyAll();
    }
    return exitCode;
}
