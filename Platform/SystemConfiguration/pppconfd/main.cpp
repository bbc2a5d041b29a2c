// skl-pppconfd: the PPP controller at <root>/run/pppconfd. pppd comes from SKL_PPPD.
#include "PppController.h"
#include "ProgramGuard.h"

#include <csignal>
#include <cstdio>

namespace {
// A signal handler gets no context of its own, so the loop is reached through this pointer, which
// is null while no loop is there to stop.
fnd::RunLoop* running = nullptr;
void onSignal(int) {
    if (running) running->stop();
}
}  // namespace

static int programMain(int, char**) {
    // Writing to a client that has hung up then fails with EPIPE instead of ending the controller.
    std::signal(SIGPIPE, SIG_IGN);
    fnd::RunLoop& loop = fnd::RunLoop::current();
    sc::PppController controller(loop, sc::PppdSettings::fromEnvironment());
    std::string error;
    if (!controller.listen(&error)) {
        std::fprintf(stderr, "pppconfd: %s\n", error.c_str());
        return 1;
    }
    // Set before the handlers are installed, so that the first signal already finds the loop.
    running = &loop;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::fprintf(stderr, "pppconfd: ready\n");
    loop.run();
    running = nullptr;
    return 0;
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
