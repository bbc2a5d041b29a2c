#include "OperatorDBWriter.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QStringList>

#include "Crypt.h"
#include "RealSQLDB.h"

namespace OperatorDBWriter {

namespace {

const char* const kSchema[] = {
    "CREATE TABLE isocountries (N7 INTEGER PRIMARY KEY, N1 TEXT, N3 TEXT, N27 TEXT, N28 TEXT)",
    "CREATE TABLE iso2mcc (N7 INTEGER, N8 INTEGER)",
    "CREATE TABLE mnc_info (N8 INTEGER PRIMARY KEY, N10 INTEGER)",
    "CREATE TABLE networks (N13 INTEGER PRIMARY KEY, N8 INTEGER, N9 INTEGER, N7 INTEGER, N14 TEXT, N26 TEXT)",
    "CREATE TABLE mvnos (N11 INTEGER PRIMARY KEY, N12 TEXT, N17 INTEGER, N8 INTEGER, N9 INTEGER, N7 INTEGER)",
    "CREATE TABLE settings (N21 INTEGER PRIMARY KEY, N13 INTEGER, N15 TEXT, N8 INTEGER, N9 INTEGER, N7 INTEGER,"
    " N22 TEXT, N23 TEXT, N2 TEXT, N20 INTEGER, N25 TEXT, N24 TEXT, N19 TEXT, N18 TEXT, N4 TEXT, N5 TEXT, N6 TEXT)",
    "CREATE TABLE magic (magicWordID INTEGER, magicWord TEXT)",
    "CREATE INDEX iso2mcc_country ON iso2mcc (N7)",
    "CREATE INDEX networks_country ON networks (N7)",
    "CREATE INDEX mvnos_parent ON mvnos (N17)",
    "CREATE INDEX settings_network ON settings (N8, N9, N7)",
};

// The marker of an enciphered file: anything but the plain file's word.
const char* const kEncipheredMarker = "enciphered";

QMap<int, int> mncLengths(const QList<OperatorData::ProviderEntry>& providers) {
    QMap<int, QPair<int, int>> votes;  // MCC -> (two-digit ids, three-digit ids)
    for (const auto& provider : providers)
        for (const auto& id : provider.networks)
            (id.mnc.size() >= 3 ? votes[id.mcc].second : votes[id.mcc].first)++;
    QMap<int, int> lengths;
    for (auto it = votes.cbegin(); it != votes.cend(); ++it)
        lengths.insert(it.key(), it.value().second >= it.value().first ? 3 : 2);
    return lengths;
}

class Rows {
public:
    explicit Rows(RealSQLDB& db) : db_(db) {}
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << "?";
        db_.executeQuery("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                         values);
    }
    QString text(const QString& plain) const { return crypt_.encrypt(plain); }
    static QString flag(bool set) { return set ? "true" : "false"; }

private:
    RealSQLDB& db_;
    const Crypt crypt_;
};

}  // namespace

Counts write(const QString& path, const QList<OperatorData::CountryEntry>& countries,
             const QList<OperatorData::ProviderEntry>& providers) {
    QFile::remove(path);
    RealSQLDB db(path, "test", {}, {});
    db.createDB();
    db.executeQuery("BEGIN");
    for (const char* statement : kSchema)
        db.executeQuery(statement);
    Rows rows(db);
    Counts counts;

    QHash<QString, const OperatorData::CountryEntry*> byCode;
    for (const auto& country : countries)
        byCode.insert(country.alpha2, &country);
    QMap<int, QList<int>> countryMccs;
    for (const auto& provider : providers) {
        const auto* country = byCode.value(provider.countryCode);
        if (!country)
            continue;
        for (const auto& id : provider.networks)
            if (!countryMccs[country->isoNumber].contains(id.mcc))
                countryMccs[country->isoNumber] << id.mcc;
    }
    for (const auto& country : countries) {
        rows.insert("isocountries", {"N7", "N1", "N3", "N27", "N28"},
                    {country.isoNumber, rows.text(country.shortName), rows.text(country.longEnglish),
                     rows.text(country.longGerman), rows.text(country.longFrench)});
        for (int mcc : countryMccs.value(country.isoNumber))
            rows.insert("iso2mcc", {"N7", "N8"}, {country.isoNumber, mcc});
        ++counts.countries;
    }
    const QMap<int, int> lengths = mncLengths(providers);
    for (auto it = lengths.cbegin(); it != lengths.cend(); ++it)
        rows.insert("mnc_info", {"N8", "N10"}, {it.key(), it.value()});

    int networkId = 0;
    int settingId = 0;
    int providerIndex = 0;
    const QString real = rows.text("real");
    for (const auto& provider : providers) {
        ++providerIndex;
        const auto* country = byCode.value(provider.countryCode);
        if (!country) {
            ++counts.skippedProviders;
            continue;
        }
        const QString group = rows.text(provider.countryCode + "-" + QString::number(providerIndex));
        for (const auto& id : provider.networks) {
            const int mnc = id.mnc.toInt();
            rows.insert("networks", {"N13", "N8", "N9", "N7", "N14", "N26"},
                        {++networkId, id.mcc, mnc, country->isoNumber, rows.text(provider.name), group});
            ++counts.networks;
            int priority = 0;
            for (const auto& apn : provider.apns) {
                rows.insert("settings",
                            {"N21", "N13", "N15", "N8", "N9", "N7", "N22", "N23", "N2", "N20", "N25", "N24", "N19",
                             "N18", "N4", "N5", "N6"},
                            {++settingId, networkId, real, id.mcc, mnc, country->isoNumber,
                             rows.text(apn.name.isEmpty() ? provider.name : apn.name), rows.text(apn.type),
                             rows.text(apn.apn), ++priority, Rows::flag(!apn.username.isEmpty()),
                             rows.text(apn.username), Rows::flag(!apn.password.isEmpty()), rows.text(apn.password),
                             rows.text(apn.dns1), rows.text(apn.dns2), rows.text({})});
                ++counts.settings;
            }
        }
    }
    rows.insert("magic", {"magicWordID", "magicWord"}, {1, kEncipheredMarker});
    db.executeQuery("COMMIT");
    db.disconnect();
    return counts;
}

}  // namespace OperatorDBWriter
