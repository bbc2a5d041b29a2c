#pragma once
// The configurator's modem port: the framework's serial port with the routing of received
// data between the legacy command engine and the AT step state machine.
#include "ActionObject.h"
#include "KlActionTimer.h"
#include "Serial.h"
#include "StopAbleObject.h"
#include "klStopTimer.h"

#include <QString>
#include <memory>

class klStatedSerial : public rb::Serial, public ActionObject, public StopAbleObject {
    Q_OBJECT
  public:
    explicit klStatedSerial(QObject* parent = nullptr);
    ~klStatedSerial() override;

    // The constructor's body, run again by the main window before each operator scan or
    // selection: while the main window is visible the state machine takes the data.
    void klStatedSerialInit();

    // Writes the text unchanged.
    void write(const QString& text);
    // Everything received and not yet read, taken byte for byte (no encoding).
    QString ReadAll();

    void stopNow() override;
    void action() override;

    // The framework's data-available event: runs the receive handler unless it is busy.
    void Event_DataAvailable();
    // The receive handler: the legacy reception, or nothing while the state machine owns
    // the data.
    void exDataAvaible();

    std::unique_ptr<KlActionTimer> mActionTimer;
    std::unique_ptr<klStopTimer> mStopTimer;
    bool mControlerActive = false;
    bool bLock = false;
};
