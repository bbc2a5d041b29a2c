#include "mdl_networkselect.h"

#include "GlobalsAndUtils.h"

QString mdl_networkselect::generateDefaultVPN() {
    // The password field is a visible placeholder, never a real password.
    // clang-format off
    const QStringList fields = {QStringLiteral("00001"), QStringLiteral("!! [MARK_CUSTOM_SETTING]"),
                                QStringLiteral("2"), QStringLiteral("my.APN.com"), QStringLiteral("01"),
                                QStringLiteral("my_username"), QStringLiteral("my_password"),
                                QStringLiteral("000.000.000.000"), QStringLiteral("000.000.000.000"),
                                QString(), QString(), QString(), QStringLiteral("VPNX")};
    // clang-format on
    QString record;
    for (const QString& field : fields) record += field + GlobalsAndUtils::SK;
    return record + GlobalsAndUtils::CR;
}
