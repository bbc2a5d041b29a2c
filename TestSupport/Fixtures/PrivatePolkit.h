#pragma once
// For root tests: the installed suite and a real polkit in a private mount namespace of the test
// process. scripts/install.sh installs into a staging root that is laid over /usr; /etc and /var
// take writes in a layer of their own, /run and /dev are fresh; a system bus of its own listens
// on the standard socket (pkexec is setuid and reads no bus address from its environment) and
// starts polkitd, which answers with one rule that grants one account one action. What the test runs next,
// also as another user, sees that system; nothing reaches the machine's own files.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

class PrivatePolkit {
  public:
    PrivatePolkit() = default;
    PrivatePolkit(const PrivatePolkit&) = delete;
    PrivatePolkit& operator=(const PrivatePolkit&) = delete;
    ~PrivatePolkit();

    // Installs and starts it all; false with `error` said when a step failed.
    bool start(const std::string& account, const std::string& actionId, std::string* error);
    // A pseudo-terminal behind /dev/cu.<portName> in the private /dev, as the naming table's udev
    // link gives a plugged-in card, and the machine's setting that takes it for a modem.
    bool linkSerialPort(const std::string& portName, std::string* error);
    // What a machine that the road takes on the simulated card holds besides, after start(): the
    // folders that the suite's tmpfiles entry makes at boot, a console that is a file, and the
    // machine's setting, read by every session (pkexec's too), that takes a pseudo-terminal for a
    // modem.
    bool prepareRoad(std::string* error);
    // The files written below `folder` (/etc, /var) since the start, as paths of that system.
    QStringList writtenBelow(const QString& folder) const;

  private:
    bool mountScratch(std::string* error);
    bool install(std::string* error);
    bool layOver(std::string* error);
    bool freshDev(std::string* error);
    // Notes a folder of the machine that a mount now covers.
    bool covered(const QString& folder, bool mounted);
    bool startBusAndPolkit(const std::string& account, const std::string& actionId, std::string* error);
    // The machine's setting, read by every session (pkexec's too), that takes a pseudo-terminal
    // for a modem.
    bool allowPseudoTerminalModems(std::string* error);

    QTemporaryDir scratch_;
    bool scratchMounted_ = false;
    QStringList covered_;
    QProcess bus_;
    int portMaster_ = -1;  // the master side of the card's line
};
