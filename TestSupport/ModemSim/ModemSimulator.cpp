/*
 * Plays a modem on a pseudo-terminal with a single serving thread, Serve, that sleeps in poll
 * until bytes arrive or something is due. Bytes read from the master become command lines or,
 * during a call, data for the peer program. Replies wait in mOutput under the time they are due,
 * move to mPending and leave from there as fast as the line takes them. mMutex guards what the
 * public methods share with the thread; queues, timers and the peer belong to the thread alone, so
 * Stop joins it before touching them.
 */
#include "ModemSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace modemsim {

namespace {

// Further characters of an overlong line are dropped, but its terminator still delivers the part
// that was kept.
constexpr size_t kLineLimit = 4096;
// Longest sleep during a call: a speed change on the slave wakes none of the polled descriptors,
// so it has to be looked for.
constexpr int kHangUpCheckMs = 50;

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// Writes control and non-ASCII bytes as hex, so that one command stays on one log line: an escape
// byte (0x1B) becomes the four characters \x1B.
std::string Printable(const std::string& line) {
    std::string out;
    for (unsigned char c : line) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

// mPersonality is declared before mInterpreter and so is already filled when the interpreter is
// built from it.
ModemSimulator::ModemSimulator(Personality personality, std::string logPath)
    : mPersonality(std::move(personality)),
      mInterpreter(mPersonality),
      mLogPath(std::move(logPath)),
      mSilent(mPersonality.silent) {}

ModemSimulator::~ModemSimulator() { Stop(); }

void ModemSimulator::Start() {
    if (mMaster >= 0) return;
    char name[256] = {};
    // Our own slave descriptor stays open until Stop, so the master does not report a hang-up when
    // the program under test closes its end and opens it again.
    if (::openpty(&mMaster, &mSlave, name, nullptr, nullptr) != 0) throw SystemError("openpty");
    mSlavePath = name;
    // A raw line from the start: a terminal program that opens the slave as it is must not
    // echo our replies back to us.
    termios tio{};
    ::tcgetattr(mSlave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(mSlave, TCSANOW, &tio);
    ::fcntl(mMaster, F_SETFL, O_NONBLOCK);
    ::fcntl(mMaster, F_SETFD, FD_CLOEXEC);
    ::fcntl(mSlave, F_SETFD, FD_CLOEXEC);
    // Lets Stop end a poll that has no time-out.
    mWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (mWake < 0) throw SystemError("eventfd");
    if (!mLogPath.empty()) {
        mLog = std::fopen(mLogPath.c_str(), "ae");
        if (!mLog) throw SystemError("cannot write log " + mLogPath);
    }
    // The first due times must be in place before the thread starts, since it uses mUnsolicitedDue
    // without a lock.
    const Time start = std::chrono::steady_clock::now();
    for (const auto& u : mPersonality.unsolicited)
        mUnsolicitedDue.push_back(start + std::chrono::milliseconds(u.firstMs));
    mThread = std::thread(&ModemSimulator::Serve, this);
}

// May be called twice or without Start: the thread is then not joinable and the descriptors are
// -1. The join comes first because the thread uses the peer, the descriptors and the log without a
// lock.
void ModemSimulator::Stop() {
    if (mThread.joinable()) {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        const uint64_t one = 1;
        if (::write(mWake, &one, sizeof one) < 0) {
            // The thread also looks at mStopping after every wake-up of its own.
        }
        mThread.join();
    }
    mPeer.End();
    for (int* fd : {&mMaster, &mSlave, &mWake}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (mLog) std::fclose(mLog);
    mLog = nullptr;
}

std::vector<std::string> ModemSimulator::Received() const {
    std::lock_guard lock(mMutex);
    return mReceived;
}

bool ModemSimulator::WaitForReceived(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mMutex);
    return mReceivedChanged.wait_for(lock, timeout, [&] { return mReceived.size() >= count; });
}

// Lines that get no reply, such as those sent to a silent modem, count as answered too, once the
// output is empty.
bool ModemSimulator::WaitForAnswered(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mMutex);
    return mReceivedChanged.wait_for(lock, timeout, [&] { return mAnswered >= count; });
}

// Applies from the next line or unsolicited message on; replies already queued still go out.
void ModemSimulator::SetSilent(bool silent) {
    std::lock_guard lock(mMutex);
    mSilent = silent;
}

bool ModemSimulator::InDataMode() const {
    std::lock_guard lock(mMutex);
    return mDataMode;
}

std::string ModemSimulator::SimState() const {
    std::lock_guard lock(mMutex);
    return mInterpreter.SimState();
}

// Settings belong to the terminal, not to a descriptor, so reading them through our own slave
// shows what another process has set.
termios ModemSimulator::LineSettings() const {
    termios tio{};
    ::tcgetattr(mSlave, &tio);
    return tio;
}

std::string ModemSimulator::CurrentOperator() const {
    std::lock_guard lock(mMutex);
    return mInterpreter.CurrentOperator();
}

void ModemSimulator::Serve() {
    for (;;) {
        {
            std::lock_guard lock(mMutex);
            if (mStopping) return;
        }
        const Time now = std::chrono::steady_clock::now();
        // Due work runs before the next wake-up is computed, and answers are published after it,
        // when the output may just have run empty.
        RunDue(now);
        PublishAnswered();
        // A line without modem control lines hangs up by setting its speed to 0; a call looks for it.
        const bool inCall = InDataMode();
        const termios line = LineSettings();
        if (inCall && ::cfgetospeed(&line) == B0) EndCall(true);
        const Time wake = NextWake();
        int timeout = -1;
        if (wake != Time::max()) {
            // Rounded up: with 0.4 ms to go, rounding down would give a time-out of 0 and a busy
            // loop until the time is reached. The cap only means an extra pass for a longer wait.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::clamp<long long>(wait.count(), 0, 60000));
        }
        // -1 means no time-out to poll, so it cannot simply go into min().
        if (inCall) timeout = timeout < 0 ? kHangUpCheckMs : std::min(timeout, kHangUpCheckMs);
        // POLLOUT is asked for only while bytes are waiting; a writable master would otherwise end
        // each poll at once. The peer comes last so that it can be left out by passing a count of
        // 2.
        pollfd fds[3] = {{mWake, POLLIN, 0},
                         {mMaster, static_cast<short>(POLLIN | (mPending.empty() ? 0 : POLLOUT)), 0},
                         {mPeer.Fd(), POLLIN, 0}};
        const int n = ::poll(fds, mPeer.Running() ? 3 : 2, timeout);
        if (n < 0 && errno != EINTR) return;
        if (n <= 0) continue;
        if (fds[0].revents) {
            uint64_t count = 0;
            if (::read(mWake, &count, sizeof count) < 0) {
                // Nothing to drain.
            }
        }
        if (fds[1].revents & POLLOUT) FlushPending();
        if (fds[1].revents & POLLIN) OnMaster();
        // Running() is asked again because OnMaster may have ended the call since the poll.
        if (mPeer.Running() && fds[2].revents) OnPeer();
    }
}

void ModemSimulator::OnMaster() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(mMaster, buffer, sizeof buffer);
        if (n <= 0) return;
        const Time now = std::chrono::steady_clock::now();
        // The mode is looked up once for each block read, and the whole block is handled in that
        // mode.
        if (InDataMode()) {
            OnData(std::string(buffer, static_cast<size_t>(n)), now);
            continue;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            // "AT\r\n" gives one command: CR delivers it, and LF then finds mLine empty. A CR on
            // its own delivers an empty line.
            if (c == '\r' || c == '\n') {
                // CR ends a command; a lone LF too, for terminal programs that send only LF.
                if (c == '\r' || !mLine.empty()) OnLine(mLine, c);
                mLine.clear();
            } else if (c == '\b') {
                if (!mLine.empty()) mLine.pop_back();
            } else if (mLine.size() < kLineLimit) {
                mLine += c;
            }
        }
    }
}

