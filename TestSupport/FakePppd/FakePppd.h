#pragma once
// A stand-in for pppd on machines without kernel PPP: it takes pppd's arguments, opens the serial
// line and dials through its connect program there (going on only when that succeeds), raises a
// point-to-point TUN interface named like pppd's ("pppN") with the addresses it is given,
// prints the lines pppd prints, runs its ip-up and ip-down scripts as pppd does, passes traffic a test injects,
// exits with pppd's exit codes on SIGTERM, on its idle and connect-time limits and on a failed
// dial, and hangs the line up as it ends. With "lock" it holds the line's UUCP lock from before it
// opens the line until it has closed it, and a line another living process has locked ends it
// with pppd's code 6.
//
// Settings (environment):
//   SKL_FAKE_PPPD_LOCAL / _REMOTE   addresses of the link (10.64.64.1 / 10.64.64.2)
//   SKL_FAKE_PPPD_DNS               name servers the peer hands out, blank-separated
//   SKL_FAKE_PPPD_INJECT            a FIFO; a line "in N" sends N bytes towards the local side
//   SKL_FAKE_PPPD_EXIT_EARLY        exit with this code before the link comes up
//   SKL_FAKE_PPPD_TERM_EXIT         exit code after SIGTERM (5)
//   SKL_FAKE_PPPD_REPORT            file that receives the arguments and what the options file held
//   SKL_FAKE_PPPD_STEP_MS           pause between the negotiation lines (60)
//   SKL_FAKE_PPPD_QUIET_IP          leave out the address and name-server lines (only the scripts tell)
#include <string>
#include <vector>

namespace fakepppd {

struct Arguments {
    std::string device;
    unsigned speed = 0;
    std::string optionsFile;
    std::string connect;
    bool crtscts = false;
    bool lock = false;
    unsigned idle = 0;
    unsigned maxConnect = 0;
    std::string ipparam;
    std::string ipUpScript;
    std::string ipDownScript;
    std::vector<std::string> scriptVariables;  // NAME=VALUE from "set"
    std::vector<std::string> all;
};

Arguments parseArguments(int argc, char** argv);
int run(const Arguments& arguments);

}  // namespace fakepppd
