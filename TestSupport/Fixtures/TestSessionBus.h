#pragma once
// The dbus-daemon option that gives a test's session bus the tests' configuration
// (TestSupport/SessionBus/session.conf): no service of the machine's can be activated on it.
#include <QString>

namespace skltest {

inline QString sessionBusConfigurationFile() {
    return QStringLiteral(SKL_SOURCE_DIR "/TestSupport/SessionBus/session.conf");
}

inline QString sessionBusConfiguration() { return QStringLiteral("--config-file=") + sessionBusConfigurationFile(); }

}  // namespace skltest
