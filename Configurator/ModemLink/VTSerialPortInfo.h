#pragma once
// One system serial port as probing sees it: the names the system gives it, the ignore
// test, the port tag and port type from the ordered tag rules, and its port list entry.
#include "SerialPortDescriptor.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class klPhone;

class VTSerialPortInfo {
  public:
    // Fills the record; true when the port is usable as a modem port.
    bool init(const rb::SerialPortDescriptor* port, int32_t index);
    // The tag rules on name and inputDriverName; false for "zz-SER" and "zz-zUNKN".
    bool setVTPortShortNameAndSetPrePhoneClass();
    // tag ";" input ";" name ";" system port number
    QString serializeBaseValues() const;
    bool isAIgnoredPort() const;
    void buildPortType();

    // The maker model some tags call for becomes the current device model. Probing calls it
    // for the chosen port only, so a second attached device cannot leave its model behind.
    void setPreferredPhoneClass() const;

    QString name;
    QString inputDriverName;
    QString outputDrivername;
    int32_t ratedSpeed = 0;
    int32_t maximumSpeed = 0;
    QString portShort;
    int32_t sysPortnumber = 0;
    QStringList ignoredPortNames;
    int32_t portType = 0;
    int32_t iHuaweiStuff = 1;

  private:
    std::function<std::shared_ptr<klPhone>()> mPreferredPhone;
};
