/*
 * Builds the sample custom-settings record and passes the two custom-row requests to an optional
 * callback, true to add the row and false to delete it; without a callback both requests do
 * nothing.
 */
#include "mdl_networkselect.h"

#include "ConfiguratorSettings.h"
#include "GlobalsAndUtils.h"

QString mdl_networkselect::generateDefaultVPN() {
    // The sample custom settings' fields; the password is a visible placeholder.
    // clang-format off
    const QStringList fields = {QStringLiteral("00001"), QStringLiteral("!! [MARK_CUSTOM_SETTING]"),
                                QStringLiteral("2"), QStringLiteral("my.APN.com"), QStringLiteral("01"),
                                QStringLiteral("my_username"), ConfiguratorSettings::CustomSettingsPlaceholderPassword(),
                                QStringLiteral("000.000.000.000"), QStringLiteral("000.000.000.000"),
                                QString(), QString(), QString(), QStringLiteral("VPNX")};
    // clang-format on
    QString record;
    // The separator follows each field, the last included, so the record ends in "VPNX;\r" with SK
    // ";" and CR "\r", and the three empty fields keep their places.
    for (const QString& field : fields) record += field + GlobalsAndUtils::SK;
    return record + GlobalsAndUtils::CR;
}

void mdl_networkselect::addCustomConfig() {
    if (customRowChange) customRowChange(true);
}

void mdl_networkselect::deleteCustomConfig() {
    if (customRowChange) customRowChange(false);
}
