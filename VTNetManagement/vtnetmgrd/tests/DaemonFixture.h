#pragma once
// The daemon program run by a test in a temporary system root, and raw socket clients of it.
#include "VTNetMsg.h"

#include <QProcess>
#include <QTemporaryDir>

#include <optional>
#include <string>

class DaemonFixture {
  public:
    DaemonFixture();
    ~DaemonFixture();

    const QString& root() const { return rootPath_; }
    // Starts the daemon with these arguments; in the foreground it is this process's child.
    void start(const QStringList& arguments);
    bool waitForSocket(int milliseconds = 10000) const;
    // Ends the daemon with SIGTERM; the exit code, or nullopt when it did not end in time.
    std::optional<int> terminate();
    QByteArray output();  // what the daemon wrote to standard output so far
    // Whether the daemon has written `text` (`times` times) within the time (a busy machine may log late).
    bool printed(const QByteArray& text, int milliseconds = 10000, int times = 1);
    QProcess& process() { return process_; }
    // A file in the temporary root that stands for the console of the daemons a test starts.
    QByteArray consoleFile() const;

  private:
    QTemporaryDir dir_;
    QString rootPath_;
    QProcess process_;
};

// One connection to the daemon's socket.
class RawClient {
  public:
    RawClient();
    ~RawClient();
    bool isConnected() const { return fd_ >= 0; }
    bool send(const QByteArray& bytes);
    // Exactly n bytes, or what arrived before the time-out / the end of the stream.
    QByteArray receive(int n, int milliseconds = 5000);
    // True when nothing has arrived so far.
    bool nothingArrived() const;
    // True when the daemon closed the connection.
    bool closedByPeer(int milliseconds = 3000);
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

// With no system logger the daemon's log falls back to the console, one slow device the whole
// machine shares: daemons of tests side by side would wait on each other's lines there. As root
// the calling process takes a mount namespace of its own whose console is the file.
bool takeConsole(const QByteArray& file);

QByteArray requestMessage(uint16_t type, uint16_t props, const QList<VTNetParam>& records = {}, uint32_t value1 = 0);
// Sends a request that is answered in any case (code 18) and whether its reply comes next: so
// the requests sent before it were answered already or get no answer at all.
bool nextReplyIsTheMarkers(RawClient& client);
VTNetParam requestRecord(uint32_t id, const QByteArray& data, uint32_t number = 0);
