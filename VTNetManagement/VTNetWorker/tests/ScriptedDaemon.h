#pragma once
// A stand-in for the daemon on its socket that answers each request with scripted bytes, and
// helpers to build replies and read requests.
#include "StandardFolders.h"
#include "VTNetAbstractCommandClient.h"
#include "VTNetMsg.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

inline QByteArray header(uint16_t type, uint32_t code, uint32_t value1 = 0, uint32_t value2 = 0) {
    VTNetMsg h;
    h.messageType = type;
    h.returnCode = code;
    h.value1 = value1;
    h.value2 = value2;
    return h.encode();
}

inline QByteArray withRecord(QByteArray head, const VTNetParam& record) {
    VTNetMsg h = VTNetMsg::decode(head.constData());
    return h.withPayload(record.bytes());
}

// Listens where the daemon would; each accepted connection gets one request read and the
// scripted bytes written back, then the server waits for the client to close.
class ScriptedDaemon {
  public:
    // pauseMs: a pause before every chunk after the first, so that the chunks arrive apart.
    explicit ScriptedDaemon(QList<QByteArray> script, bool hangUp = false, int pauseMs = 0)
        : script_(std::move(script)), hangUp_(hangUp), pauseMs_(pauseMs) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = VTNetMgrSocketPath();
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedDaemon() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
        ::unlink(VTNetMgrSocketPath().constData());
    }
    // Each request as it arrived: header and the records by id.
    QList<QByteArray> requests() {
        thread_.join();
        thread_ = std::thread([] {});
        return requests_;
    }

  private:
    void serve() {
        for (;;) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            char head[20];
            if (::recv(client, head, 20, MSG_WAITALL) == 20) {
                const uint32_t length = VTNetMsg::decode(head).payloadLength;
                QByteArray payload(length, '\0');
                if (length) ::recv(client, payload.data(), length, MSG_WAITALL);
                requests_.append(QByteArray(head, 20) + payload);
                for (const QByteArray& chunk : script_) {
                    if (&chunk != &script_.front()) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
                    ::send(client, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
                }
                script_.clear();
            }
            char rest;
            while (!hangUp_ && ::read(client, &rest, 1) > 0) {
            }
            ::close(client);
            if (--connections_ == 0) return;
        }
    }
    QList<QByteArray> script_;
    bool hangUp_;
    int pauseMs_;
    QList<QByteArray> requests_;
    int connections_ = 1;
    int fd_ = -1;
    std::thread thread_;
};

inline std::map<uint32_t, VTNetParam> recordsOf(const QByteArray& request) { return VTNetWalkParams(request.mid(20)); }

// A test whose daemon socket lies in a temporary system root, with short read time-outs.
class DaemonSocketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ::setenv("SKL_ROOT", root_.path().toUtf8().constData(), 1);
        fnd::makeFolders(fnd::systemPath("/var/run"));
        VTNetAbstractCommandClient::setReadTimeouts(5, 5);
    }
    void TearDown() override { ::unsetenv("SKL_ROOT"); }
    QTemporaryDir root_;
};
