#pragma once
// The one application object of a configurator test binary (offscreen), and readable
// texts in test failures.
#include <QApplication>
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace configuratortest {

// Made on first use; lives until the process ends: widgets may still be torn down at exit.
inline QApplication& app() {
    static int argc = 1;
    static char name[] = "configurator-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

}  // namespace configuratortest
