#pragma once
// A pseudo-terminal that stands for a modem port in a test: linked as <root>/dev/cu.<name>
// under the caller's SKL_ROOT, with pseudo-terminals allowed as modems while it lives.
#include "StandardFolders.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

class PtyModemNode {
  public:
    explicit PtyModemNode(std::string name) : name_(std::move(name)) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        node_ = ptsname(master_);
        link_ = fnd::systemPath("/dev/cu." + name_);
        fnd::makeFolders(fnd::systemPath("/dev"));
        unlink(link_.c_str());
        if (symlink(node_.c_str(), link_.c_str()) != 0) node_.clear();
        setenv("SKL_ALLOW_PTY_MODEM", "1", 1);
    }
    ~PtyModemNode() {
        unsetenv("SKL_ALLOW_PTY_MODEM");
        if (!link_.empty()) unlink(link_.c_str());
        if (master_ >= 0) close(master_);
    }
    PtyModemNode(const PtyModemNode&) = delete;
    PtyModemNode& operator=(const PtyModemNode&) = delete;

    bool isReady() const { return !node_.empty(); }
    const std::string& name() const { return name_; }  // the port name a request gives
    const std::string& node() const { return node_; }  // /dev/pts/N

  private:
    std::string name_;
    std::string node_;
    std::string link_;
    int master_ = -1;
};
