#pragma once
// The user-entered access settings.
#include "BearerConfigs.h"

class ConfigCustomSettings : public PacketBearerConfig {
  public:
    // The placeholder settings shown before the user has entered any.
    ConfigCustomSettings();
    ConfigCustomSettings(const QString& apn, bool useUsername, const QString& username, bool usePassword,
                         const QString& password, bool dnsAuto, const QString& dns1, const QString& dns2);

    // The legacy text form: thirteen fields, each followed by ";", then a carriage return.
    QString getOldVPNString() const;
    // The legacy text form scrambled, as the settings file keeps it.
    QString getOldVPNInfo() const;

    static inline const QString kSampleAPN = QStringLiteral("my.APN.com");
    // True when the text can stand in a field of the legacy form: it has no ";" and no
    // control character (CR, LF, ...), which would split or garble the field when the form
    // is read back.
    static bool isStorableField(const QString& value);
};
