// The device database lookup and the BandLuxe and Alcatel procedures on a temporary
// "mtdb.rsd".
#include "CatalogueFixture.h"
#include "DeviceDatabaseLogin.h"
#include "ProbeModemCatalogue.h"
#include "SQLiteDatabase.h"

#include <QVariantList>

namespace {

using namespace cataloguetest;

using Outcome = ProbeModem::CatalogueOutcome;
namespace G = GlobalsAndUtils;

// Kept at namespace scope because a Qt message handler is a plain function pointer and can carry
// no state of its own. It has to be cleared before each case, or the lines of the case before
// would count again.
QStringList gWarnings;
void collectWarnings(QtMsgType, const QMessageLogContext&, const QString& text) { gWarnings << text; }

class DeviceDatabaseTest : public CatalogueFixture {
  protected:
    QString file() const { return specific() + QStringLiteral("/mtdb.rsd"); }

    // Rows are stored in the order of the vector, on which the first-match cases depend. The
    // ASSERT macros return from the enclosing function, so this must be void, and a failure here
    // ends only the helper: the calling test runs on with whatever has been written.
    void createDatabase(const QString& schema, const std::vector<QVariantList>& rows) {
        rb::SQLiteDatabase db;
        db.DatabaseFile = rb::FolderItem::FromPOSIX(file());
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute(schema);
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        for (const QVariantList& row : rows) {
            db.SQLExecute(QStringLiteral("INSERT INTO Part_devices (brand, Recognition, Modemname, GSM_Typ, Baudrate, "
                                         "CPIN, Cimi, COPS, DeviceID, MaxSpeed) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                          row);
            ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        }
    }
    void createDatabase(const std::vector<QVariantList>& rows) {
        createDatabase(QStringLiteral("CREATE TABLE Part_devices (brand TEXT, Recognition TEXT, Modemname TEXT, "
                                      "GSM_Typ TEXT, Baudrate INTEGER, CPIN BOOLEAN, Cimi TEXT, COPS BOOLEAN, "
                                      "DeviceID INTEGER, MaxSpeed INTEGER, Notes TEXT)"),
                       rows);
    }
    // The values are bound by position, so their order must follow the column list of the INSERT
    // above. GSM_Typ has the same text in each row, which is why fromRow can expect it as a
    // constant.
    static QVariantList row(const char* brand, const char* recognition, const char* name, int baud, bool cpin,
                            const char* cimi, bool cops, int id, int speed) {
        // clang-format off
        return {QString::fromUtf8(brand), QString::fromUtf8(recognition), QString::fromUtf8(name),
                QStringLiteral("GPRS&EDGE&UMTS&HSDPA"), baud, cpin, QString::fromUtf8(cimi), cops, id, speed};
        // clang-format on
    }
};

// What both makers write before the lookup.
// clang-format off
const Expected kPacketData{
    {"ModemInitString", "E1V1&C1&D2"}, {"ModemTyp", "8"},          {"MGF", "0"},
    {"Modem_found", "1"},              {"GDCONT_CID", "3"},        {"GDIAL", "*99***3#"},
    {"GDCONT_PDP_Type", "IP"},         {"GDCONT_PDP_ADDR", "\"\""}, {"GDCONT_D_COMP", "0"},
    {"GDCONT_H_COMP", "0"},            {"GQMIN", "3,4,5,9,19"},    {"GQREQ", "3,4,5,9,19"},
    {"CSQ", "true"},                   {"XOn", "true"},            {"CTS", "true"},
    {"DTR", "true"},                   {"Force_OPS_Num", "true"}};
const Expected kBandLuxeDefaults = join(
    kPacketData, Expected{{"index_list", "0;4;10;17;18;19;20;"}, {"Roaming", "true"},
                                            {"mModemID", "1503"}});
const Expected kAlcatelDefaults =
    join(kPacketData, Expected{{"index_list", "0;10;17"}});
// clang-format on

// The values a row of the database gives the set and the device model. A null speed or
// line speed: the row gives none, and the set keeps its own.
// clang-format off
Expected fromRow(const char* name, const char* baud, const char* cpin, const char* cimi,
                                   const char* cops, const char* deviceId, const char* speed) {
    // Name, bearers, line speed, CPIN and COPS are each expected twice, once in the probe's set
    // and once in the device model, so a lookup that fills just one of the two fails.
    return join(Expected{
        {"Modem_Name", name}, {"mModemName", name}, {"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"},
        {"mGSM_Type", "GPRS&EDGE&UMTS&HSDPA"}, {"Modem_Baud", baud}, {"mModemBaud", baud}, {"CPIN", cpin},
        {"mCpin", cpin}, {"mStrCimiValue", cimi}, {"COPS", cops}, {"mCOPS", cops}, {"DeviceId", deviceId},
        {"mModemMaxHSDPASpeed", speed}});
}
// clang-format on

TEST_F(DeviceDatabaseTest, BandLuxeRows) {
    // For the model "BANDLUXE C170 HSDPA" the first two rows are passed over, one for its brand
    // and one for its empty recognition text. The third fits by "c170", and the fourth, whose
    // "C17" fits as well, must not be taken. The last two rows carry 0, -1 and -5 as speeds, since
    // zero and negative both count as none, and a name whose line break is dropped on the way.
    createDatabase({
        row("ALCATEL", "C170", "Alcatel with C170", 57600, true, "1", true, 5081, 0),
        row("BandLuxe", "", "Fits everything", 57600, true, "1", true, 5000, 0),
        row("BandLuxe", "c170", "BandLuxe C170", 460800, false, "7", true, 5019, 7200),
        row("BandLuxe", "C17", "BandLuxe C17x", 57600, true, "0", true, 5019, 1800),
        row("BandLuxe", "C120", "BandLuxe C120", 0, true, "0", false, 5019, 0),
        row("BandLuxe", "C330", "BandLuxe\r\nC330", -1, true, "", true, 5019, -5),
    });
    struct Case {
        const char* model;
        Outcome outcome;
        Expected expected;
    } cases[] = {
        // The first stored row that fits wins; case is ignored; other brands and empty
        // recognition texts are never taken.
        {"BANDLUXE C170 HSDPA", Outcome::Recognised,
         join(kBandLuxeDefaults, fromRow("BandLuxe C170", "460800", "false", "7", "true", "5019", "7200"))},
        // No speed in the row: the line speed and the HSDPA speed stay.
        {"C120", Outcome::Recognised,
         join(kBandLuxeDefaults, fromRow("BandLuxe C120", nullptr, "true", "0", "false", "5019", nullptr))},
        {"C330", Outcome::Recognised,
         join(kBandLuxeDefaults, fromRow("BandLuxeC330", nullptr, "true", "", "true", "5019", nullptr))},
        {"E220", Outcome::Unsupported, {}},
    };
    for (const Case& c : cases) {
        rb::ScriptedResponder messages;
        startProbe(std::make_shared<klPhone>());
        // The brand stays empty and the maker's name comes in as the port name, with a prefix
        // before it. The snapshot follows this line, so that the identity is not counted as
        // something the procedure wrote.
        identity("", c.model, "", "01-BandLuxe");
        const auto entry = snapshot();
        EXPECT_EQ(ProbeModem::GetBandLuxeModem(), c.outcome) << c.model;
        expectWhole(entry, c.expected, c.model);
        EXPECT_EQ(messages.Messages().size(), c.outcome == Outcome::Unsupported ? 1 : 0) << c.model;
    }
}

TEST_F(DeviceDatabaseTest, AlcatelRowsAndOperatorSelection) {
    // The last row fits the model "X1" by text but has the other brand, so that case ends in
    // Unsupported. The first row has COPS false: its case expects Force_OPS_Num to go from the
    // default true to false and OPS_Manually to true, a step that the BandLuxe row C120, also with
    // COPS false, does not take.
    createDatabase({
        row("ALCATEL", "C825", "Alcatel OT-C825", 115200, true, "1", false, 5080, 0),
        row("ALCATEL", "S853", "Alcatel OT-S853", 57600, false, "0", true, 5082, 0),
        row("BandLuxe", "X1", "BandLuxe X1", 460800, true, "1", true, 5019, 0),
    });
    struct Case {
        const char* model;
        Outcome outcome;
        Expected expected;
    } cases[] = {
        // A device without operator selection is switched to manual selection.
        {"One Touch c825", Outcome::Recognised,
         join(kAlcatelDefaults, fromRow("Alcatel OT-C825", "115200", "true", "1", "false", "5080", nullptr),
              Expected{{"Force_OPS_Num", "false"}, {"OPS_Manually", "true"}})},
        {"S853", Outcome::Recognised,
         join(kAlcatelDefaults, fromRow("Alcatel OT-S853", "57600", "false", "0", "true", "5082", nullptr))},
        {"X1", Outcome::Unsupported, {}},
    };
    for (const Case& c : cases) {
        rb::ScriptedResponder messages;
        startProbe(std::make_shared<klPhone>());
        identity("ALCATEL", c.model);
        const auto entry = snapshot();
        EXPECT_EQ(ProbeModem::GetAlcatelModem(), c.outcome) << c.model;
        expectWhole(entry, c.expected, c.model);
        EXPECT_EQ(messages.Messages().size(), c.outcome == Outcome::Unsupported ? 1 : 0) << c.model;
    }
}

TEST_F(DeviceDatabaseTest, UnreadableDatabaseIsUnsupportedWithOneMessage) {
    writeFile(resources() + QStringLiteral("/Configurator.settings"), "DeviceDatabaseLogin=Secret9Login\n");
    EXPECT_EQ(DeviceDatabaseLogin::Login(), QStringLiteral("Secret9Login"));
    struct Case {
        const char* what;
        const char* schema;  // nullptr: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"missing table", "CREATE TABLE Other (brand TEXT)"},
        {"missing column", "CREATE TABLE Part_devices (brand TEXT, Recognition TEXT, Modemname TEXT)"},
        {"not a database", ""},
    };
    for (const Case& c : cases) {
        QFile::remove(file());
        if (c.schema && *c.schema) {
            createDatabase(QString::fromUtf8(c.schema), {});
            // QByteArray makes this a comparison of text; two char pointers would be compared by
            // address. The row stored here fits the brand and model used below, so the case cannot
            // end in Unsupported merely for want of a match.
            if (QByteArray(c.what) == "missing column") {
                rb::SQLiteDatabase db;
                db.DatabaseFile = rb::FolderItem::FromPOSIX(file());
                ASSERT_TRUE(db.Connect());
                db.SQLExecute(QStringLiteral("INSERT INTO Part_devices VALUES ('BandLuxe', 'C1', 'x')"));
            }
        } else if (c.schema) {
            // Sixty bytes repeated 20 times give 1200, well past the 100-byte header of an SQLite
            // file, so a short length is not what rules the file out.
            writeFile(file(), QByteArray("this is not an SQLite file, it is plain text of some length\n").repeated(20));
        }
        rb::ScriptedResponder messages;
        gWarnings.clear();
        // Installed only after the database has been made, so that warnings from the preparation
        // do not count, and put back before the first expectation. Nothing in between may return
        // early, or the handler would outlive the test.
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        startProbe(std::make_shared<klPhone>());
        identity("", "C1", "", "BandLuxe");
        const Outcome outcome = ProbeModem::GetBandLuxeModem();
        qInstallMessageHandler(previous);
        EXPECT_EQ(outcome, Outcome::Unsupported) << c.what;
        EXPECT_EQ(messages.Messages().size(), 1) << c.what;
        // ModemTyp would be 8 if the values written before the lookup had been kept; 0 shows that
        // a failed lookup discards them too.
        expectSet({{"Modem_found", "0"}, {"ModemTyp", "0"}}, c.what);
        // Without this the loop below would pass on an empty list and prove nothing.
        EXPECT_FALSE(gWarnings.isEmpty()) << c.what;
        for (const QString& line : gWarnings) EXPECT_FALSE(line.contains(QStringLiteral("Secret9Login"))) << c.what;
    }
}

TEST_F(DeviceDatabaseTest, LoginDefaultsWithoutSetting) {
    EXPECT_EQ(DeviceDatabaseLogin::Login(), DeviceDatabaseLogin::Default());
    EXPECT_EQ(DeviceDatabaseLogin::Default().size(), 2);
}

}  // namespace
