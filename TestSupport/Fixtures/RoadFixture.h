#pragma once
// The far side of a connection's whole road, for a test as root in a network namespace of its
// own: the PPP controller running the fake pppd, which takes traffic from a FIFO, and the daemon
// in a temporary system root; and the kit's operations of the near side run to their end.
#include "DaemonFixture.h"
#include "PppTestHarness.h"
#include "VTGsmKit.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RoadFixture {
  public:
    // Whether this test can take the road: as root, from now on in a network namespace of its own.
    static bool enterNetworkNamespace();
    // The programs in that namespace reach the X server of `display` (":N") through its socket
    // file alone, which an X server started meanwhile in another network namespace sees free and
    // replaces, or removes as it ends: the file is kept under a second name in `folder`, and that
    // folder is laid over the sockets' folder in a mount namespace of this process's own.
    static bool keepDisplaySocket(const QString& display, const QString& folder, std::string* error);

    RoadFixture();
    ~RoadFixture();  // ends the daemon, then the controller
    RoadFixture(const RoadFixture&) = delete;
    RoadFixture& operator=(const RoadFixture&) = delete;

    // The controller, then the daemon with these arguments, and the client framework's read
    // time-outs for a busy machine; false when one of them did not come up.
    bool start(const QStringList& daemonArguments = {"-f", "-M", "-S", "-d"});
    DaemonFixture& daemon() { return mDaemon; }
    const QString& root() const { return mDaemon.root(); }
    // The FIFO through which the fake pppd's link takes traffic in.
    const ppptest::InjectFifo& traffic() const { return mTraffic; }

  private:
    DaemonFixture mDaemon;
    ppptest::InjectFifo mTraffic;
    std::unique_ptr<ppptest::ControllerProcess> mController;
};

// Runs a kit operation to its end (an event that ends an operation, within 20 seconds, else it
// is terminated): the events it sent, in order.
std::vector<int> kitOperationEvents(const std::function<void(VTGsmStatusCallback, void*)>& start);
