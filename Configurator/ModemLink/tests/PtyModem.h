#pragma once
// The far end of a pseudo-terminal, played by the test: the code under test opens the
// slave as its modem port; the test reads what was sent and writes the modem's replies.
#include "SerialPortDescriptor.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

namespace modemlinktest {

class PtyModem {
  public:
    PtyModem() {
        char name[128] = {};
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&mMaster, &mSlave, name, &raw, nullptr) == 0) {
            ::fcntl(mMaster, F_SETFL, O_NONBLOCK);
            mPath = QString::fromLocal8Bit(name);
        }
    }
    ~PtyModem() {
        if (mMaster >= 0) ::close(mMaster);
        if (mSlave >= 0) ::close(mSlave);
    }
    PtyModem(const PtyModem&) = delete;
    PtyModem& operator=(const PtyModem&) = delete;

    rb::SerialPortDescriptor descriptor(const QString& name = QStringLiteral("HUAWEIMobile-Modem")) const {
        rb::SerialPortDescriptor d;
        d.Name = name;
        d.InputDriverName = mPath;
        d.OutputDriverName = mPath;
        d.Path = mPath;
        return d;
    }
    // Everything sent to the modem since the last call.
    std::string take() {
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = ::read(mMaster, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
        return out;
    }
    // The modem's reply; the port sees it on the next pass of the event loop.
    void answer(const std::string& text) { (void)!::write(mMaster, text.data(), text.size()); }
    // The modem's reply, there for the port to read when this returns (the line passes bytes
    // on a moment later); the event loop does not run meanwhile (the guard is 5 s).
    void answerNow(const std::string& text) const {
        const int before = unread();
        (void)!::write(mMaster, text.data(), text.size());
        const QDeadlineTimer deadline(5000);
        while (unread() < before + int(text.size()) && !deadline.hasExpired()) ::usleep(1000);
    }
    // Lets the port take what the modem wrote: the event loop runs until the line holds
    // no unread byte, then handles what that started (the guard is 5 s).
    void deliver() const {
        runUntil([this] { return unread() == 0; });
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    }
    // The modem goes away: the port's next read fails.
    void hangUp() {
        if (mMaster >= 0) ::close(mMaster);
        mMaster = -1;
    }
    // Runs the event loop until done() holds or the guard time has passed.
    static bool runUntil(const std::function<bool()>& done, int guardMs = 5000) {
        const QDeadlineTimer deadline(guardMs);
        QTimer wake;
        wake.start(5);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return done();
    }

    // Bytes on the line that the port has not read yet.
    int unread() const {
        int n = 0;
        return ::ioctl(mSlave, FIONREAD, &n) == 0 ? n : 0;
    }

  private:
    int mMaster = -1;
    int mSlave = -1;
    QString mPath;
};

}  // namespace modemlinktest
