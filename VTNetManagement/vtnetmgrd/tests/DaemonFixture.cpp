/*
 * Runs the daemon program as a child process under a temporary system root and talks to its socket
 * in raw bytes. The constructor prepares the folders and SKL_ROOT, start() launches the program
 * with its output going to a file, and waitForSocket() has to succeed before a client can count on
 * a connection. Tests then follow the daemon through that file and through RawClient, fed by the
 * request builders at the end. SKL_ROOT belongs to the whole test process, so only one fixture
 * should live at a time.
 */
#include "DaemonFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstring>

DaemonFixture::DaemonFixture() : rootPath_(dir_.path()) {
    QDir(rootPath_).mkpath("run");
    QDir(rootPath_).mkpath("var/vtnetmgr");
    QDir(rootPath_).mkpath("etc/skerrylink/modem-scripts");
    ::setenv("SKL_ROOT", rootPath_.toUtf8().constData(), 1);
}

// Reaches only the direct child. A daemon that detached has to be ended by its test.
DaemonFixture::~DaemonFixture() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    ::unsetenv("SKL_ROOT");
}

void DaemonFixture::start(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SKL_ROOT", rootPath_);
    process_.setProcessEnvironment(env);
    // A file takes what the daemon prints as fast as it comes: a full pipe would hold the daemon
    // up whenever the test is not reading.
    process_.setStandardOutputFile(rootPath_ + "/daemon-output");
    // The file must exist before the child starts, as a bind mount needs its source. The modifier
    // runs in the child between fork and exec, so the test process keeps its own mounts.
    const QByteArray console = consoleFile();
    process_.setChildProcessModifier([console] { takeConsole(console); });
    process_.start(VTNETMGRD_PATH, arguments);
    ASSERT_TRUE(process_.waitForStarted(5000));
}

QByteArray DaemonFixture::consoleFile() const {
    const QString path = rootPath_ + "/console";
    QFile(path).open(QIODevice::WriteOnly);
    return path.toUtf8();
}

bool takeConsole(const QByteArray& file) {
    // The order matters: the mounts are made private before the bind, otherwise it could spread to
    // the parent namespace. Without root the chain stops at once and the console stays as it is.
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(file.constData(), "/dev/console", nullptr, MS_BIND, nullptr) == 0;
}

bool DaemonFixture::waitForSocket(int milliseconds) const {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        RawClient probe;
        if (probe.isConnected()) return true;
        QThread::msleep(20);
    }
    return false;
}

std::optional<int> DaemonFixture::terminate() {
    ::kill(pid_t(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(10000)) return std::nullopt;
    return process_.exitCode();
}

QByteArray DaemonFixture::output() {
    QFile file(rootPath_ + "/daemon-output");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool DaemonFixture::printed(const QByteArray& text, int milliseconds, int times) {
    QDeadlineTimer deadline(milliseconds);
    for (;;) {
        // The state is taken before the output is read: if the process had already ended, the
        // output read next is complete and a miss is final. Occurrences count from the start of
        // the output, not from the last call.
        const bool running = process_.state() == QProcess::Running;
        if (output().count(text) >= times) return true;
        if (!running || deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
}

RawClient::RawClient() {
    const QByteArray path = VTNetMgrSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The extra byte copies the terminating null.
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawClient::~RawClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawClient::send(const QByteArray& bytes) {
    // MSG_NOSIGNAL turns a connection closed by the daemon into a failed send; otherwise SIGPIPE
    // would end the test.
    return ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

QByteArray RawClient::receive(int n, int milliseconds) {
    QByteArray out;
    while (out.size() < n) {
        pollfd p{fd_, POLLIN, 0};
        // The time-out starts anew for each piece, so the whole call may take longer than it.
        if (::poll(&p, 1, milliseconds) <= 0) break;
        char buffer[4096];
        // Never asks for more than is still missing, so bytes of a following reply stay in the
        // socket.
        const ssize_t got = ::read(fd_, buffer, size_t(std::min<qsizetype>(n - out.size(), qsizetype(sizeof buffer))));
        if (got <= 0) break;
        out.append(buffer, got);
    }
    return out;
}

bool RawClient::nothingArrived() const {
    pollfd p{fd_, POLLIN, 0};
    // A closed connection makes poll return 1 as well, so it does not count as nothing.
    return ::poll(&p, 1, 0) == 0;
}

bool RawClient::closedByPeer(int milliseconds) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0) return false;
    char c;
    // Only a read of 0 bytes means the end of the stream; a byte that did arrive is consumed and
    // gives false.
    return ::read(fd_, &c, 1) == 0;
}

VTNetParam requestRecord(uint32_t id, const QByteArray& data, uint32_t number) {
    VTNetParam p(id, data, number);
    p.setRecordSize(uint32_t(data.size() + VTNetParam::Overhead));
    return p;
}

QByteArray requestMessage(uint16_t type, uint16_t props, const QList<VTNetParam>& records, uint32_t value1) {
    QByteArray payload;
    for (const VTNetParam& p : records) payload += p.bytes();
    VTNetMsg h;
    h.commandProps = props;
    h.messageType = type;
    h.value1 = value1;
    return h.withPayload(payload);
}

bool nextReplyIsTheMarkers(RawClient& client) {
    // Property 99 is answered with "not supported". A late reply to an earlier request would come
    // first and be read in its place, normally with another code.
    if (!client.send(requestMessage(VTNetMsgGetProperty, 0, {}, 99))) return false;
    const QByteArray reply = client.receive(20, 30000);
    return reply.size() == 20 &&
           VTNetMsg::decode(reply.constData()).returnCode == uint32_t(VTNetRetPropertyNotSupported);
}
