/*
 * Plays one dial-up session from start to end, printing each stage to standard output.
 * parseArguments turns the command line into an Arguments, and run takes the lock, opens the line
 * and passes it to runLink, which dials, raises the interface, runs the scripts and counts traffic
 * until something ends the link. SIGTERM, SIGINT and SIGHUP are blocked in run and read from one
 * signalfd, which the dial and the traffic loop both poll. Whatever code runLink gives, the line
 * is hung up before run returns it.
 */
#include "FakePppd.h"

#include "SerialClock/UucpLock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace fakepppd {

namespace {

using Clock = std::chrono::steady_clock;

// A variable that is set but empty counts as unset and gives the fallback.
std::string env(const char* name, const char* fallback = "") {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Flushed line by line, since standard output into a pipe or file is otherwise held back in a
// buffer, and a reader that waits for a line would not see it in time.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Text that is not a number reads as 0 here, which means no pause.
void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(env("SKL_FAKE_PPPD_STEP_MS", "60").c_str())));
}

// One helper serves the address, the peer address and the netmask, because these share the same
// storage in ifreq; `request` decides which one is set. False when the text is no IPv4 address or
// the ioctl fails.
bool setAddress(int sock, const char* name, unsigned long request, const std::string& text) {
    ifreq r{};
    std::strncpy(r.ifr_name, name, IFNAMSIZ - 1);
    auto* address = reinterpret_cast<sockaddr_in*>(&r.ifr_addr);
    address->sin_family = AF_INET;
    if (inet_pton(AF_INET, text.c_str(), &address->sin_addr) != 1) return false;
    return ioctl(sock, request, &r) == 0;
}