// The line is recorded before the silence check, so a silent modem still logs it. Record takes
// mMutex itself and has to be called outside the lock; the interpreter runs under it because
// SimState() and CurrentOperator() read it from other threads.
void ModemSimulator::OnLine(const std::string& line, char terminator) {
    Record(line);
    bool echo = false;
    Outcome outcome;
    {
        std::lock_guard lock(mMutex);
        if (mSilent) return;
        // Echo follows the setting in force while the line came in (so "ATE0" is echoed).
        echo = mInterpreter.Echoes(line);
        outcome = mInterpreter.Execute(line);
    }
    const Time now = std::chrono::steady_clock::now();
    // Starting no earlier than mOutputEnd keeps the echo behind an earlier reply that is still
    // going out; entries with equal times keep their order in the multimap.
    if (echo) Queue(std::max(now, mOutputEnd), line + terminator);
    if (outcome.hangUp) EndCall(false);
    if (outcome.lines.empty()) return;

    std::string bytes;
    for (const auto& l : outcome.lines) bytes += "\r\n" + l + "\r\n";
    // With a delay of 100 ms, chunks of 4 bytes and a gap of 10 ms, the 6 bytes of "\r\nOK\r\n"
    // leave as 4 bytes after 100 ms and 2 bytes after 110 ms.
    Time at = std::max(now, mOutputEnd) + std::chrono::milliseconds(mPersonality.delayMs + outcome.extraDelayMs);
    // 0 sends the reply in one piece. There is at least one line here, so the chunk is not 0 and
    // the loop advances.
    const size_t chunk = mPersonality.chunkBytes > 0 ? static_cast<size_t>(mPersonality.chunkBytes) : bytes.size();
    for (size_t from = 0; from < bytes.size(); from += chunk) {
        const bool last = from + chunk >= bytes.size();
        // Only the last chunk switches to data mode, so the peer starts after the whole connect
        // reply has been emitted.
        Queue(at, bytes.substr(from, chunk), last && outcome.connect ? After::EnterDataMode : After::Nothing);
        at += std::chrono::milliseconds(mPersonality.chunkGapMs);
    }
}

