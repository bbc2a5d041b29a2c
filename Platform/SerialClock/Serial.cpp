/*
 * Drives a non-blocking termios line through one descriptor, mFd, whose value also tells whether
 * the port is open. Open takes the lock, the descriptor and exclusive use in that order, applies
 * the settings and starts the notifier; Close undoes this. Input reaches mReceived through Drain
 * alone, called by the notifier or by a reader, while Write and XmitWait block the caller for
 * limited waits. A device error in any of them ends in Vanished, which closes the port at once and
 * announces the loss later.
 */
#include "Serial.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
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

// The termios speeds the port sets, with the framework's code where it has one.
struct LineSpeed {
    qint32 bitsPerSecond;
    speed_t speed;
    qint32 code;
};
constexpr std::array<LineSpeed, 13> kSpeeds{{{300, B300, -1},
                                             {600, B600, -1},
                                             {1200, B1200, -1},
                                             {1800, B1800, -1},
                                             {2400, B2400, -1},
                                             {4800, B4800, -1},
                                             {9600, B9600, Serial::Baud9600},
                                             {19200, B19200, Serial::Baud19200},
                                             {38400, B38400, Serial::Baud38400},
                                             {57600, B57600, Serial::Baud57600},
                                             {115200, B115200, Serial::Baud115200},
                                             {230400, B230400, Serial::Baud230400},
                                             {460800, B460800, -1}}};

// The member pointer picks the column to search, so one loop serves both bit rates and codes. Null
// means no row has the value.
const LineSpeed* FindSpeed(qint32 LineSpeed::*field, qint32 value) {
    for (const LineSpeed& line : kSpeeds)
        if (line.*field == value) return &line;
    return nullptr;
}

// How long a write or a transmit wait may wait for the output queue (flow control held back).
constexpr int kWriteWaitMs = 5000;
constexpr int kDrainStepMs = 5;

}  // namespace

Serial::Serial(QObject* parent) : QObject(parent), mNotifier(new QSocketNotifier(QSocketNotifier::Read, this)) {
    connect(mNotifier, &QSocketNotifier::activated, this, &Serial::OnReadable);
}

Serial::~Serial() { Close(); }

SerialError SerialErrorOf(int error) {
    switch (error) {
    case 0: return SerialError::None;
    case EBUSY:
    // A non-blocking flock reports a lock held elsewhere as EWOULDBLOCK, which is EAGAIN on Linux.
    case EAGAIN: return SerialError::Busy;
    case ENOENT:
    case ENOTDIR: return SerialError::Missing;
    case EACCES:
    case EPERM:
    case EROFS: return SerialError::Permission;
    case ENXIO:
    case ENODEV:
    case EIO:
    case EPIPE: return SerialError::Gone;
    case ENOTTY:
    case EINVAL: return SerialError::Unsupported;
    default: return SerialError::Other;
    }
}

bool Serial::SetSpeed(qint32 bitsPerSecond) {
    if (!FindSpeed(&LineSpeed::bitsPerSecond, bitsPerSecond)) {
        qWarning("Serial: %d bit/s is not a line speed here", bitsPerSecond);
        mError = SerialError::Unsupported;
        return false;
    }
    // Apply reads mSpeed, so the new value goes in first and the old one comes back if the line
    // refuses it. The error that Apply recorded then stays.
    const qint32 before = mSpeed;
    mSpeed = bitsPerSecond;
    if (IsOpen() && !Apply()) {
        mSpeed = before;
        return false;
    }
    mError = SerialError::None;
    return true;
}

int Serial::Baud() const {
    const LineSpeed* line = FindSpeed(&LineSpeed::bitsPerSecond, mSpeed);
    return line ? line->code : -1;
}

bool Serial::SetBaud(int code) {
    // Several rows carry -1 as their code; searching for it would find the first, 300 bit/s, so
    // negative codes are turned away before the search.
    const LineSpeed* line = code < 0 ? nullptr : FindSpeed(&LineSpeed::code, code);
    if (!line) {
        qWarning("Serial: speed code %d is not supported", code);
        mError = SerialError::Unsupported;
        return false;
    }
    return SetSpeed(line->bitsPerSecond);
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
        mError = SerialError::Missing;
        return false;
    }
    // Locked before it is opened: opening a line may switch its modem lines under pppd.
    if (const int error = mLock.Acquire(mPort.Path)) return Fail("lock", error);
    // O_NONBLOCK keeps the open from waiting for a carrier and lets Drain stop at EAGAIN. O_NOCTTY
    // keeps the line from becoming the controlling terminal, and O_CLOEXEC keeps it out of
    // programs started later.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because releasing the lock may overwrite errno.
        const int error = errno;
        mLock.Release();
        return Fail("open", error);
    }
    // TIOCEXCL turns away later opens, though not root's; flock finds a program that already has
    // the line open and locked the same way.
    int error = 0;
    if (!::isatty(fd))
        error = ENOTTY;
    else if (::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = errno;
    if (error) {
        ::close(fd);
        mLock.Release();
        return Fail("open", error);
    }
    // Set before Apply, which works on mFd, and so that Close can give everything back if the
    // settings fail.
    mFd = fd;
    if (!Apply()) {
        Close();
        return false;
    }
    ApplyDTR();
    mNotifier->setSocket(mFd);
    mNotifier->setEnabled(true);
    mError = SerialError::None;
    return true;
}

