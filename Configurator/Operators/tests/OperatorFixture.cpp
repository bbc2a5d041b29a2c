/*
 * Builds the operator databases for the tests and puts the program's shared state into a known
 * condition. createSchema() makes the empty tables, Writer fills them inside one transaction, and
 * SampleDatabase uses both to store the same rows either plain or enciphered. openAsProgram() then
 * opens such a file through GlobalDBProperties, with a cipher that matches the one Writer used.
 * resetProgramState() belongs before and after each use, since cipher, communicator and country
 * list are static.
 */
#include "OperatorFixture.h"

#include <QDir>

#include "App.h"
#include "Crypt.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "RealSQLDB.h"
#include "differFunktions.h"

namespace fixture {

namespace {

QString columnList(const QStringList& columns) { return columns.join(", "); }

}  // namespace

// The tables are created without IF NOT EXISTS, so the path must not hold them yet; a second call
// on the same file raises a DBException.
void createSchema(const QString& path) {
    RealSQLDB db(path, "test", {}, {});
    db.createDB();
    db.executeQuery("CREATE TABLE isocountries (N7 INTEGER, N1 TEXT, N3 TEXT, N27 TEXT, N28 TEXT)");
    db.executeQuery("CREATE TABLE iso2mcc (N7 INTEGER, N8 INTEGER)");
    db.executeQuery("CREATE TABLE mnc_info (N8 INTEGER, N10 INTEGER)");
    db.executeQuery("CREATE TABLE networks (N13 INTEGER, N8 INTEGER, N9 INTEGER, N7 INTEGER, N14 TEXT, N26 TEXT)");
    db.executeQuery("CREATE TABLE mvnos (N11 INTEGER, N12 TEXT, N17 INTEGER, N8 INTEGER, N9 INTEGER, N7 INTEGER)");
    // The flags N25 and N19 are TEXT, so spellings such as "True", "1" or "yes" reach the reading
    // code as they were written.
    db.executeQuery(
        "CREATE TABLE settings (N21 INTEGER, N13 INTEGER, N15 TEXT, N8 INTEGER, N9 INTEGER, N7 INTEGER,"
        " N22 TEXT, N23 TEXT, N2 TEXT, N20 INTEGER, N25 TEXT, N24 TEXT, N19 TEXT, N18 TEXT, N4 TEXT,"
        " N5 TEXT, N6 TEXT)");
    // magicWordID has no unique constraint, which lets a test store two rows with number 1 and
    // check which one decides.
    db.executeQuery("CREATE TABLE magic (magicWordID INTEGER, magicWord TEXT)");
}

Writer::Writer(const QString& path, bool enciphered)
    : mDb(std::make_unique<RealSQLDB>(path, "test", QString(), QString())), mEnciphered(enciphered) {
    // Also works on a file that already has the schema: its tables stay, and the connection can
    // write. The transaction begun next stays open for the writer's whole life.
    mDb->createDB();
    mDb->executeQuery("BEGIN");
}

// Runs on an early exit from the block as well, so rows written up to then are committed and not
// rolled back.
Writer::~Writer() { mDb->executeQuery("COMMIT"); }

// Values belong to columns by position, so there must be at least one value for each column.
// textColumns goes by name and matters only for an enciphered file.
void Writer::row(const QString& table, const QStringList& columns, const QVariantList& values,
                 const QStringList& textColumns) {
    // The keyless cipher, the same kind that openAsProgram() installs; with a different key the
    // stored texts could not be read back.
    static const Crypt crypt;
    QVariantList stored;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant& value = values.at(i);
        // NULL has to stay NULL, because enciphering it would store a text. In an enciphered file
        // "gprs" in N23 becomes "ZavrYWEH2oUBH94sPJHiQQ==", while 262 in N8 stays a number.
        const bool cipher = mEnciphered && textColumns.contains(columns.at(i)) && !value.isNull();
        stored << (cipher ? QVariant(crypt.encrypt(value.toString())) : value);
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << "?";
    // SQL cannot bind table and column names, so they are joined into the statement. The values
    // are bound, so the apostrophe in "République fédérale d'Allemagne" needs no escaping. Three
    // columns give "(?, ?, ?)".
    mDb->executeQuery("INSERT INTO " + table + " (" + columnList(columns) + ") VALUES (" + marks.join(", ") + ")",
                      stored);
}

// path is built from dir, which works because the struct declares dir first. The writer below is
// local, so its rows are committed by the time the constructor returns.
SampleDatabase::SampleDatabase(bool enciphered) : path(QDir(dir.path()).filePath("sklDB.db")) {
    createSchema(path);
    Writer w(path, enciphered);
    const QStringList countryColumns{"N7", "N1", "N3", "N27", "N28"};
    const QStringList countryTexts{"N1", "N3", "N27", "N28"};
    w.row("isocountries", countryColumns,
          {276, "Germany", "Federal Republic of Germany", "Bundesrepublik Deutschland",
           "République fédérale d'Allemagne"},
          countryTexts);
    w.row("isocountries", countryColumns,
          {250, "France", "French Republic", "Französische Republik", "République française"}, countryTexts);
    w.row("isocountries", countryColumns,
          {840, "United States", "United States of America", "Vereinigte Staaten", "États-Unis"}, countryTexts);
    w.row("isocountries", countryColumns, {316, "Guam", "Guam", "Guam", "Guam"}, countryTexts);
    w.row("isocountries", countryColumns, {999, "Nowhere", "Nowhere", "Nirgendwo", "Nulle part"}, countryTexts);
    // MCC 310 leads to both 840 and 316, so a search by MCC alone can find two countries, and 840
    // has two MCCs.
    for (const auto& [iso, mcc] : {std::pair{276, 262}, {250, 208}, {840, 310}, {840, 311}, {316, 310}, {999, 999}})
        w.row("iso2mcc", {"N7", "N8"}, {iso, mcc}, {});
    // The length sets how far an MNC is filled with zeros: MNC 1 gives 26201 under length 2 and
    // 310001 under length 3.
    for (const auto& [mcc, length] : {std::pair{262, 2}, {208, 2}, {310, 3}, {311, 3}})
        w.row("mnc_info", {"N8", "N10"}, {mcc, length}, {});

    const QStringList networkColumns{"N13", "N8", "N9", "N7", "N14", "N26"};
    const QStringList networkTexts{"N14", "N26"};
    w.row("networks", networkColumns, {1, 262, 1, 276, "Telekom", "g1"}, networkTexts);
    w.row("networks", networkColumns, {2, 262, 2, 276, "Vodafone", ""}, networkTexts);
    w.row("networks", networkColumns, {3, 262, 3, 276, "o2", "G3"}, networkTexts);
    w.row("networks", networkColumns, {4, 262, 7, 276, "o2", "g3"}, networkTexts);
    w.row("networks", networkColumns, {5, 310, 1, 840, "Alpha Wireless", ""}, networkTexts);
    w.row("networks", networkColumns, {6, 310, 410, 840, "beta mobile", ""}, networkTexts);
    w.row("networks", networkColumns, {7, 310, 32, 316, "Island Tel", ""}, networkTexts);
    // MCC 262 would suggest Germany, but the row's own N7 is 555, which isocountries does not
    // have. It shows that the country is taken from N7.
    w.row("networks", networkColumns, {8, 262, 9, 555, "Lost Net", ""}, networkTexts);

    const QStringList mvnoColumns{"N11", "N12", "N17", "N8", "N9", "N7"};
    w.row("mvnos", mvnoColumns, {1, "Discount Mobile", 2, 0, 0, 0}, {"N12"});
    // N17 holds the N13 of the carrying network: 4 leads to the second network of the group, 2 in
    // the row above to network 2, and 99 below to no row.
    w.row("mvnos", mvnoColumns, {2, "Budget Talk", 4, 262, 7, 276}, {"N12"});
    w.row("mvnos", mvnoColumns, {3, "Orphan", 99, 262, 9, 276}, {"N12"});

    const QStringList settingColumns{"N21", "N13", "N15", "N8",  "N9",  "N7", "N22", "N23", "N2",
                                     "N20", "N25", "N24", "N19", "N18", "N4", "N5",  "N6"};
    // N15 and N23 are enciphered too, so SQL that compares them has to use the enciphered word.
    // The flags N25 and N19 are not listed and stay readable in both kinds of file.
    const QStringList settingTexts{"N15", "N22", "N23", "N2", "N24", "N18", "N4", "N5", "N6"};
    const QVariant null;
    const auto setting = [&](const QVariantList& values) { w.row("settings", settingColumns, values, settingTexts); };
    setting({101, 1, "real", 262, 1, 276, "Internet", "gprs", "internet.t-d1.de", 2, "True", "t-mobile", "true", "tm#1",
             "193.254.160.1", "193.254.160.130", ""});
    // Records 102 and 103 share priority 1 in N20 and 101 has 2, so the expected order is 102,
    // 103, 101.
    setting(
        {102, 1, "real", 262, 1, 276, "Business", "gprs", "business.t-d1.de", 1, "1", "biz", "yes", "x", "", "", ""});
    setting(
        {103, 1, "real", 262, 1, 276, "Business 2", "gprs", "business2.t-d1.de", 1, null, "", null, "", "", "", ""});
    setting({104, 1, "real", 262, 1, 276, "Dial-in", "csd", "+491712524120", 0, "", "", "", "", "", "", ""});
    setting({105, 1, "real", 262, 1, 276, "WAP", "wap", "wap.t-d1.de", 3, "", "", "", "", "", "", ""});
    setting({106, 1, "real", 262, 1, 276, "MMS", "mms", "mms.t-d1.de", 4, "", "", "", "", "", "", ""});
    setting({107, 1, "real", 262, 1, 276, "EDGE", "edge", "edge.t-d1.de", 5, "", "", "", "", "", "", ""});
    setting(
        {108, 1, "real", 262, 1, 276, "UMTS", "umts", "umts.t-d1.de", 6, "TRUE", "u", "", "", "", "", "AT+CGQREQ=1"});
    setting({109, 1, "real", 262, 1, 276, "Satellite", "satellite", "sat.t-d1.de", 0, "", "", "", "", "", "", ""});
    // N13 is 1 as in the records above, but here it means virtual operator 1. Only N15 and the
    // network in N8 and N9 tell the two owners apart.
    setting({201, 1, "mvno", 262, 2, 276, "Discount", "gprs", "discount.apn", 1, "", "", "", "", "", "", ""});
    setting({202, 2, "real", 262, 2, 276, "Vodafone Web", "gprs", "web.vodafone.de", 1, "", "", "", "", "", "", ""});
    // Lies on network 262/2 but belongs to owner 77, so a query that looked at the network alone
    // would return it wrongly.
    setting({203, 77, "real", 262, 2, 276, "Stranger", "gprs", "stranger.apn", 0, "", "", "", "", "", "", ""});
    setting({301, 5, "real", 310, 1, 840, "Alpha", "gprs", "alpha.net", 1, "", "", "", "", "", "", ""});

    // The marker has to agree with the flag given to the writer, since the communicator decides by
    // this word whether to decipher.
    w.row("magic", {"magicWordID", "magicWord"}, {1, enciphered ? "Veiled" : "abrakadabra"}, {});
}

std::shared_ptr<DBCommunicator> openAsProgram(const QString& folder) {
    // Set before opening, because an enciphered file is refused without it; for a plain file it
    // makes no difference.
    GlobalDBProperties::cryptObj = std::make_shared<Crypt>();
    // The opening reports failure as a text and leaves the communicator null. Throwing here stops
    // the test at once instead of at its first query.
    if (auto error = GlobalDBProperties::openOperatorDatabase(folder)) throw DBException(*error);
    return GlobalDBProperties::dbComm;
}

void resetProgramState() {
    GlobalDBProperties::reset();
    GlobalsAndUtils::reset();
    App::reset();
    // Fixed separators for the expected texts, such as "Germany o2 * [ID: 26207]". They are set
    // after the resets so that those cannot overwrite them.
    GlobalsAndUtils::PKT = " * ";
    GlobalsAndUtils::KL = "[";
    GlobalsAndUtils::KR = "]";
    GlobalsAndUtils::SK = ";";
}

}  // namespace fixture
