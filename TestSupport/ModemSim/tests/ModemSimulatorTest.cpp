/*
 * Drives the simulator over a real pseudo-terminal and compares the bytes that come back. A test
 * builds a ModemSimulator from a personality, starts it, and opens its slave path as a Line, which
 * collects input until an expected text has come or a time span is over. The simulator's own view
 * (Received, InDataMode, SimState) is checked beside the bytes. Delays in the personalities and
 * the read spans are chosen to fit together, so a change to one calls for a look at the other. The
 * last test runs the finished program as a separate process.
 */
#include "ModemSimulator.h"
#include "Personality.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using modemsim::ModemSimulator;
using modemsim::Personality;

// The far end of the line, as a program under test would open it.
class Line {
  public:
    // Raw mode keeps the terminal driver from echoing or turning CR into LF, so the bytes seen are
    // the simulator's own. O_NOCTTY keeps the pty from becoming the controlling terminal of the
    // test.
    explicit Line(const std::string& path) : mFd(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        termios tio{};
        ::tcgetattr(mFd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(mFd, TCSANOW, &tio);
    }
    ~Line() { ::close(mFd); }
    bool IsOpen() const { return mFd >= 0; }
    // As pppd hangs up: the speed goes to 0, the DTR drop of a line without modem control lines.
    void HangUp() {
        termios tio{};
        ::tcgetattr(mFd, &tio);
        ::cfsetospeed(&tio, B0);
        ::tcsetattr(mFd, TCSANOW, &tio);
    }
    // The assertion ends just this helper when it fails; the calling test goes on.
    void Send(const std::string& bytes) { ASSERT_EQ(::write(mFd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Everything read until `text` has come (or the guard time is up).
    std::string ReadUntil(const std::string& text, std::chrono::milliseconds guard = 5s) {
        // On a timeout the caller gets what has arrived so far, so the failed comparison shows it.
        const auto end = std::chrono::steady_clock::now() + guard;
        while (mSeen.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) ReadSome(20ms);
        std::string out;
        // The swap hands over the whole buffer, including bytes that came after `text` in the same
        // read, and leaves mSeen empty. Exact comparisons in the tests thus also catch surplus
        // output.
        out.swap(mSeen);
        return out;
    }
    // Everything that arrives within `span`.
    std::string ReadFor(std::chrono::milliseconds span) {
        // The full span is waited out even when bytes arrive early, which makes an empty result
        // evidence of silence.
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) ReadSome(10ms);
        std::string out;
        out.swap(mSeen);
        return out;
    }

  private:
    void ReadSome(std::chrono::milliseconds wait) {
        pollfd pfd{mFd, POLLIN, 0};
        // A timeout and a poll error both add nothing; the callers' deadlines end the loop.
        if (::poll(&pfd, 1, static_cast<int>(wait.count())) <= 0) return;
        char buffer[1024];
        const ssize_t n = ::read(mFd, buffer, sizeof buffer);
        if (n > 0) mSeen.append(buffer, static_cast<size_t>(n));
    }
    int mFd;
    std::string mSeen;
};

// mkdtemp writes the chosen name over the X's, so it needs a writable string. The caller removes
// the directory.
std::filesystem::path TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skl-modemsim-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// The echo carries the CR that was sent and the reply starts with its own CR LF, hence "AT\r"
// followed by "\r\nOK\r\n". ATE0 is itself still echoed, since the echo goes out before the
// command takes effect.
TEST(ModemSimulator, AnswersFromAShippedPersonalityWithEcho) {
    ModemSimulator sim(Personality::Load(Personality::Find("huawei")));
    sim.Start();
    Line line(sim.SlavePath());
    ASSERT_TRUE(line.IsOpen());
    line.Send("AT\r");
    EXPECT_EQ(line.ReadUntil("OK\r\n"), "AT\r\r\nOK\r\n");
    line.Send("ATE0\r");
    EXPECT_EQ(line.ReadUntil("OK\r\n"), "ATE0\r\r\nOK\r\n");
    line.Send("AT+CGMI;+CGMM\r");
    EXPECT_EQ(line.ReadUntil("OK\r\n"), "\r\nhuawei\r\n\r\nE220\r\n\r\nOK\r\n");
    line.Send("AT+CPIN?\r");
    EXPECT_EQ(line.ReadUntil("OK\r\n"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
    line.Send("AT+CPIN=\"1234\"\r");
    EXPECT_EQ(line.ReadUntil("OK\r\n"), "\r\nOK\r\n");
    // The right PIN not only unlocks the SIM but also puts the modem on its network.
    EXPECT_EQ(sim.SimState(), "READY");
    EXPECT_EQ(sim.CurrentOperator(), "26202");
    line.Send("AT^FOO\n");  // a terminal program that ends lines with LF only
    EXPECT_EQ(line.ReadUntil("ERROR\r\n"), "\r\nERROR\r\n");
    EXPECT_EQ(sim.Received(),
              (std::vector<std::string>{"AT", "ATE0", "AT+CGMI;+CGMM", "AT+CPIN?", "AT+CPIN=\"1234\"", "AT^FOO"}));
}

TEST(ModemSimulator, PinEchoingPhoneEchoesOnlyThePinCommand) {
    ModemSimulator sim(Personality::Load(Personality::Find("pin-echo")));
    sim.Start();
    Line line(sim.SlavePath());
    line.Send("AT+CPIN?\r");
    EXPECT_EQ(line.ReadUntil("OK\r\n"), "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
    line.Send("AT+CPIN=\"1234\"\r");
    EXPECT_EQ(line.ReadUntil("OK\r\n"), "AT+CPIN=\"1234\"\r\r\nOK\r\n");
}

// The reply "\r\nOK\r\n" has 6 bytes and goes out in chunks of 3. Nothing may come in the first
// 150 of the 300 ms delay; then "\r\nO" arrives, and the 100 ms of silence lies inside the 200 ms
// gap before "K\r\n".
TEST(ModemSimulator, RepliesWaitTheirDelayAndComeInChunks) {
    ModemSimulator sim(Personality::Parse("echo = off\ndelay = 300\nchunk = 3\nchunk-gap = 200\n"));
    sim.Start();
    Line line(sim.SlavePath());
    line.Send("AT\r");
    EXPECT_EQ(line.ReadFor(150ms), "");
    EXPECT_EQ(line.ReadUntil("\r\nO"), "\r\nO");
    EXPECT_EQ(line.ReadFor(100ms), "");
    EXPECT_EQ(line.ReadUntil("K\r\n"), "K\r\n");
}

TEST(ModemSimulator, AnsweredLinesHaveTheirWholeAnswerOnTheLine) {
    ModemSimulator sim(Personality::Parse("echo = on\ndelay = 200\nchunk = 4\nchunk-gap = 50\n"));
    sim.Start();
    Line line(sim.SlavePath());
    // No line has been sent yet, so the wait must run out and return false.
    EXPECT_FALSE(sim.WaitForAnswered(1, 100ms));
    // Both commands go out in one write but are handled in turn: the echo of ATI follows the
    // complete answer to AT.
    line.Send("AT\rATI\r");
    ASSERT_TRUE(sim.WaitForAnswered(2, 5s));
    // Nothing of the two answers is still to come.
    EXPECT_EQ(line.ReadFor(50ms), "AT\r\r\nOK\r\nATI\r\r\nOK\r\n");
    EXPECT_EQ(line.ReadFor(400ms), "");
}

// The schedule 50/100 means first after 50 ms, then at intervals of 100, so about four lines (50,
// 150, 250, 350) fit into 400 ms. Asking for three leaves room for a slow machine. RING has no
// interval and is due at 120, after the first ^RSSI.
TEST(ModemSimulator, UnsolicitedLinesFollowTheirScheduleAndSilenceStopsEverything) {
    ModemSimulator sim(Personality::Parse("echo = on\nunsolicited = 50/100 ^RSSI:17\nunsolicited = 120 RING\n"));
    sim.Start();
    Line line(sim.SlavePath());
    const std::string heard = line.ReadFor(400ms);
    EXPECT_EQ(heard.find("\r\n^RSSI:17\r\n"), 0u) << heard;
    EXPECT_NE(heard.find("\r\nRING\r\n"), std::string::npos);
    EXPECT_GE(std::count(heard.begin(), heard.end(), '^'), 3);

    sim.SetSilent(true);
    // Drains what was sent before the silence began, so that it does not count against the silent
    // span below.
    line.ReadFor(50ms);
    line.Send("AT\r");
    // A silent modem still takes in and records lines; it just does not answer them.
    ASSERT_TRUE(sim.WaitForReceived(1, 2s));
    EXPECT_EQ(line.ReadFor(300ms), "");
    sim.SetSilent(false);
    line.Send("AT\r");
    // Scheduled lines may be mixed in again, so this searches for the answer instead of comparing
    // everything.
    EXPECT_NE(line.ReadUntil("OK\r\n").find("AT\r\r\nOK\r\n"), std::string::npos);
}

TEST(ModemSimulator, DataCallHandsTheLineToThePeerUntilEscapeAndHangUp) {
    const auto dir = TempDir();
    const auto log = dir / "modem.log";
    ModemSimulator sim(Personality::Parse("echo = off\nescape-guard = 150\nconnect = CONNECT 7200000\npeer = cat\n"),
                       log.string());
    sim.Start();
    Line line(sim.SlavePath());
    line.Send("ATD*99***1#\r");
    EXPECT_EQ(line.ReadUntil("CONNECT 7200000\r\n"), "\r\nCONNECT 7200000\r\n");
    // The CONNECT text is not taken as proof of data mode; the state is polled for up to 200 times
    // 5 ms, one second.
    for (int i = 0; i < 200 && !sim.InDataMode(); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(sim.InDataMode());

    // The single plus at the end is data: `cat` sends it back and the call goes on.
    line.Send("hello peer+");
    EXPECT_EQ(line.ReadUntil("hello peer+"), "hello peer+");
    // The quiet time must exceed the escape guard of 150 ms, or the +++ would be passed to the
    // peer as data.
    line.ReadFor(250ms);
    line.Send("+++");
    EXPECT_EQ(line.ReadUntil("OK\r\n"), "\r\nOK\r\n");
    EXPECT_FALSE(sim.InDataMode());
    line.Send("ATH\r");
    EXPECT_EQ(line.ReadUntil("OK\r\n"), "\r\nOK\r\n");
    line.Send("ATD*99#\r");  // a new call after the hang-up
    EXPECT_EQ(line.ReadUntil("CONNECT 7200000\r\n"), "\r\nCONNECT 7200000\r\n");
    sim.Stop();

    // Call data such as "hello peer+" is not recorded, but the escape is. The log has a line for
    // each of these four entries, so the escape is at index 1.
    EXPECT_EQ(sim.Received(), (std::vector<std::string>{"ATD*99***1#", "+++", "ATH", "ATD*99#"}));
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u);
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, stamped)) << lines[1];
    EXPECT_EQ(m[1], "+++");
    std::filesystem::remove_all(dir);
}

// In the first case the peer `true` exits at once, which ends the call. In the second the test
// must wait for data mode before it hangs up. The AT sent during that call is data, so Received
// has just the dial command and the AT that follows NO CARRIER, which also shows that the modem
// takes commands again.
TEST(ModemSimulator, ACallEndsWithNoCarrierWhenItsPeerEndsOrTheLineHangsUp) {
    struct Case {
        const char* name;
        const char* personality;
        bool hangUp;
    };
    for (const Case& c :
         {Case{"peer ends", "echo = off\npeer = true\n", false}, Case{"line hangs up", "echo = off\n", true}}) {
        ModemSimulator sim(Personality::Parse(c.personality));
        sim.Start();
        Line line(sim.SlavePath());
        line.Send("ATD*99***1#\r");
        if (c.hangUp) {
            for (int i = 0; i < 200 && !sim.InDataMode(); ++i) std::this_thread::sleep_for(5ms);
            ASSERT_TRUE(sim.InDataMode()) << c.name;
            line.Send("AT\r");  // data in a call, not a command
            line.HangUp();
        }
        EXPECT_EQ(line.ReadUntil("NO CARRIER\r\n"), "\r\nCONNECT\r\n\r\nNO CARRIER\r\n") << c.name;
        EXPECT_FALSE(sim.InDataMode()) << c.name;
        line.Send("AT\r");
        EXPECT_EQ(line.ReadUntil("OK\r\n"), "\r\nOK\r\n") << c.name;
        EXPECT_EQ(sim.Received(), (std::vector<std::string>{"ATD*99***1#", "AT"})) << c.name;
    }
}

TEST(ModemSimulator, PeerStartsWithNoSignalBlockedOrIgnored) {
    // skl-modemsim blocks SIGTERM for sigwait, and the serving thread inherits that mask;
    // a peer that inherited it (or an ignored SIGTERM) could not be stopped by End().
    sigset_t term, before;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &before), 0);
    // The peer is grep reading its own status, so the two masks it prints are those it was started
    // with.
    ModemSimulator sim(Personality::Parse("echo = off\npeer = grep -E ^Sig(Blk|Ign) /proc/self/status\n"));
    sim.Start();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // Ignoring a signal applies to the whole process, so it is set after Start() and restored as
    // soon as the reply is in. The block above had to come before Start() for the serving thread
    // to inherit it.
    const auto handler = std::signal(SIGTERM, SIG_IGN);
    Line line(sim.SlavePath());
    line.Send("ATD*99#\r");
    const std::string reply = line.ReadUntil("NO CARRIER\r\n");
    std::signal(SIGTERM, handler);
    const std::regex masks("\r\nCONNECT\r\nSigBlk:\t([0-9a-f]{16})\nSigIgn:\t([0-9a-f]{16})\n\r\nNO CARRIER\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(reply, m, masks)) << reply;
    // The masks are hexadecimal with signal n at bit n - 1; SIGTERM is 15, so the bit is 1 << 14,
    // or 0x4000.
    const unsigned long long termBit = 1ULL << (SIGTERM - 1);
    EXPECT_EQ(std::stoull(m[1], nullptr, 16) & termBit, 0u) << "SIGTERM blocked in the peer";
    EXPECT_EQ(std::stoull(m[2], nullptr, 16) & termBit, 0u) << "SIGTERM ignored in the peer";
}

TEST(ModemSimulator, ProgramPrintsItsLineAndServesUntilStopped) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string program = SKL_BINARY_DIR "/TestSupport/ModemSim/skl-modemsim";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--personality"),
                    const_cast<char*>("generic"), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // With the parent's write end closed, a program that dies early gives end of file here, not an
    // endless wait in fgets.
    std::FILE* stdoutOfSim = ::fdopen(out[0], "r");
    char path[256] = {};
    ASSERT_NE(std::fgets(path, sizeof path, stdoutOfSim), nullptr);
    std::string slave(path);
    // Strips the line end; a text of newlines alone gives npos + 1, which is 0, and so becomes
    // empty.
    slave.erase(slave.find_last_not_of('\n') + 1);
    EXPECT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
    {
        Line line(slave);
        line.Send("ATI3\r");
        EXPECT_EQ(line.ReadUntil("OK\r\n"), "ATI3\r\r\nGSM Modem 3G\r\n\r\nOK\r\n");
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A program killed by SIGTERM itself would fail here: the signal must be taken up by sigwait
    // and lead to a normal return with 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::fclose(stdoutOfSim);
}

}  // namespace