// A TUN interface "pppN", up, with its two addresses.
int raiseInterface(std::string& name, const std::string& local, const std::string& remote) {
    // The interface lives only as long as this descriptor, so the caller owns the link through it,
    // and closing it on a failure below removes the half-made interface as well.
    int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    ifreq r{};
    r.ifr_flags = IFF_TUN | IFF_NO_PI;
    // The kernel replaces %d with a free number and writes the result back into r, from where
    // `name` takes it, for instance "ppp0".
    std::strncpy(r.ifr_name, "ppp%d", IFNAMSIZ - 1);
    if (ioctl(fd, TUNSETIFF, &r) != 0) {
        close(fd);
        return -1;
    }
    name = r.ifr_name;
    int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    bool ok = sock >= 0 && setAddress(sock, name.c_str(), SIOCSIFADDR, local) &&
              setAddress(sock, name.c_str(), SIOCSIFDSTADDR, remote) &&
              setAddress(sock, name.c_str(), SIOCSIFNETMASK, "255.255.255.255");
    ifreq flags{};
    std::strncpy(flags.ifr_name, name.c_str(), IFNAMSIZ - 1);
    // The current flags are read first so that the up flags are added to them and do not replace
    // them.
    ok = ok && ioctl(sock, SIOCGIFFLAGS, &flags) == 0;
    flags.ifr_flags |= IFF_UP | IFF_RUNNING;
    ok = ok && ioctl(sock, SIOCSIFFLAGS, &flags) == 0;
    if (sock >= 0) close(sock);
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

// The Internet checksum: the ones' complement of the sum of big-endian 16-bit words, with carries
// folded back in. Words FFFF and 0002 add up to 10001, fold to 0002 and give FFFD. An odd last
// byte counts as the high half of a word.
uint16_t checksum(const unsigned char* data, std::size_t length) {
    uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2) sum += uint32_t(data[i] << 8 | data[i + 1]);
    if (length & 1) sum += uint32_t(data[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

// Writes UDP packets from the peer to the local side, `bytes` in all (at least one header's worth).
std::size_t inject(int tun, std::size_t bytes, const std::string& local, const std::string& remote) {
    std::size_t sent = 0;
    while (sent < bytes) {
        // A packet has at least 28 bytes, the IP header's 20 and UDP's 8, so the total can exceed
        // the request: 3000 goes out as 1400, 1400 and 200, but 1410 as 1400 and 28, and 1428 is
        // returned.
        const std::size_t length = std::max<std::size_t>(28, std::min<std::size_t>(1400, bytes - sent));
        unsigned char packet[1400] = {};
        // IP version 4 with a header of five 32-bit words, 20 bytes.
        packet[0] = 0x45;
        packet[2] = uint8_t(length >> 8);
        packet[3] = uint8_t(length);
        packet[8] = 64;
        packet[9] = IPPROTO_UDP;
        inet_pton(AF_INET, remote.c_str(), packet + 12);
        inet_pton(AF_INET, local.c_str(), packet + 16);
        // Computed while bytes 10 and 11 are still zero, as the header checksum requires; it must
        // come after every other header field is filled in.
        const uint16_t sum = checksum(packet, 20);
        packet[10] = uint8_t(sum >> 8);
        packet[11] = uint8_t(sum);
        packet[20] = 0x30;  // source and destination port 12345
        packet[21] = 0x39;
        packet[22] = 0x30;
        packet[23] = 0x39;
        // UDP's length covers its own header and the data but not the IP header: 1380 for a packet
        // of 1400. The UDP checksum stays zero, which in IPv4 means that none was computed.
        packet[24] = uint8_t((length - 20) >> 8);
        packet[25] = uint8_t(length - 20);
        // A failed or short write ends the loop, and only the packets written in full are counted.
        if (write(tun, packet, length) != ssize_t(length)) break;
        sent += length;
    }
    return sent;
}

// Appends, so several runs can share one report. Of the options file it tells the permission bits
// in octal, such as 600, and whether user and password lines were found, not what they hold.
void writeReport(const Arguments& arguments) {
    const std::string path = env("SKL_FAKE_PPPD_REPORT");
    if (path.empty()) return;
    std::ofstream report(path, std::ios::app);
    for (const auto& word : arguments.all) report << "arg: " << word << "\n";
    struct stat st {};
    if (!arguments.optionsFile.empty() && stat(arguments.optionsFile.c_str(), &st) == 0) {
        std::ifstream options(arguments.optionsFile);
        std::stringstream text;
        text << options.rdbuf();
        char mode[8];
        std::snprintf(mode, sizeof mode, "%o", unsigned(st.st_mode & 0777));
        report << "options-mode: " << mode << "\n";
        report << "options-user: " << (text.str().find("\nuser ") != std::string::npos ? "yes" : "no") << "\n";
        report << "options-password: " << (text.str().find("\npassword ") != std::string::npos ? "yes" : "no") << "\n";
    }
}

// Starts a program with the signals this process takes through its signalfd unblocked, and with
// `line`, when given, as its standard input and output; -1 when it could not be started.
pid_t spawn(std::vector<std::string> words, const std::vector<std::string>* environment, int line = -1) {
    // The pointer arrays are built before the fork and point into `words` and `copy`, which must
    // not change until the child has called exec.
    std::vector<char*> argv, envp;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> copy = environment ? *environment : std::vector<std::string>{};
    for (auto& e : copy) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A blocked signal mask survives both fork and exec; without this reset the program would
        // never be ended by the SIGTERM that runConnect sends it.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (line >= 0) {
            // What the program says goes to pppd's log, which is its standard output here.
            dup2(STDOUT_FILENO, STDERR_FILENO);
            // dup2 gives copies without the close-on-exec flag, so the line stays open as
            // descriptors 0 and 1 although openLine marked it to close. Standard error has to be
            // copied first, while descriptor 1 still leads to the log.
            dup2(line, STDIN_FILENO);
            dup2(line, STDOUT_FILENO);
        }
        if (environment)
            execve(argv[0], argv.data(), envp.data());
        else
            execv(argv[0], argv.data());
        // Reached only when exec failed. 127 is the shell's code for a command not found, and
        // _exit skips the exit handlers and buffers inherited from the parent.
        _exit(127);
    }
    return child;
}

// Runs a script as pppd does: fixed arguments, an environment of pppd's own, waited for.
void runScript(const std::string& script, const Arguments& a, const std::string& name, const std::string& local,
               const std::string& remote, const std::vector<std::string>& dns) {
    if (script.empty()) return;
    std::vector<std::string> environment = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                            "IFNAME=" + name,
                                            "IPLOCAL=" + local,
                                            "IPREMOTE=" + remote,
                                            "DEVICE=" + a.device,
                                            "PPPD_PID=" + std::to_string(getpid())};
    // At most two servers are passed on, as DNS1 and DNS2; with a shorter list the variables are
    // simply absent.
    for (std::size_t i = 0; i < dns.size() && i < 2; ++i)
        environment.push_back("DNS" + std::to_string(i + 1) + "=" + dns[i]);
    environment.insert(environment.end(), a.scriptVariables.begin(), a.scriptVariables.end());
    // After the script's own path come six arguments: interface, device, speed, local address,
    // remote address and ipparam. The speed is "0" when none was given on the command line.
    const pid_t child =
        spawn({script, name, a.device, std::to_string(a.speed), local, remote, a.ipparam}, &environment);
    if (child > 0) waitpid(child, nullptr, 0);
}

