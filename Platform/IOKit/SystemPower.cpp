/*
 * Receives logind's PrepareForSleep signal over the system bus and passes it to one callback as an
 * IOKit power message. Between sleeps a delay inhibitor is held, so an announced sleep waits until
 * allowPowerChange() gives it up, or until logind's own time limit for delays runs out. After
 * waking a new one is taken for the next sleep.
 */
#include "SystemPower.h"

#include "IOKit.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace iokit {

namespace {
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
}  // namespace

bool SystemPower::registerForSystemPower(Callback callback) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kLogind)) return false;
    if (!bus.connect(kLogind, kManagerPath, kManager, "PrepareForSleep", this, SLOT(prepareForSleep(bool))))
        return false;
    // Stored only once the signal is connected, so a false return leaves the earlier callback and
    // inhibitor as they were.
    callback_ = std::move(callback);
    takeInhibitor();
    return true;
}

void SystemPower::takeInhibitor() {
    QDBusMessage call = QDBusMessage::createMethodCall(kLogind, kManagerPath, kManager, "Inhibit");
    call << QStringLiteral("sleep") << QStringLiteral("Skerrylink device observer")
         << QStringLiteral("Reports the modems before the system sleeps") << QStringLiteral("delay");
    const QDBusReply<QDBusUnixFileDescriptor> reply = QDBusConnection::systemBus().call(call);
    // When logind refuses, the descriptor stays empty: messages still come, but sleep is not held
    // back.
    inhibitor_ = reply.isValid() ? reply.value() : QDBusUnixFileDescriptor();
}

// logind counts the lock as held while its descriptor is open; assigning an empty one closes it.
void SystemPower::allowPowerChange() { inhibitor_ = QDBusUnixFileDescriptor(); }

void SystemPower::prepareForSleep(bool start) {
    // The lock was given up for the sleep just ended, so it is renewed before the callback hears
    // of the wake.
    if (!start) takeInhibitor();
    if (callback_) callback_(start ? kIOMessageSystemWillSleep : kIOMessageSystemHasPoweredOn);
}

}  // namespace iokit
