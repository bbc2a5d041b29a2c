// skl-modemsim: a simulated modem on a pseudo-terminal. Prints the slave path, then serves
// until interrupted (SIGINT or SIGTERM).
#include "ModemSimulator.h"
#include "Personality.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: skl-modemsim --personality NAME|FILE [--log FILE] [--peer \"PROGRAM ARGS\"]\n"
                 "  NAME is one of the shipped personalities (generic, huawei, sierra, novatel, zte,\n"
                 "  kessin-cind, ostran, pin-echo, huawei-card, huawei-unknown-network, novatel-o2,\n"
                 "  roamcrest-roaming, roamcrest-noservice); FILE a personality file of your own.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string personality, log, peer;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so an option that comes last is refused here, which also
        // keeps argv[++i] below argc. With `--log` as the sole argument, i + 1 is 2, equal to
        // argc, and the usage text is printed.
        if (i + 1 >= argc) return Usage();
        if (arg == "--personality")
            personality = argv[++i];
        else if (arg == "--log")
            log = argv[++i];
        else if (arg == "--peer")
            peer = argv[++i];
        else
            return Usage();
    }
    if (personality.empty()) return Usage();

    // Signals are taken by sigwait below; the serving thread inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This has to come before Start(), because a thread copies the signal mask when it is created.
    // Blocking later would leave the serving thread open to SIGTERM's default action, which ends
    // the process without Stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        auto p = modemsim::Personality::Load(modemsim::Personality::Find(personality));
        if (!peer.empty()) {
            // A --peer value replaces the personality's peer as a whole. It is split at whitespace
            // and quotes have no meaning, so an argument cannot contain a space.
            p.peer.clear();
            std::istringstream words(peer);
            for (std::string w; words >> w;) p.peer.push_back(w);
        }
        modemsim::ModemSimulator simulator(std::move(p), log);
        simulator.Start();
        std::printf("%s\n", simulator.SlavePath().c_str());
        // On a pipe stdout is fully buffered, so without the flush a parent program would wait for
        // the path until exit.
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        simulator.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skl-modemsim: %s\n", e.what());
        return 1;
    }
    return 0;
}
