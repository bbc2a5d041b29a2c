#pragma once
// What the modem link's reply and time-out hooks need of the main window above it: the
// scan and the manual selection they start again, the flag that keeps the active-network
// popup's picks out while they work, and the latest run, so a hook can tell whether its
// call started a new one. The main window implements it; the modem link reaches it by
// the window's name.
#include <QString>

class KlStateControlerSerial;

class NetworkJobs {
  public:
    // The main window's jobs; nullptr while there is no such window.
    static NetworkJobs* ofMainWindow();

    // The operator scan; with askFirst only when the user chooses to try again.
    virtual void getReachableNetworks(bool askFirst) = 0;
    // The manual selection of the operator a popup row names.
    virtual void setActiveNetwork(const QString& row) = 0;
    virtual void setPopUpMenuRoamingInProgress(bool inProgress) = 0;
    // The run of the latest scan or selection; nullptr before the first.
    virtual const KlStateControlerSerial* latestRun() const = 0;

  protected:
    ~NetworkJobs() = default;
};
