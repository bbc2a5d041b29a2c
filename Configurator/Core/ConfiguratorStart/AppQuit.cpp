// App's close handler, which saves the general settings and the connection information,
// and the emergency shutdown for an exception nothing else caught.
#include "App.h"

#include "Application.h"
#include "MsgBox.h"
#include "Preferences.h"
#include "RuntimeExceptions.h"
#include "klConnectionInfoStorage.h"

namespace {

// The type text of the first class of the table the exception belongs to.
QString typeText(const std::exception& error) {
    struct Row {
        bool (*matches)(const std::exception&);
        const char* text;
    };
#define SKL_ROW(Class, Text)                                                                        \
    {                                                                                               \
        [](const std::exception& e) { return dynamic_cast<const rb::Class*>(&e) != nullptr; }, Text \
    }
    static const Row rows[] = {
        SKL_ROW(IllegalCastException, "illegalCastException"),
        SKL_ROW(KeyNotFoundException, "keyNotFoundException"),
        SKL_ROW(NilObjectException, "nilObjectException"),
        SKL_ROW(OutOfBoundsException, "outofBoundsException"),
        SKL_ROW(OutOfMemoryException, "outOfMemoryException"),
        SKL_ROW(RegExException, "regexException"),
        SKL_ROW(ShellNotAvailableException, "shellnotAvailableException"),
        SKL_ROW(ShellNotRunningException, "shellNotRunningException"),
        SKL_ROW(StackOverflowException, "stackOverflowException"),
        SKL_ROW(TypeMismatchException, "typemismatchException"),
        SKL_ROW(UnsupportedFormatException, "unsupportedFormatException"),
    };
#undef SKL_ROW
    for (const Row& row : rows)
        if (row.matches(error)) return QString::fromLatin1(row.text);
    return QStringLiteral("Unexpected Type of Exception");
}

}  // namespace

void App::Event_Close() {
    if (quit_immediately == -100) return;
    // An early quit may come before these objects exist.
    if (Preferences) Preferences->write();
    if (ConnectionInfos) ConnectionInfos->writeConnectioninfostorage();
}

bool App::Event_UnhandledException(const std::exception& error) {
    const auto* runtime = dynamic_cast<const rb::RuntimeException*>(&error);
    const int number = runtime ? runtime->ErrorNumber() : 0;
    const QString message = runtime ? runtime->Message() : QString::fromLocal8Bit(error.what());
    rb::MsgBox(QStringLiteral("This is a emergency shutdown. Please contact our help desk! Errortype: ") +
               typeText(error) + QStringLiteral(" Errnr:") + QString::number(number) + message);
    // An emergency end is a failure for whoever started the program.
    if (rb::Application* application = rb::Application::Instance()) application->Quit(1);
    return false;
}