// Looks for the escape: silence, three pluses, silence. Pluses are held back until the next byte
// or the guard time decides. With a guard of 1000 ms and the last data at 0, "+++" at 1200 sets
// mEscapeDue to 2200; an "a" at 1500 cancels that and "+++a" goes to the peer. A fourth plus
// cancels it in the same way.
void ModemSimulator::OnData(const std::string& bytes, Time now) {
    const auto guard = std::chrono::milliseconds(mPersonality.escapeGuardMs);
    std::string forward;
    for (char c : bytes) {
        if (c == '+' && mPluses < 3 && (mPluses > 0 || now - mLastData >= guard)) {
            if (++mPluses == 3) mEscapeDue = now + guard;
            continue;
        }
        forward.append(static_cast<size_t>(mPluses), '+');
        mPluses = 0;
        mEscapeDue = Time::max();
        forward += c;
        mLastData = now;
    }
    // Without a peer, data mode swallows the bytes.
    if (!forward.empty() && mPeer.Running()) mPeer.Send(forward);
}

// Reads until the socket is empty. After an escape the peer keeps running, but what it sends is
// dropped. End of file or a real error means that the peer has gone, which ends the call.
void ModemSimulator::OnPeer() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(mPeer.Fd(), buffer, sizeof buffer);
        if (n > 0) {
            if (InDataMode()) Emit(std::string(buffer, static_cast<size_t>(n)));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        EndCall(true);
        return;
    }
}

// mOutputEnd never moves back, so it marks the point after which the next reply may start.
void ModemSimulator::Queue(Time at, std::string bytes, After after) {
    mOutput.emplace(at, std::make_pair(std::move(bytes), after));
    mOutputEnd = std::max(mOutputEnd, at);
}

