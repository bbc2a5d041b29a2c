/*
 * Sets up namespaces, a daemon and a PPP controller for a test, and collects the events of a kit
 * operation. The namespaces are entered through static functions, apart from the fixture's own
 * life. The controller is started before the daemon and ended after it, and both share the traffic
 * FIFO's folder or path.
 */
#include "RoadFixture.h"

#include "EventWait.h"
#include "VTNetAbstractCommandClient.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <set>

bool RoadFixture::enterNetworkNamespace() { return ::geteuid() == 0 && ppptest::enterPrivateNetworkNamespace(); }

bool RoadFixture::keepDisplaySocket(const QString& display, const QString& folder, std::string* error) {
    constexpr const char* kSockets = "/tmp/.X11-unix";
    // The display's colon is cut off: ":7" gives "/X7", so the socket is /tmp/.X11-unix/X7.
    const QByteArray name = "/X" + display.mid(1).toUtf8();
    const QByteArray kept = (folder + QStringLiteral("/x11-unix")).toUtf8();
    const auto failed = [error](const std::string& what) {
        *error = what + ": " + std::strerror(errno);
        return false;
    };
    // The hard link names the same socket, so it stays reachable when the first name is removed.
    // The chmod is needed because the umask can cut the mode given to mkdir.
    if (::mkdir(kept.constData(), 01777) != 0 || ::chmod(kept.constData(), 01777) != 0 ||
        ::link((kSockets + name).constData(), (kept + name).constData()) != 0)
        return failed("the X server's socket is not kept in " + kept.toStdString());
    // Mounts are made private before the bind mount, which would otherwise spread to the namespace
    // this process came from.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(kept.constData(), kSockets, nullptr, MS_BIND, nullptr) != 0)
        return failed(std::string("the kept socket's folder is not laid over ") + kSockets);
    return true;
}

// The FIFO lies in the daemon's temporary root, so mDaemon has to stay declared before mTraffic.
RoadFixture::RoadFixture() : mTraffic(mDaemon.root().toStdString() + "/inject") {
    // The daemon and the controller take the simulator's pseudo-terminal for a modem.
    ::setenv("SKL_ALLOW_PTY_MODEM", "1", 1);
}

RoadFixture::~RoadFixture() {
    if (mDaemon.process().state() == QProcess::Running) mDaemon.terminate();
    mController.reset();
    ::unsetenv("SKL_ALLOW_PTY_MODEM");
}

bool RoadFixture::start(const QStringList& daemonArguments) {
    mController = std::make_unique<ppptest::ControllerProcess>(
        std::vector<std::pair<std::string, std::string>>{{"SKL_FAKE_PPPD_INJECT", mTraffic.path()}});
    if (!mController->ready()) return false;
    mDaemon.start(daemonArguments);
    if (!mDaemon.waitForSocket()) return false;
    VTNetAbstractCommandClient::setReadTimeouts(10, 30);
    return true;
}

std::vector<int> kitOperationEvents(const std::function<void(VTGsmStatusCallback, void*)>& start) {
    struct Heard {
        std::vector<int> events;
        VTGsmOperationHandle operation = nullptr;
    } heard;
    // The lambda captures nothing, so that it converts to a plain callback; the context pointer
    // brings it to `heard`.
    start(
        [](VTGsmStatusEvents event, void* context, void* const* params, int count) {
            auto* to = static_cast<Heard*>(context);
            to->events.push_back(event);
            if (event == VTGsmOperationStarted && params && count >= 1) to->operation = params[0];
        },
        &heard);
    // The wait looks only at the newest event, and ends when its number is in this set.
    const std::set<int> last{6, 7, 9, 11, 12, 18, 19, 20};
    // One that does not end in time is ended, so that it reports nothing more to this call.
    if (!processEventsUntil([&] { return !heard.events.empty() && last.count(heard.events.back()); }, 20000) &&
        heard.operation)
        terminateOperation(heard.operation);
    return heard.events;
}
