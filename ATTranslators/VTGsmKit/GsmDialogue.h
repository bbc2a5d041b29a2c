#pragma once
// The AT dialogue with one device on the thread that makes it: the port named by the naming
// table, opened for this program alone, and the commands of the translator bundles. What ends a
// dialogue is thrown as a GsmFailure with the event that reports it.
#include "VTGsmKit.h"

#include "SerialClock/Serial.h"
#include "TranslatorHost.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace gsmkit {

struct GsmFailure : std::runtime_error {
    GsmFailure(VTGsmStatusEvents event, const std::string& reason) : std::runtime_error(reason), event(event) {}
    VTGsmStatusEvents event;
};

// What +COPS? names in one format.
struct CurrentOperator {
    QString name;
    int accessTechnology = -1;
};

class GsmDialogue {
  public:
    // Opens the port: 19 when another program has it, 20 when it is gone, 12 otherwise.
    explicit GsmDialogue(const QString& deviceName, qint64 replyTimeoutMs = 30000);

    // One command of a profile's list, sent as it stands; false when the modem refuses it.
    bool raw(const QString& command);
    // +CPIN?: 1 READY, 2 SIM PIN, ... (VTATPinState); 0 when the modem says ERROR (no SIM).
    int pinState();
    // +CPIN="pin"; false when the SIM refuses it.
    bool enterPin(const QString& pin);
    // +CFUN=1; a modem that knows no +CFUN is taken as on.
    void radioOn();
    void radioOff();
    // The +CREG stat.
    int registration();
    // +COPS=3,<format> then +COPS?; none when no operator is selected.
    std::optional<CurrentOperator> currentOperator(int format);
    // +CSQ as percent (rssi x 100 / 31, 99 unknown -> 0).
    int signalPercent();
    QString imsi();
    QString revision();
    QString serialNumber();
    // AT*E2GPSCTL of the Kessin commands: the GPS mode (none when the modem does not say), and
    // setting it with a fix interval; false when the modem refuses.
    std::optional<int> gpsMode();
    bool setGpsMode(int mode, int fixInterval);

  private:
    attranslators::Exchange run(VTATCommandId id, const char* name, const void* data = nullptr, int size = 0,
                                const std::string& family = std::string());
    // The reply's text record, or empty when the command failed.
    QString text(VTATCommandId id, const char* name);

    // Logs the codes of what the modem sent since the last command, when the device is watched.
    void noteUnsolicited();

    QString deviceName_;
    bool watchUnsolicited_;
    serialclock::Serial port_;
    attranslators::TranslatorHost host_;
};

}  // namespace gsmkit
