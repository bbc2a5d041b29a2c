#pragma once
// The modem simulator as a user's card: its pseudo-terminal linked as <root>/dev/cu.<name> in a
// test's system root, as the suite's udev rule links a real card's port; and the user's profile of it.
#include "ModemSimulator.h"
#include "Personality.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class VTSKLProfile;

class LinkedModem {
  public:
    static inline const QString kDevice = QStringLiteral("HUAWEIMobile-Modem");

    LinkedModem() = default;
    ~LinkedModem();  // stops the simulator
    LinkedModem(const LinkedModem&) = delete;
    LinkedModem& operator=(const LinkedModem&) = delete;

    // Starts the simulator with a shipped personality, its unsolicited lines left out, then
    // adapted; lays the root's "dev" and "run/lock" folders. False when the port could not be linked.
    bool start(const QString& systemRoot, const std::function<void(modemsim::Personality&)>& adapt = {},
               const std::string& personality = "huawei");
    void stop();
    bool isRunning() const { return mSimulator != nullptr; }
    modemsim::ModemSimulator& simulator() { return *mSimulator; }

  private:
    std::unique_ptr<modemsim::ModemSimulator> mSimulator;
};

// Stores the user's default profile "Huawei E220 vodafone" on the card's port: the card's PIN and
// IMSI, its init strings and the APN set up with AT+CGDCONT, changed by `adapt` before it is stored.
void storeCardProfile(const std::function<void(VTSKLProfile&)>& adapt = {});
