/*
 * Builds the record of the user-entered settings and writes it in the legacy text form, plain or
 * scrambled. The record gets the type "custom", the id -1 and the priority 0.
 */
#include "ConfigCustomSettings.h"

#include <algorithm>

#include <QStringList>

#include "GSMNetworks.h"
#include "GlobalsAndUtils.h"

ConfigCustomSettings::ConfigCustomSettings()
    : ConfigCustomSettings(kSampleAPN, true, "my_username", true, "zu_kifbartl", true, "000.000.000.000",
                           "000.000.000.000") {}

ConfigCustomSettings::ConfigCustomSettings(const QString& apn, bool useUsername, const QString& username,
                                           bool usePassword, const QString& password, bool dnsAuto, const QString& dns1,
                                           const QString& dns2)
    : PacketBearerConfig("custom", -1, GlobalsAndUtils::texte(358), useUsername, username, usePassword, password, 0) {
    // The parameters hide the setters of the same names, so this-> is needed.
    this->apn(apn);
    this->dnsAuto(dnsAuto);
    this->dns1(dns1);
    this->dns2(dns2);
}

// Values go in unescaped; isStorableField tells whether one fits. The username, password and DNS
// flags have no field in this form.
QString ConfigCustomSettings::getOldVPNString() const {
    const QStringList fields{
        "00001", "!! [MARK_CUSTOM_SETTING]", "2", apn(), "01", username(), password(), dns1(), dns2(), {}, {}, {},
        "VPNX"};
    QString text;
    // Empty fields still get their separator, which keeps the later ones in position.
    for (const QString& field : fields) text += field + GlobalsAndUtils::SK;
    return text + QChar(13);
}

QString ConfigCustomSettings::getOldVPNInfo() const { return GSMNetworks::F_CVPN(getOldVPNString()); }

bool ConfigCustomSettings::isStorableField(const QString& value) {
    // An empty text passes.
    return std::none_of(value.cbegin(), value.cend(),
                        [](QChar c) { return c == u';' || c.category() == QChar::Other_Control; });
}
