#pragma once
// Makes sure the network-manager daemon runs, starting it with administrator rights when it does
// not, and checks and repairs the permissions of the suite's shared folder and of the user's store
// folder. Authorization failures raise fnd::VTException.
#include <QString>

#include <memory>
#include <string>

class VTNetMgrStarter {
  public:
    static std::unique_ptr<VTNetMgrStarter> defaultStarter();

    // Settings: the daemon's systemd unit, its start-up item (SKL_STARTUP_ITEM) and the shared folder.
    static std::string unitPath();
    static std::string startupItemPath();
    static std::string sharedFolder();

    // A "vtnetmgrd" process exists or the daemon's socket answers.
    bool isValid() const;
    bool start();
    [[noreturn]] void stop();
    void authorization();
    bool copyAuthorization() const;

    bool checkPermissions() const;
    bool repairPermissions();
    bool checkPermissionsForUser() const;
    bool repairPermissionsForUser();

  private:
    bool authorized_ = false;
};
