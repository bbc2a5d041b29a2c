#pragma once
// A modem port in a test: the modem simulator's pseudo-terminal (by default a plain modem that
// answers a dial with CONNECT), linked as <root>/dev/cu.<name> under the caller's SKL_ROOT, with pseudo-terminals
// allowed as modems while it lives.
#include "ModemSimulator.h"
#include "StandardFolders.h"

#include <stdlib.h>
#include <unistd.h>
#include <cstdlib>
#include <stdexcept>
#include <string>

class PtyModemNode {
  public:
    explicit PtyModemNode(std::string name, modemsim::Personality personality = {})
        : name_(std::move(name)), modem_(std::move(personality)) {
        try {
            modem_.Start();
        } catch (const std::runtime_error&) {
            return;
        }
        node_ = modem_.SlavePath();
        link_ = fnd::systemPath("/dev/cu." + name_);
        fnd::makeFolders(fnd::systemPath("/dev"));
        unlink(link_.c_str());
        if (symlink(node_.c_str(), link_.c_str()) != 0) node_.clear();
        setenv("SKL_ALLOW_PTY_MODEM", "1", 1);
    }
    ~PtyModemNode() {
        unsetenv("SKL_ALLOW_PTY_MODEM");
        if (!link_.empty()) unlink(link_.c_str());
    }
    PtyModemNode(const PtyModemNode&) = delete;
    PtyModemNode& operator=(const PtyModemNode&) = delete;

    bool isReady() const { return !node_.empty(); }
    const std::string& name() const { return name_; }  // the port name a request gives
    const std::string& node() const { return node_; }  // /dev/pts/N
    modemsim::ModemSimulator& modem() { return modem_; }

  private:
    std::string name_;
    std::string node_;
    std::string link_;
    modemsim::ModemSimulator modem_;
};
