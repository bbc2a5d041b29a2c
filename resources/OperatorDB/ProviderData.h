#pragma once
// The public data the operator database is built from: the ISO 3166 country list with
// its translations, and the operators with their network ids and APNs.
#include <QList>
#include <QString>

namespace OperatorData {

struct CountryEntry {
    int isoNumber = 0;
    QString alpha2;  // lower case, as the operator list names countries
    QString shortName;
    QString longEnglish;
    QString longGerman;
    QString longFrench;
};

struct NetworkId {
    int mcc = 0;
    QString mnc;  // as written, leading zeros included

    bool operator==(const NetworkId&) const = default;
};

struct ApnEntry {
    QString apn;
    QString name;
    QString type;  // "gprs", "wap" or "mms"
    QString username;
    QString password;
    QString dns1;
    QString dns2;
};

struct ProviderEntry {
    QString countryCode;
    QString name;
    bool primary = false;       // the list marks it as the network's own operator
    QList<NetworkId> networks;  // each once
    QList<ApnEntry> apns;
};

// Countries of the ISO list, the long names translated with the catalogues of the locale
// folder ("<locale>/de/LC_MESSAGES/iso_3166-1.mo"); throws std::runtime_error when the
// list cannot be read.
QList<CountryEntry> readCountries(const QString& isoJsonPath, const QString& localeFolder);

// The GSM operators of the provider list, in file order. APN values outside the APN
// character set (letters, digits, "." and "-") and network ids that are not a three-digit
// MCC with a two- or three-digit MNC are data errors and left out; an id listed twice by
// one operator counts once.
QList<ProviderEntry> readProviders(const QString& providersXmlPath);

}  // namespace OperatorData