void ModemSimulator::RunDue(Time now) {
    while (!mOutput.empty() && mOutput.begin()->first <= now) {
        auto [bytes, after] = std::move(mOutput.begin()->second);
        mOutput.erase(mOutput.begin());
        Emit(bytes);
        if (after != After::EnterDataMode) continue;
        std::string error;
        // An empty peer setting still gives a data mode, only with nobody at the other end. If the
        // program cannot be started, the modem stays in command mode.
        if (!mPersonality.peer.empty() && !mPeer.Start(mPersonality.peer, error)) {
            std::fprintf(stderr, "skl-modemsim: %s\n", error.c_str());
            Emit("\r\nNO CARRIER\r\n");
            continue;
        }
        std::lock_guard lock(mMutex);
        mDataMode = true;
        // The guard time before a first escape counts from the connection.
        mLastData = now;
    }
    bool quiet = false;
    {
        std::lock_guard lock(mMutex);
        quiet = mSilent || mDataMode;
    }
    // Entry i belongs to unsolicited[i]. A message due while the modem is silent or in data mode
    // is skipped, not postponed. The next one counts from now, so a late pass does not cause a
    // burst; Time::max() retires a message sent once.
    for (size_t i = 0; i < mUnsolicitedDue.size(); ++i) {
        const Unsolicited& u = mPersonality.unsolicited[i];
        if (mUnsolicitedDue[i] > now) continue;
        if (!quiet) Emit("\r\n" + u.text + "\r\n");
        mUnsolicitedDue[i] = u.everyMs > 0 ? now + std::chrono::milliseconds(u.everyMs) : Time::max();
    }
    // The second silence has passed, so the held pluses are discarded and command mode returns.
    // The peer is left running.
    if (mEscapeDue <= now) {
        mEscapeDue = Time::max();
        mPluses = 0;
        {
            std::lock_guard lock(mMutex);
            mDataMode = false;
        }
        Record("+++");
        Emit("\r\nOK\r\n");
    }
}

// mReceived only grows on this thread, so with both output stages empty no recorded line can still
// have a reply under way.
void ModemSimulator::PublishAnswered() {
    if (!mOutput.empty() || !mPending.empty()) return;
    std::lock_guard lock(mMutex);
    if (mAnswered == mReceived.size()) return;
    mAnswered = mReceived.size();
    mReceivedChanged.notify_all();
}

// Time::max() when nothing is scheduled, which Serve turns into a wait without time-out.
ModemSimulator::Time ModemSimulator::NextWake() const {
    Time wake = mEscapeDue;
    if (!mOutput.empty()) wake = std::min(wake, mOutput.begin()->first);
    for (const Time& due : mUnsolicitedDue) wake = std::min(wake, due);
    return wake;
}

// New bytes go behind those still waiting, which keeps the order when the line is full.
void ModemSimulator::Emit(const std::string& bytes) {
    mPending += bytes;
    FlushPending();
}

void ModemSimulator::FlushPending() {
    while (!mPending.empty()) {
        const ssize_t n = ::write(mMaster, mPending.data(), mPending.size());
        if (n <= 0) return;  // full: the rest goes when the line takes it
        mPending.erase(0, static_cast<size_t>(n));
    }
}

// A call exists in data mode, but also after an escape while the peer still runs; without either,
// NO CARRIER is not sent. The peer is ended outside the lock, as waiting for its exit would hold
// up callers of the public methods.
void ModemSimulator::EndCall(bool noCarrier) {
    bool inCall = mPeer.Running();
    mPeer.End();
    {
        std::lock_guard lock(mMutex);
        inCall = inCall || mDataMode;
        mDataMode = false;
    }
    mPluses = 0;
    mEscapeDue = Time::max();
    if (noCarrier && inCall) Emit("\r\nNO CARRIER\r\n");
}

void ModemSimulator::Record(const std::string& line) {
    {
        std::lock_guard lock(mMutex);
        mReceived.push_back(line);
    }
    mReceivedChanged.notify_all();
    if (!mLog) return;
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    tm local{};
    ::localtime_r(&tv.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(mLog, "%s.%03ld %s\n", stamp, static_cast<long>(tv.tv_usec / 1000), Printable(line).c_str());
    // Flushed at each line so that the log can be followed while the simulator runs.
    std::fflush(mLog);
}

}  // namespace modemsim
