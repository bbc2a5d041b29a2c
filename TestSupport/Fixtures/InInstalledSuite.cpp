// skl-in-installed-suite <account> <program> [argument...]
// Runs the program as root where the suite is installed, as the root tests see it (PrivatePolkit):
// the staged suite laid over the system in a mount namespace of its own, a real polkit that grants
// the account the configuration tool's action, and the machine prepared for the road on the
// simulated card. The demo goes the road there.
#include "PrivatePolkit.h"

#include <QProcess>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: skl-in-installed-suite <account> <program> [argument...]\n");
        return 2;
    }
    PrivatePolkit polkit;
    std::string error;
    if (!polkit.start(argv[1], "veltrane.skerrylink.configproxytool", &error) || !polkit.prepareRoad(&error)) {
        std::fprintf(stderr, "skl-in-installed-suite: %s\n", error.c_str());
        return 1;
    }
    QStringList arguments;
    for (int i = 3; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setInputChannelMode(QProcess::ForwardedInputChannel);
    program.start(QString::fromLocal8Bit(argv[2]), arguments);
    if (!program.waitForFinished(-1)) {
        std::fprintf(stderr, "skl-in-installed-suite: %s did not run\n", argv[2]);
        return 1;
    }
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 1;
}
