#pragma once
// The connection profile: 23 fields filled from the configurator's shared state and handed to
// the configuration tool, which stores it for the user and writes the system's dial-up
// configuration.
#include "ProfileFieldList.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class SKLProfile {
  public:
    enum class Outcome { Done, Refused, Cancelled };

    virtual ~SKLProfile() = default;

    // Builds, fills and hands over the profile; a refusal (bad access point name, missing,
    // failing or slow tool) has been shown and logged, with its reason in lastReason().
    // Cancelled: the user closed the connection-data window, nothing was handed over.
    virtual Outcome sendProfile();
    virtual QString getProtocollName() const;
    const QString& lastReason() const { return mReason; }

    // The 23 fields as the configuration tool reads them, each in its place of the hand-over's
    // field list (proxytool::joinFields frames and joins them).
    proxytool::ProfileFields serialize() const;

    QString ProfileName;
    QString ProviderName;
    QString BSDDeviceName;
    QStringList ProtocollEntries;
    QString UserName;
    QString Password;
    QString DNSAdresses;
    QString DialNumber;
    QString ReadSpeed;
    QString WriteSpeed;
    QString DeviceName;
    QString GroundInitSequence;
    QString ConnectInitSequence;
    int32_t DeviceNumber = 0;
    QString APNCommand;
    QString OperatorID;
    QString homeProviderName;
    QString homeOperatorID;
    QString RoamingSituation;
    QString pinNr;
    QString ManualSelectedNetwork;
    QString imsinumber;
    QString imeinumber;

    // The configuration tool in the bundle's own Resources folder.
    static QString toolPath();

  protected:
    // False when the user cancelled the connection-data window.
    bool loadValues();
    static QString FormatScriptSyntax(const QString& command);
    void setSelfDNSAddresses();

  private:
    // What the user reads after text 1014 when the profile is not set up.
    enum : int32_t {
        kSettingsRefused = 1031,   // the tool refused a field
        kSystemPartFailed = 1032,  // the dial-up configuration was not written
        kStoreFailed = 1033,       // the user's profile store was not written
        kToolMissing = 1034,
        kToolTooSlow = 1035,
        kToolFailed = 1036,  // ended otherwise
        kNoDeviceOrSettings = 1037,
    };
    static QString notSetUp(int32_t because);
    // Shows and logs the reason; the detail (a tool's own words) goes to the log alone.
    Outcome refuse(const QString& reason, const QString& detail = {});
    QString mReason;
};