// termios takes constants, not plain numbers. A speed missing from the table, such as 14400, falls
// back to 115200.
speed_t speedConstant(unsigned speed) {
    static const std::pair<unsigned, speed_t> speeds[] = {
        {300, B300},       {1200, B1200},     {2400, B2400},       {4800, B4800},       {9600, B9600},
        {19200, B19200},   {38400, B38400},   {57600, B57600},     {115200, B115200},   {230400, B230400},
        {460800, B460800}, {921600, B921600}, {1000000, B1000000}, {2000000, B2000000}, {4000000, B4000000}};
    for (const auto& [value, constant] : speeds)
        if (value == speed) return constant;
    return B115200;
}

// The serial line as pppd opens it: raw, at the given speed, modem lines ignored while dialling.
int openLine(const Arguments& a) {
    const int fd = open(a.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    // The settings are changed only if the device has terminal attributes to read; otherwise the
    // line is used as it was opened.
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        // CLOCAL keeps the line usable without a carrier signal, which is absent until the modem
        // has connected.
        tio.c_cflag |= CLOCAL | CREAD;
        if (a.crtscts) tio.c_cflag |= CRTSCTS;
        cfsetspeed(&tio, speedConstant(a.speed ? a.speed : 115200));
        // TCSAFLUSH also discards input that arrived before the settings took hold, so the connect
        // program does not read stale bytes.
        tcsetattr(fd, TCSAFLUSH, &tio);
    }
    return fd;
}

// pppd hangs the modem up by dropping DTR for a second before it closes the line; a
// pseudo-terminal has no DTR, so the line's speed goes to 0, the hang-up of the terminal interface.
void hangUp(int line) {
    // Takes over `line` and closes it in any case; the second of waiting applies only when the
    // speed could be changed.
    termios tio{};
    if (tcgetattr(line, &tio) == 0) {
        cfsetospeed(&tio, B0);
        tcsetattr(line, TCSANOW, &tio);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    close(line);
}

// Runs the connect program on the line as pppd does (through the shell, the line its standard
// input and output) and waits for it; a signal meanwhile ends it. 0 when it succeeded, else
// pppd's exit code.
int runConnect(const Arguments& a, int line, int signalFd) {
    const pid_t child = spawn({"/bin/sh", "-c", a.connect}, nullptr, line);
    if (child < 0) {
        say("Connect script failed");
        return 8;
    }
    for (;;) {
        // The child is looked at without blocking and the signalfd is then polled for up to 50 ms,
        // so both the program's end and a signal are noticed promptly.
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
            say("Connect script failed");
            return 8;
        }
        pollfd fd{signalFd, POLLIN, 0};
        if (poll(&fd, 1, 50) > 0) {
            signalfd_siginfo info;
            if (read(signalFd, &info, sizeof info) != sizeof info) continue;
            kill(child, SIGTERM);
            // The child is reaped before returning, so that it no longer uses the line when the
            // caller hangs up.
            waitpid(child, nullptr, 0);
            say("Terminating on signal " + std::to_string(info.ssi_signo));
            return std::atoi(env("SKL_FAKE_PPPD_TERM_EXIT", "5").c_str());
        }
    }
}

}  // namespace

