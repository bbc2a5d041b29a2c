/*
 * Turns the raw texts of the branding store into localised texts, picture paths, numbers, switches
 * and lists. The accessors ask getValue at each call and keep no result, so readDistributorInfos
 * has to run before they have anything to return. The language index and the Specific folder come
 * from the shared program state, which must be filled before this object is built.
 */
#include "DistributorStorage.h"

#include "ConfiguratorSettings.h"
#include "GlobalsAndUtils.h"
#include "Text.h"

DistributorStorage::DistributorStorage()
    : Preferences(QStringLiteral("VTTSLDistributor.res"), GlobalsAndUtils::Ordner_Specific) {
    bcrypt = true;
    strKey = ConfiguratorSettings::BrandingKey();
}

void DistributorStorage::readDistributorInfos() { read(); }

bool DistributorStorage::hasDistributor() const { return !getValue(QStringLiteral("Distri_Name")).isEmpty(); }

// A language without a field of its own gives an empty variant, so the caller then gets the whole
// text, semicolons included.
QString DistributorStorage::multiLanguageText(const QString& key) const {
    const QString value = rb::ReplaceAll(getValue(key), QStringLiteral("<p>"), QStringLiteral("\r"));
    const QString variant = rb::NthField(value, QStringLiteral(";"), GlobalsAndUtils::Sprache);
    return variant.isEmpty() ? value : variant;
}

QString DistributorStorage::picturePath(const QString& key) const {
    const QString name = getValue(key);
    // Only a name inside the Specific folder: no separator of either path form, no
    // "." or "..", no control characters.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return QString();
    for (QChar c : name)
        if (c == QLatin1Char(':') || c == QLatin1Char('/') || c.unicode() < 32) return QString();
    // Plain joining is enough because Ordner_Specific already ends in ":".
    return GlobalsAndUtils::Ordner_Specific + name;
}

int32_t DistributorStorage::number(const QString& key) const { return rb::ValInt(getValue(key)); }

bool DistributorStorage::onOff(const QString& key) const { return number(key) != 0; }

bool DistributorStorage::flag(const QString& key) const { return rb::SameText(getValue(key), QStringLiteral("true")); }

QStringList DistributorStorage::supportCountries() const {
    QStringList rows;
    // The stored number is the last index, not a count: 3 reads rows 0 to 3, and 0 or a negative
    // number still reads row 0.
    const int32_t last = qBound(0, number(QStringLiteral("Distri_SupportCountryCount")), kMaxRows - 1);
    for (int32_t n = 0; n <= last; ++n) rows.append(getValue(QStringLiteral("Distri_SupportCountry%1").arg(n)));
    return rows;
}

QStringList DistributorStorage::networkPreferences() const {
    QStringList entries;
    // Here the number is a true count: 3 reads entries 0 to 2, and 0 gives an empty list.
    const int32_t count = qBound(0, number(QStringLiteral("Distri_NetworkPreferencesCount")), kMaxRows);
    for (int32_t n = 0; n < count; ++n) entries.append(getValue(QStringLiteral("Distri_NetworkPreferences%1").arg(n)));
    return entries;
}
