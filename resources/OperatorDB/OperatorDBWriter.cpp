/*
 * Turns the country and operator lists into a finished database file. write builds under a
 * temporary name beside the target, and insertRows asks OperatorPlan::make who holds which network
 * id, creates the schema and fills the tables within one transaction. Rows forms the INSERT
 * statements and enciphers text, while insertSettings writes the APN records for networks and
 * virtual operators alike. The Counts object does double duty: its running totals are also the row
 * ids, so rows have to be written in the order of the plan.
 */
#include "OperatorDBWriter.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Crypt.h"
#include "DBException.h"
#include "OperatorPlan.h"
#include "RealSQLDB.h"

namespace OperatorDBWriter {

namespace {

// Run in this order, so tables exist before the indexes on them. No foreign keys are declared; the
// links hold because of how insertRows numbers rows: settings.N13 carries either a networks.N13 or
// an mvnos.N11, and mvnos.N17 carries a networks.N13. The settings table is one statement spread
// over two adjacent literals, so no comma may come between them.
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

// Builds parameterised inserts and holds the one cipher object used for the text columns. insert
// stores values as given, so a caller has to pass a column through text itself when it is to be
// enciphered.
class Rows {
  public:
    // Keeps a reference, so the database object must outlive this one.
    explicit Rows(RealSQLDB& db) : db_(db) {}
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) {
        QStringList marks;
        // One placeholder per column: for iso2mcc the statement reads "INSERT INTO iso2mcc (N7,
        // N8) VALUES (?, ?)". The values must come in column order and in the same number.
        for (qsizetype i = 0; i < columns.size(); ++i) marks << "?";
        db_.executeQuery("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                         values);
    }
    QString text(const QString& plain) const { return crypt_.encrypt(plain); }
    // Flags go into the table as plain words, without the cipher.
    static QString flag(bool set) { return set ? "true" : "false"; }

  private:
    RealSQLDB& db_;
    const Crypt crypt_;
};

using OperatorData::ProviderEntry;

// The settings records of one networks or mvnos row: one per APN of its operator.
void insertSettings(Rows& rows, Counts& counts, int ownerId, const QString& kind, const OperatorPlan::Network& network,
                    const ProviderEntry& provider) {
    // Starts again for every row that owns records, so an operator's APNs are numbered 1, 2, 3
    // under each of its networks.
    int priority = 0;
    for (const auto& apn : provider.apns) {
        // The MCC, MNC and country come from the network even when the owner is a virtual
        // operator; kind and owner id tell the two apart. An APN without a name of its own takes
        // the operator's name, and the two flags follow from whether a user name or password is
        // present.
        rows.insert("settings",
                    {"N21", "N13", "N15", "N8", "N9", "N7", "N22", "N23", "N2", "N20", "N25", "N24", "N19", "N18", "N4",
                     "N5", "N6"},
                    {++counts.settings, ownerId, kind, network.mcc, network.mnc, network.isoNumber,
                     rows.text(apn.name.isEmpty() ? provider.name : apn.name), rows.text(apn.type), rows.text(apn.apn),
                     ++priority, Rows::flag(!apn.username.isEmpty()), rows.text(apn.username),
                     Rows::flag(!apn.password.isEmpty()), rows.text(apn.password), rows.text(apn.dns1),
                     rows.text(apn.dns2), rows.text({})});
    }
}

void insertRows(RealSQLDB& db, const QList<OperatorData::CountryEntry>& countries,
                const QList<ProviderEntry>& providers, Counts& counts) {
    // The plan refers to operators by their index in providers, so the same unchanged list has to
    // be used for the lookups below.
    const OperatorPlan::Plan plan = OperatorPlan::make(countries, providers);
    counts.skippedProviders = plan.skippedProviders;
    for (const char* statement : kSchema) db.executeQuery(statement);
    Rows rows(db);
    // Countries without operators get a row too. isoNumber is the primary key, so it has to be
    // unique in the list.
    for (const auto& country : countries) {
        rows.insert("isocountries", {"N7", "N1", "N3", "N27", "N28"},
                    {country.isoNumber, rows.text(country.shortName), rows.text(country.longEnglish),
                     rows.text(country.longGerman), rows.text(country.longFrench)});
        ++counts.countries;
    }
    // An MCC is a key of the map and so occurs once, which the primary key of mnc_info needs. The
    // MNC length is looked up by the owning country, so MCCs of the same country get the same
    // length.
    for (auto it = plan.mccCountries.cbegin(); it != plan.mccCountries.cend(); ++it) {
        rows.insert("iso2mcc", {"N7", "N8"}, {it.value(), it.key()});
        rows.insert("mnc_info", {"N8", "N10"}, {it.key(), plan.mncLengths.value(it.value())});
    }
    const QString real = rows.text("real");
    for (const auto& network : plan.networks) {
        const ProviderEntry& provider = providers.at(network.provider);
        // Built from the operator's position, not the network's, so the first operator of the
        // list, if German, has "de-1" for all its networks.
        const QString group = rows.text(provider.countryCode + "-" + QString::number(network.provider + 1));
        rows.insert("networks", {"N13", "N8", "N9", "N7", "N14", "N26"},
                    {++counts.networks, network.mcc, network.mnc, network.isoNumber, rows.text(provider.name), group});
        insertSettings(rows, counts, counts.networks, real, network, provider);
    }
    // Virtual operators are numbered after the networks, so no record's owner id is both.
    const QString mvno = rows.text("mvno");
    for (const auto& virtualOperator : plan.mvnos) {
        const OperatorPlan::Network& network = plan.networks.at(virtualOperator.network);
        const ProviderEntry& provider = providers.at(virtualOperator.provider);
        // With 6 networks the first virtual operator gets id 7. The sum relies on the network loop
        // having finished.
        const int id = int(plan.networks.size()) + ++counts.mvnos;
        // Networks were numbered from 1 in plan order, so index + 1 is the N13 of the carrying
        // network.
        rows.insert(
            "mvnos", {"N11", "N12", "N17", "N8", "N9", "N7"},
            {id, rows.text(provider.name), virtualOperator.network + 1, network.mcc, network.mnc, network.isoNumber});
        insertSettings(rows, counts, id, mvno, network, provider);
    }
    // Stored unenciphered, unlike the names above.
    rows.insert("magic", {"magicWordID", "magicWord"}, {1, kEncipheredMarker});
}

// The rollback journal goes together with its database, as a stale one could be applied to a new
// file of the same name. Files that do not exist are no error here.
void removeDatabaseFiles(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-journal");
}

}  // namespace

Counts write(const QString& path, const QList<OperatorData::CountryEntry>& countries,
             const QList<OperatorData::ProviderEntry>& providers) {
    const QString building = path + ".building";
    // Clears what an interrupted run may have left, so the build starts without old tables.
    removeDatabaseFiles(building);
    Counts counts;
    try {
        RealSQLDB db(building, "test", {}, {});
        db.createDB();
        // One transaction for schema and rows spares a commit per insert.
        db.executeQuery("BEGIN");
        insertRows(db, countries, providers, counts);
        db.executeQuery("COMMIT");
        // The connection is closed before the file is moved to its final name.
        db.disconnect();
    } catch (...) {
        // The database object has already been destroyed by stack unwinding when this runs, so the
        // files are removed after it is gone. The exception then goes on to the caller unchanged.
        removeDatabaseFiles(building);
        throw;
    }
    // rename(2) replaces the old file in one step.
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) != 0) {
        // Saved first, because the removal below may overwrite errno.
        const int error = errno;
        removeDatabaseFiles(building);
        throw DBException("cannot be replaced: " + QString::fromLocal8Bit(std::strerror(error)), error);
    }
    return counts;
}

}  // namespace OperatorDBWriter
