#pragma once
// Picks the default connection profile that fits the SIM in the modem (its IMSI as last read,
// kept in the user repository) or the devices that are connected, and clones the default
// profile for a new SIM of the same network operator.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class VTConnProfileRecognition {
  public:
    static std::unique_ptr<VTConnProfileRecognition> profileRecognition();

    // Makes the profile of the default profile's device for the SIM the default; true when it did.
    bool recognizeProfileByCurrentIMSI();
    // 1 the default profile is the SIM's; 2 another profile is the default now (found or cloned);
    // 3 nothing fits (no SIM number, no IMSI in the profile, another operator).
    int duplicateProfileForCurrentIMSI();
    // 0 none fits; 1 the default is the one profile (or the first of one device's); 2 profiles of
    // several devices fit: the caller lets the user choose among copyRecognizedProfiles().
    int recognizeProfileByCurrentDevices();
    QStringList copyRecognizedProfiles() const { return recognizedProfiles_.value_or(QStringList()); }
    // Adds the names of the profiles of that device.
    void deviceRecognised(const QString& deviceName);

  private:
    std::optional<QStringList> recognizedProfiles_;
};