// Words are matched in order: a /dev/ path is the device, digits alone are the speed, the rest are
// option names. Unknown words are kept in `all` and otherwise ignored.
Arguments parseArguments(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        a.all.push_back(word);
        // Takes the following word as an option's value and moves past it; empty when the command
        // line ends there, so a limit without a value becomes 0, which means no limit.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) return {};
            a.all.push_back(argv[i + 1]);
            return argv[++i];
        };
        // clang-format off
        if (word.rfind("/dev/", 0) == 0) a.device = word;
        else if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) a.speed = unsigned(std::stoul(word));
        else if (word == "file") a.optionsFile = next();
        else if (word == "connect") a.connect = next();
        else if (word == "idle") a.idle = unsigned(std::atoi(next().c_str()));
        else if (word == "maxconnect") a.maxConnect = unsigned(std::atoi(next().c_str()));
        else if (word == "ipparam") a.ipparam = next();
        else if (word == "ip-up-script") a.ipUpScript = next();
        else if (word == "ip-down-script") a.ipDownScript = next();
        else if (word == "set") a.scriptVariables.push_back(next());
        else if (word == "crtscts") a.crtscts = true;
        else if (word == "lock") a.lock = true;
        // clang-format on
        else if (word == "linkname" || word == "user" || word == "password" || word == "logfd" || word == "mtu" ||
                 word == "mru" || word == "holdoff")
            next();
    }
    return a;
}

