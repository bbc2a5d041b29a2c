#include "QtBusThread.h"

#include <QDBusConnection>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace skltest {

void startQtBusThread() {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler outOfTheLeakChecksView;
#endif
    // A connection asked for by a name none has: the thread starts, and no bus is connected.
    QDBusConnection(QStringLiteral("skl-no-connection")).isConnected();
}

}  // namespace skltest
