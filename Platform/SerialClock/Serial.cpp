#include "Serial.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <array>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serialclock {

namespace {

struct SpeedCode {
    int code;
    speed_t speed;
};
constexpr std::array<SpeedCode, 6> kSpeeds{{{Serial::Baud9600, B9600},
                                            {Serial::Baud19200, B19200},
                                            {Serial::Baud38400, B38400},
                                            {Serial::Baud57600, B57600},
                                            {Serial::Baud115200, B115200},
                                            {Serial::Baud230400, B230400}}};

const SpeedCode* FindSpeed(int code) {
    for (const auto& entry : kSpeeds)
        if (entry.code == code) return &entry;
    return nullptr;
}

// How long a write or a transmit wait may wait for the output queue (flow control held back).
constexpr int kWriteWaitMs = 5000;
constexpr int kDrainStepMs = 5;

}  // namespace

Serial::Serial(QObject* parent)
    : QObject(parent), mNotifier(new QSocketNotifier(QSocketNotifier::Read, this)) {
    connect(mNotifier, &QSocketNotifier::activated, this, &Serial::OnReadable);
}

Serial::~Serial() { Close(); }

bool Serial::SetBaud(int code) {
    if (!FindSpeed(code)) {
        qWarning("Serial: speed code %d is not supported", code);
        return false;
    }
    mBaud = code;
    if (IsOpen()) Apply();
    return true;
}

void Serial::SetXON(bool on) {
    mXON = on;
    if (IsOpen()) Apply();
}

void Serial::SetCTS(bool on) {
    mCTS = on;
    if (IsOpen()) Apply();
}

void Serial::SetDTR(bool on) {
    mDTR = on;
    if (IsOpen()) ApplyDTR();
}

bool Serial::Open() {
    if (IsOpen()) return true;
    const QByteArray path = mPort.Path.toLocal8Bit();
    if (path.isEmpty()) {
        qWarning("Serial: no system port bound");
        return false;
    }
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        qWarning("Serial: cannot open %s: %s", path.constData(), std::strerror(errno));
        return false;
    }
    const char* refusal = nullptr;
    if (!::isatty(fd))
        refusal = "not a serial line";
    else if (::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        refusal = "in use by another program";
    if (refusal) {
        qWarning("Serial: cannot open %s: %s", path.constData(), refusal);
        ::close(fd);
        return false;
    }
    mFd = fd;
    Apply();
    ApplyDTR();
    mNotifier->setSocket(mFd);
    mNotifier->setEnabled(true);
    return true;
}

void Serial::Close() {
    if (!IsOpen()) return;
    mNotifier->setEnabled(false);
    ::close(mFd);
    mFd = -1;
}

void Serial::Apply() {
    termios tio{};
    if (::tcgetattr(mFd, &tio) != 0) {
        qWarning("Serial: cannot read the settings of %s: %s", qPrintable(mPort.Path),
                 std::strerror(errno));
        return;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    if (mCTS) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (mXON) tio.c_iflag |= IXON | IXOFF;
    // VMIN 1 so that an empty line reads as EAGAIN and a read of 0 bytes means hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = FindSpeed(mBaud)->speed;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(mFd, TCSANOW, &tio) != 0)
        qWarning("Serial: cannot apply the settings of %s: %s", qPrintable(mPort.Path),
                 std::strerror(errno));
}

void Serial::ApplyDTR() {
    int bits = TIOCM_DTR;
    if (::ioctl(mFd, mDTR ? TIOCMBIS : TIOCMBIC, &bits) != 0)
        // Pseudo-terminals have no modem lines; a real port that refuses is worth a note too.
        qDebug("Serial: DTR of %s not switched: %s", qPrintable(mPort.Path), std::strerror(errno));
}

void Serial::Write(const QByteArray& bytes) {
    if (!IsOpen()) {
        qWarning("Serial: port %s is closed, %lld bytes not sent", qPrintable(mPort.Name),
                 static_cast<long long>(bytes.size()));
        return;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(mFd, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd pfd{mFd, POLLOUT, 0};
            const int ready = ::poll(&pfd, 1, kWriteWaitMs);
            if (ready > 0 && (pfd.revents & (POLLERR | POLLHUP))) {
                Vanished("write", EIO);
                return;
            }
            if (ready > 0) continue;
            qWarning("Serial: port %s does not take output, %lld bytes not sent",
                     qPrintable(mPort.Name), static_cast<long long>(bytes.size() - done));
            return;
        }
        Vanished("write", n < 0 ? errno : EIO);
        return;
    }
}

void Serial::XmitWait() {
    // Waits for the output queue to empty, but not for ever: a device that holds the
    // flow control back must not hang the program.
    for (int waited = 0; IsOpen(); waited += kDrainStepMs) {
        int queued = 0;
        if (::ioctl(mFd, TIOCOUTQ, &queued) != 0) {
            Vanished("transmit wait", errno);
            return;
        }
        if (queued == 0) break;
        if (waited >= kWriteWaitMs) {
            qWarning("Serial: port %s holds %d bytes back", qPrintable(mPort.Name), queued);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kDrainStepMs));
    }
    while (IsOpen() && ::tcdrain(mFd) != 0) {
        if (errno == EINTR) continue;
        Vanished("transmit wait", errno);
    }
}

QByteArray Serial::ReadAll() {
    if (IsOpen()) Drain();
    QByteArray out;
    out.swap(mReceived);
    return out;
}

bool Serial::Drain() {
    bool got = false;
    std::array<char, 4096> chunk;
    while (IsOpen()) {
        const ssize_t n = ::read(mFd, chunk.data(), chunk.size());
        if (n > 0) {
            mReceived.append(chunk.data(), n);
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        // End of file on a line means hang-up; EIO and ENODEV mean the device is gone.
        Vanished("read", n == 0 ? EIO : errno);
    }
    if (mReceived.size() > kReceiveLimit) {
        qWarning("Serial: receive buffer of %s full, oldest bytes dropped", qPrintable(mPort.Name));
        mReceived.remove(0, mReceived.size() - kReceiveLimit);
    }
    return got;
}

void Serial::OnReadable() {
    if (Drain()) emit DataAvailable();
}

void Serial::Vanished(const char* what, int error) {
    qWarning("Serial: port %s vanished (%s: %s), closed", qPrintable(mPort.Name), what,
             std::strerror(error));
    Close();
    // Reported from the event loop, after the bytes that came before the loss were handled.
    QMetaObject::invokeMethod(this, [this, name = mPort.Name] { emit Lost(name); },
                              Qt::QueuedConnection);
}

}  // namespace serialclock