void Serial::Close() {
    if (!IsOpen()) return;
    // Stopped before the descriptor closes: its number may be reused, and the notifier would then
    // watch something else. Bytes in mReceived stay readable after closing.
    mNotifier->setEnabled(false);
    // The exclusive mode outlives the descriptor on a line that stays open elsewhere (a
    // pseudo-terminal's master): left on, only root could open the line again.
    ::ioctl(mFd, TIOCNXCL);
    ::close(mFd);
    mFd = -1;
    mLock.Release();
}

bool Serial::Fail(const char* what, int error) {
    mError = SerialErrorOf(error);
    qWarning("Serial: cannot %s %s: %s", what, qPrintable(mPort.Path), std::strerror(error));
    return false;
}

bool Serial::Apply() {
    termios tio{};
    if (::tcgetattr(mFd, &tio) != 0) return Fail("read the settings of", errno);
    ::cfmakeraw(&tio);
    // Both flow controls are cleared and then set from the flags, so switching one off takes
    // effect too. CLOCAL makes the line ignore the carrier signal.
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    if (mCTS) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (mXON) tio.c_iflag |= IXON | IXOFF;
    // VMIN 1 so that an empty line reads as EAGAIN and a read of 0 bytes means hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    // The lookup cannot give null: mSpeed starts at 9600, and SetSpeed admits only speeds from the
    // table.
    const speed_t speed = FindSpeed(&LineSpeed::bitsPerSecond, mSpeed)->speed;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(mFd, TCSANOW, &tio) != 0) return Fail("apply the settings of", errno);
    // tcsetattr succeeds when any part was taken: a driver may have kept its old speed.
    termios taken{};
    if (::tcgetattr(mFd, &taken) != 0) return Fail("read the settings of", errno);
    // EINVAL is chosen here so that Error() reads Unsupported.
    if (::cfgetospeed(&taken) != speed) return Fail("set the speed of", EINVAL);
    return true;
}

void Serial::ApplyDTR() {
    int bits = TIOCM_DTR;
    if (::ioctl(mFd, mDTR ? TIOCMBIS : TIOCMBIC, &bits) != 0)
        // Pseudo-terminals have no modem lines; a real port that refuses is worth a note too.
        qDebug("Serial: DTR of %s not switched: %s", qPrintable(mPort.Path), std::strerror(errno));
}

// Blocks until the driver has taken all bytes, not until they are sent. After a partial write it
// goes on from there: if 600 of 1000 bytes were taken, the next call offers the last 400. The 5 s
// limit holds for each wait for room, so a slow line that keeps taking bytes can need longer in
// total.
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
            // Checked before trying again, since a hung-up line also counts as ready.
            if (ready > 0 && (pfd.revents & (POLLERR | POLLHUP))) {
                Vanished("write", EIO);
                return;
            }
            if (ready > 0) continue;
            qWarning("Serial: port %s does not take output, %lld bytes not sent", qPrintable(mPort.Name),
                     static_cast<long long>(bytes.size() - done));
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
        // Only the sleeps are counted: 1000 steps of 5 ms reach the limit of 5000.
        if (waited >= kWriteWaitMs) {
            qWarning("Serial: port %s holds %d bytes back", qPrintable(mPort.Name), queued);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kDrainStepMs));
    }
    // An empty queue may still leave bytes in the hardware, which tcdrain waits for. After any
    // error but EINTR, Vanished closes the port and so ends the loop.
    while (IsOpen() && ::tcdrain(mFd) != 0) {
        if (errno == EINTR) continue;
        Vanished("transmit wait", errno);
    }
}

QByteArray Serial::ReadAll() {
    if (IsOpen()) Drain();
    QByteArray out;
    // The swap hands the bytes over and leaves the buffer empty. A closed port still yields what
    // came before.
    out.swap(mReceived);
    return out;
}

QByteArray Serial::LookAhead() {
    if (IsOpen()) Drain();
    return mReceived;
}

// Reads until the device has nothing more (EAGAIN) or Vanished closes the port. Bytes read before
// a hang-up are kept and still give true.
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
    // Trimmed after the loop, so the buffer may pass the limit while reading. With 1,050,000 bytes
    // held and a limit of 1,048,576, the first 1,424 go.
    if (mReceived.size() > kReceiveLimit) {
        qWarning("Serial: receive buffer of %s full, oldest bytes dropped", qPrintable(mPort.Name));
        mReceived.remove(0, mReceived.size() - kReceiveLimit);
    }
    return got;
}

void Serial::OnReadable() {
    // Bytes that ReadAll or LookAhead fetched from the device themselves raise no signal.
    if (Drain()) emit DataAvailable();
}

void Serial::Vanished(const char* what, int error) {
    qWarning("Serial: port %s vanished (%s: %s), closed", qPrintable(mPort.Name), what, std::strerror(error));
    // Close leaves mError alone, so the reason can still be asked once the port is closed. The
    // name is copied into the queued call because the port may be bound anew before it runs.
    mError = SerialErrorOf(error);
    Close();
    // Reported from the event loop, after the bytes that came before the loss were handled.
    QMetaObject::invokeMethod(
        this, [this, name = mPort.Name] { emit Lost(name); }, Qt::QueuedConnection);
}

}  // namespace serialclock