namespace {

// The link on an open line, from the dial to its end: pppd's exit code.
int runLink(const Arguments& arguments, int serialLine, int signalFd) {
    // The connect program has to succeed before anything else happens; its failure code ends the
    // link with no interface raised and no script run.
    if (!arguments.connect.empty())
        if (const int failed = runConnect(arguments, serialLine, signalFd)) return failed;
    const std::string early = env("SKL_FAKE_PPPD_EXIT_EARLY");
    pause();
    say("Serial connection established.");
    if (!early.empty()) {
        pause();
        return std::atoi(early.c_str());
    }
    const std::string local = env("SKL_FAKE_PPPD_LOCAL", "10.64.64.1");
    const std::string remote = env("SKL_FAKE_PPPD_REMOTE", "10.64.64.2");
    std::string name;
    const int tun = raiseInterface(name, local, remote);
    if (tun < 0) {
        say("Couldn't open the /dev/ppp device: No such device or address");
        return 4;
    }
    // Open before the link is reported up, so that a test may inject as soon as it hears of it.
    const std::string injectPath = env("SKL_FAKE_PPPD_INJECT");
    // A FIFO opened for both reading and writing does not wait for a writer and does not report a
    // hang-up each time one closes, so a test can write to it repeatedly.
    const int injectFd = injectPath.empty() ? -1 : open(injectPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    say("Using interface " + name);
    say("Connect: " + name + " <--> " + arguments.device);
    pause();
    if (!arguments.optionsFile.empty()) say("PAP authentication succeeded");
    pause();
    const bool quiet = !env("SKL_FAKE_PPPD_QUIET_IP").empty();
    if (!quiet) {
        say("local  IP address " + local);
        say("remote IP address " + remote);
    }
    // Extraction skips blanks, and the two labels limit the list to two servers. They are
    // collected even when the printed lines are suppressed, because the scripts still receive
    // them.
    std::istringstream dnsList(env("SKL_FAKE_PPPD_DNS"));
    std::vector<std::string> dns;
    std::string server;
    for (const char* label : {"primary   DNS address ", "secondary DNS address "})
        if (dnsList >> server) {
            dns.push_back(server);
            if (!quiet) say(label + server);
        }
    // Waited for, so the traffic loop and both time limits start only after the script has
    // finished.
    runScript(arguments.ipUpScript, arguments, name, local, remote, dns);

    const auto upSince = Clock::now();
    auto lastTraffic = upSince;
    std::size_t received = 0, sent = 0;
    std::string pending;
    // Negative while the link is up; the first reason to end sets it, and the checks for the
    // limits leave a code already set alone.
    int code = -1;
    while (code < 0) {
        pollfd fds[3] = {{signalFd, POLLIN, 0}, {tun, POLLIN, 0}, {injectFd, POLLIN, 0}};
        // Woken at least every 100 ms, so the limits are checked on a silent link too. The FIFO's
        // slot is left out when there is none.
        poll(fds, injectFd >= 0 ? 3 : 2, 100);
        if (fds[0].revents) {
            signalfd_siginfo info;
            if (read(signalFd, &info, sizeof info) == sizeof info) {
                say("Terminating on signal " + std::to_string(info.ssi_signo));
                code = std::atoi(env("SKL_FAKE_PPPD_TERM_EXIT", "5").c_str());
            }
        }
        if (fds[1].revents) {
            char packet[2048];
            // What the kernel routes into the interface is read here and counts as sent; the
            // packets are dropped after counting.
            ssize_t n = read(tun, packet, sizeof packet);
            if (n > 0) {
                sent += std::size_t(n);
                lastTraffic = Clock::now();
            }
        }
        if (injectFd >= 0 && fds[2].revents) {
            char buffer[256];
            ssize_t n = read(injectFd, buffer, sizeof buffer);
            if (n > 0) pending.append(buffer, std::size_t(n));
            std::size_t end;
            // Only complete lines are acted on. If a read ends in "in 100\nin 2", 100 bytes are
            // injected and "in 2" waits in `pending` for the rest of its number.
            while ((end = pending.find('\n')) != std::string::npos) {
                std::istringstream line(pending.substr(0, end));
                pending.erase(0, end + 1);
                std::string direction;
                std::size_t bytes = 0;
                if (line >> direction >> bytes && direction == "in") {
                    received += inject(tun, bytes, local, remote);
                    lastTraffic = Clock::now();
                }
            }
        }
        const auto now = Clock::now();
        // Traffic in either direction restarts the idle time, while the connect time below runs
        // from `upSince` regardless.
        if (code < 0 && arguments.idle && now - lastTraffic >= std::chrono::seconds(arguments.idle)) {
            say("Terminating connection due to lack of activity.");
            code = 12;
        }
        if (code < 0 && arguments.maxConnect && now - upSince >= std::chrono::seconds(arguments.maxConnect)) {
            say("Connect time expired");
            code = 13;
        }
    }
    const double minutes = std::chrono::duration<double>(Clock::now() - upSince).count() / 60;
    char line[128];
    std::snprintf(line, sizeof line, "Connect time %.1f minutes.", minutes);
    say(line);
    say("Sent " + std::to_string(sent) + " bytes, received " + std::to_string(received) + " bytes.");
    // Runs while the interface still exists; closing the TUN descriptor afterwards removes it.
    runScript(arguments.ipDownScript, arguments, name, local, remote, dns);
    close(tun);
    say("Connection terminated.");
    return code;
}

}  // namespace

int run(const Arguments& arguments) {
    writeReport(arguments);
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGINT);
    sigaddset(&ends, SIGHUP);
    // Blocked before the signalfd is made, since otherwise a signal would end the process at once,
    // with no hang-up and no ip-down script. One that arrives during a pause or a script stays
    // pending until the next poll.
    sigprocmask(SIG_BLOCK, &ends, nullptr);
    const int signalFd = signalfd(-1, &ends, SFD_CLOEXEC);

    if (arguments.device.empty()) {
        say("pppd: no device given");
        return 2;
    }
    // As pppd's "lock": the line's UUCP lock is taken before the line is opened and given back
    // only after the hang-up has closed it.
    serialclock::UucpLock lock;
    if (arguments.lock && lock.Acquire(QString::fromStdString(arguments.device)) != 0) {
        const long holder = serialclock::UucpLock::Holder(QString::fromStdString(arguments.device));
        say("Device " + arguments.device.substr(arguments.device.rfind('/') + 1) + " is locked by pid " +
            std::to_string(holder));
        return 6;
    }
    const int line = openLine(arguments);
    if (line < 0) {
        say("Failed to open " + arguments.device + ": " + std::strerror(errno));
        return 7;
    }
    // From here on the line is open, and each way out of runLink leads through hangUp. `lock` is a
    // local of this function and so outlives the line.
    const int code = runLink(arguments, line, signalFd);
    hangUp(line);
    return code;
}

}  // namespace fakepppd
