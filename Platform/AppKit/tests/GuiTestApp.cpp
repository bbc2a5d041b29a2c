/*
 * Provides the application for widget tests, removes their leftover windows and captures warnings.
 * SetUp creates the application through guiApp on first use, and TearDown deletes the remaining
 * top-level widgets. WarningLog installs collect as Qt's message handler and shares the two
 * file-wide pointers with it, so only one WarningLog may live at a time.
 */
#include "GuiTestApp.h"

#include <QWidget>

namespace appkittest {

namespace {
QStringList* gWarnings = nullptr;
QtMessageHandler gPrevious = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (gWarnings && type == QtWarningMsg) gWarnings->append(text);
    // Messages of every type still reach the earlier handler, so capturing hides nothing from the
    // test's output.
    if (gPrevious) gPrevious(type, context, text);
}
}  // namespace

QApplication& guiApp() {
    // QApplication keeps references to argc and argv, so they have to live as long as it does.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: widgets may still be torn down at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void GuiTest::SetUp() { guiApp(); }

void GuiTest::TearDown() {
    for (QWidget* w : QApplication::topLevelWidgets()) w->deleteLater();
    // deleteLater only posts an event; sending it here deletes the widgets although no event loop
    // is running.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

WarningLog::WarningLog() {
    gWarnings = new QStringList;
    gPrevious = qInstallMessageHandler(collect);
}

WarningLog::~WarningLog() {
    qInstallMessageHandler(gPrevious);
    delete gWarnings;
    gWarnings = nullptr;
}

const QStringList& WarningLog::lines() const { return *gWarnings; }

}  // namespace appkittest
