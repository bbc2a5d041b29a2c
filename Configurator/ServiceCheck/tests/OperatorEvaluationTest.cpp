// The operator answer turned into the operator id, its operator in the shipped database and
// the published settings record, on the real main window.
#include "CheckFixture.h"

#include "DBCommunicator.h"
#include "NetworkSelection.h"
#include "OperatorFixture.h"
#include "StaticText.h"
#include "differFunktions.h"
#include "mdl_networkselect.h"

#include <functional>

namespace {

using namespace servicechecktest;

// Written into the published settings before each evaluation. A field that still holds it was not
// touched, which an empty string could not show, since some operators have an empty user name or
// DNS.
const QString kUnchanged = QStringLiteral("unchanged");

// The selection controller's list as it stands once the loader has read the database: its
// look-ups answer the database's objects of an id.
class DatabaseList : public NetworkSelection {
  public:
    // Nothing is chosen in this list, so an operator or config found during a test can only come
    // through the two look-ups by id.
    OperatorPtr getChoosedOperator() const override { return nullptr; }
    ConfigPtr getChoosedConfig() const override { return nullptr; }
    ConfigList getChoosedConfigs() const override { return {}; }
    OperatorPtr getOperatorFromList(qint32 id, const QString& type) const override {
        return GlobalDBProperties::dbComm->getOperatorFromDB(id, type);
    }
    ConfigList getConfigFromList(qint32 id, const QString& type) const override {
        // The database gives at most one config for an id. A missing one becomes an empty list and
        // not a list holding a null pointer.
        const ConfigPtr c = GlobalDBProperties::dbComm->getConfigFromDB(id, type);
        return c ? ConfigList{c} : ConfigList{};
    }
    int32_t iEvent(int32_t) override { return 0; }
    void activateChangesNewVersion(const OperatorPtr&, const ConfigPtr&) override {}
    void setviewautomatically() override {}
    Choice runManualNetworkSelection() override { return {}; }
};

class OperatorEvaluationTest : public CheckFixture {
  protected:
    void SetUp() override {
        CheckFixture::SetUp();
        // The prompt's box reaction is looked at in its own case.
        Fenster6::Get().setProperty("CheckBoxOPS_Manually_Initialized", false);
    }
    // Puts the inputs and the published values of an evaluation back to a known start, so several
    // can run in one test. The phone object, ConnectionInfo, networkSelection and mFirstRecursion
    // are not touched and carry over from one evaluation to the next.
    void fresh() {
        // The starting point for the growth of Status: a value of 11 afterwards means one
        // evaluation was counted, 12 means two.
        G::Status = 10;
        G::OPS_Typ = 0;
        G::CTRY.clear();
        G::OPS_Manually = false;
        G::COPS = true;
        G::Roaming = false;
        G::ModemTyp = 1;
        G::OPS_ID_Info.clear();
        // The evaluation writes 0 or 1, so -1 afterwards means that it ended before deciding.
        G::Modem_found = -1;
        G::Net_Type = 0;
        G::GDCONT_APN = G::GUsername = G::GPassword = G::DNS1 = kUnchanged;
        G::strOPS_ID = kUnchanged;
        GlobalDBProperties::customSettingsActive = false;
        control<rb::CheckBox>("CheckBoxOPS_Manually").SetValue(false);
        control<rb::StaticText>("StaticTextConnectionSettingsData").SetText(kUnchanged);
    }
    // Calls the evaluation directly, without the message handler, so no command step is needed and
    // none is changed unless the evaluation itself starts one.
    static void evaluate(const QString& reply) {
        Communication::EmpfString = reply;
        GSMNetworks::get_ops();
    }
    static QString display() { return control<rb::StaticText>("StaticTextConnectionSettingsData").Text(); }
    static bool boxTicked() { return control<rb::CheckBox>("CheckBoxOPS_Manually").Value(); }
};

// What one evaluation leaves behind, gathered in one value so that a row states the complete
// result, including the fields that must stay unchanged.
struct Outcome {
    QString opsid, name, country;
    // statusGrowth is counted from the 10 set by fresh(), and found is the raw Modem_found, where
    // -1 means not decided.
    int32_t format, statusGrowth, found, netType;
    QString apn, user, password, dns;
    bool ticked;
    int prompts;
    QString display;
};

struct Scenario {
    const char* what;
    // Runs after fresh(), so it needs to set only what differs from the plain automatic case.
    std::function<void()> setup;
    QString reply;
    Outcome expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcome. A failing row then prints its fields in declaration order, separated by "|".
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.opsid.toStdString() << "|" << o.name.toStdString() << "|" << o.country.toStdString() << "|" << o.format
        << "|" << o.statusGrowth << "|" << o.found << "|" << o.netType << "|" << o.apn.toStdString() << "|"
        << o.user.toStdString() << "|" << o.password.toStdString() << "|" << o.dns.toStdString() << "|" << o.ticked
        << "|" << o.prompts << "|" << o.display.toStdString();
}

// EXPECT_EQ relies on this comparison. A field added to Outcome has to be added here and in
// PrintTo too, or a difference in it goes unnoticed.
bool operator==(const Outcome& a, const Outcome& b) {
    return a.opsid == b.opsid && a.name == b.name && a.country == b.country && a.format == b.format &&
           a.statusGrowth == b.statusGrowth && a.found == b.found && a.netType == b.netType && a.apn == b.apn &&
           a.user == b.user && a.password == b.password && a.dns == b.dns && a.ticked == b.ticked &&
           a.prompts == b.prompts && a.display == b.display;
}

TEST_F(OperatorEvaluationTest, AnswersOfEachFormatPublishTheOperatorsSettings) {
    DatabaseList list;
    // The display puts this prefix before the operator when the choice was made by hand or custom
    // settings are in use.
    const QString manual = QStringLiteral("[") + text(177) + QStringLiteral("] ");
    const QString telekom = QStringLiteral("Germany T-Mobile(Telekom)");
    const auto family = [](int32_t f) { return [f] { G::ModemTyp = f; }; };
    // Prepares manual selection with a stored choice. The list is captured by reference and handed
    // out as the window's selection controller, so it has to outlive the evaluation.
    const auto stored = [&list](const char* choice) {
        return [&list, choice] {
            G::OPS_Manually = true;
            G::OPS_ID_Info = QString::fromLatin1(choice);
            Fenster6::networkSelection = [&list]() -> NetworkSelection* { return &list; };
        };
    };
    const QString u = kUnchanged;
    // A few rows traced: family 12 delivers 26210 with the last two digits swapped, giving 26201,
    // and 262107 ends at the same id. Family 15 turns the name "o2 - de" into 26207 and reports
    // format 2. "Vodafone.de" on family 15 is evaluated twice, so Status grows by 2. 26299 keeps
    // its id because country 262 is known, while 99901 ends with an empty id; both bring one
    // prompt. An error reply leaves the id at "LEER" and Status as it was.
    const Scenario scenarios[] = {
        {"numeric, quoted, behind the echo",
         [] {},
         QStringLiteral("AT+COPS?\r\r\n+COPS: 0,2,\"26201\",2\r\n\r\nOK\r\n"),
         {"26201", telekom, "Germany", 2, 1, 1, 0, "internet.t-d1.de", "", "t-d1", "193.254.160.1", false, 0, telekom}},
        {"numeric, bare digits",
         [] {},
         QStringLiteral("\r\n+COPS: 0,2,26202\r\n\r\nOK\r\n"),
         {"26202", "Germany Vodafone", "Germany", 2, 1, 1, 0, "web.vodafone.de", "", "", "139.7.30.125", false, 0,
          "Germany Vodafone"}},
        {"Philips digits swapped",
         family(12),
         QStringLiteral("+COPS: 0,2,\"26210\"\r\nOK\r\n"),
         {"26201", telekom, "Germany", 2, 1, 1, 0, "internet.t-d1.de", "", "t-d1", "193.254.160.1", false, 0, telekom}},
        {"Philips six digits",
         family(12),
         QStringLiteral("+COPS: 0,2,\"262107\"\r\nOK\r\n"),
         {"26201", telekom, "Germany", 2, 1, 1, 0, "internet.t-d1.de", "", "t-d1", "193.254.160.1", false, 0, telekom}},
        {"Novatel o2 name",
         family(15),
         QStringLiteral("+COPS: 0,0,\"o2 - de\",2\r\nOK\r\n"),
         {"26207", "Germany O2", "Germany", 2, 1, 1, 0, "pinternet.interkom.de", "", "", "193.189.244.225", false, 0,
          "Germany O2"}},
        {"Novatel Orange name",
         family(15),
         QStringLiteral("+COPS: 0,0,\"ORANGE UK\",2\r\nOK\r\n"),
         {"23433", "United Kingdom EE", "United Kingdom", 2, 1, 1, 0, "everywhere", "eesecure", "secure", "", false, 0,
          "United Kingdom EE"}},
        {"Novatel other name: restarted once in manual selection",
         family(15),
         QStringLiteral("+COPS: 0,0,\"Vodafone.de\",2\r\nOK\r\n"),
         {"", "Vodafone.de", "Vo", 0, 2, 0, 1, "", u, u, u, false, 0, manual + QStringLiteral("Vodafone.de")}},
        {"Novatel digits: no fix, the number for a name",
         family(15),
         QStringLiteral("+COPS: 0,0,\"26202\",2\r\nOK\r\n"),
         {"26202", "Germany Vodafone", "Germany", 2, 1, 1, 0, "web.vodafone.de", "", "", "139.7.30.125", false, 0,
          "Germany Vodafone"}},
        // Without an IMSI a name finds nothing: the user is told and chooses by hand.
        {"a name with an F, no IMSI",
         [] {},
         QStringLiteral("+COPS: 0,0,\"SFR\"\r\nOK\r\n"),
         {"", "", "", 0, 1, 0, 1, "", u, u, u, true, 0, text(44)}},
        {"short name, no IMSI",
         [] {},
         QStringLiteral("+COPS: 0,1,\"XYZ\"\r\nOK\r\n"),
         {"", "", "", 1, 1, 0, 1, "", u, u, u, true, 0, text(44)}},
        {"mode alone after a name answer",
         [] {},
         QStringLiteral("+COPS: 0\r\nOK\r\n"),
         {"LEER", "", "", 0, 0, -1, 0, u, u, u, u, false, 1, text(44)}},
        {"unknown operator of a known country",
         [] {},
         QStringLiteral("+COPS: 0,2,\"26299\"\r\nOK\r\n"),
         {"26299", "", "", 2, 1, 1, 0, u, u, u, u, false, 1, ""}},
        {"unknown MCC",
         [] {},
         QStringLiteral("+COPS: 0,2,\"99901\"\r\nOK\r\n"),
         {"", "", "", 2, 1, 1, 0, u, u, u, u, false, 1, ""}},
        {"no operator answer",
         [] {},
         QStringLiteral("\r\nERROR\r\n"),
         {"LEER", "", "", 0, 0, -1, 0, u, u, u, u, false, 0, u}},
        {"stored manual choice",
         stored("1,26201,138,real,351,gprs"),
         QStringLiteral("+COPS: 1,2,\"26201\"\r\nOK\r\n"),
         {"26201", telekom, "Germany", 2, 1, 1, 0, "internet.t-d1.de", "", "t-d1", "193.254.160.1", false, 0,
          manual + telekom}},
        {"stored manual choice without its record",
         stored("1,26201,138,real,99999,gprs"),
         QStringLiteral("+COPS: 1,2,\"26201\"\r\nOK\r\n"),
         {"26201", telekom, "Germany", 2, 0, 1, 0, u, u, u, u, true, 0, u}},
        {"custom settings",
         [] {
             // fresh() switches this off for the row after, so custom settings do not reach any
             // other scenario.
             GlobalDBProperties::customSettingsActive = true;
             GlobalDBProperties::customSettingsConfig = differFunktions::fetchDataAndCreateCustomConfig({});
         },
         QStringLiteral("+COPS: 0,2,\"26201\"\r\nOK\r\n"),
         {"26201", QStringLiteral(" ") + text(358), "", 2, 1, 1, 0, "my.APN.com", "my_username", u, "000.000.000.000",
          false, 0, manual + QStringLiteral(" ") + text(358)}},
    };
    // The default record is stored in its scrambled form before the loop, so it is in place when
    // the last row builds its config. The APN "my.APN.com" and the user "my_username" expected
    // there are the ones in that record.
    G::VPN_Info = GSMNetworks::F_CVPN(mdl_networkselect::generateDefaultVPN());
    for (const Scenario& s : scenarios) {
        // The order matters: run after the setup, fresh() would wipe out the family, the stored
        // choice or the custom settings just made.
        fresh();
        s.setup();
        // Dialogs add up over all rows, so only the increase belongs to this one.
        const qsizetype dialogs = responder.Dialogs().size();
        // Back to automatic selection at every prompt.
        responder.AnswerDialog(rb::DialogButton::Cancel);
        evaluate(s.reply);
        const int prompts = static_cast<int>(responder.Dialogs().size() - dialogs);
        // The values follow the field order of Outcome. The initialisation is positional, so two
        // swapped fields of the same type would still compile.
        Outcome got{GSMNetworks::GetOPS_ID(),
                    G::OPS_Name,
                    G::CTRY,
                    G::OPS_Typ,
                    G::Status - 10,
                    G::Modem_found,
                    G::Net_Type,
                    G::GDCONT_APN,
                    G::GUsername,
                    G::GPassword,
                    G::DNS1,
                    boxTicked(),
                    prompts,
                    display()};
        Outcome expected = s.expected;
        // The row cannot spell out the custom password, so its marker is replaced by the password
        // of the config built in the setup.
        if (GlobalDBProperties::customSettingsActive)
            expected.password = GlobalDBProperties::customSettingsConfig->password();
        EXPECT_EQ(got, expected) << s.what;
        // Gives the look-ups back to the program's own controller, so the next row does not work
        // on the list of a stored choice.
        Fenster6::networkSelection = []() -> NetworkSelection* { return App::ctrl_network.get(); };
    }
}

// The country code decides the length of the network part: 262 uses two digits, so "2627" becomes
// "26207", and 310 uses three, so "31041" becomes "310041". An id that is long enough stays as it
// is. "00000" changes nothing and asks for manual selection, whereas "00001" is stored.
TEST_F(OperatorEvaluationTest, OperatorIdIsPaddedAsTheDatabasesCountryPrescribes) {
    struct Case {
        const char* given;
        const char* stored;
        bool ticked;
    } cases[] = {
        {"LEER", "LEER", false},    {"leer", "leer", false},     {"", "", false},
        {"unknown", "", false},     {"26207", "26207", false},   {"2627", "26207", false},
        {"31041", "310041", false}, {"310410", "310410", false}, {"00001", "00001", false},
        {"99901", "", false},       {"00000", "before", true},
    };
    for (const Case& c : cases) {
        // A value no row passes in, so that "00000", which leaves the old id alone, can be told
        // from the inputs that empty it.
        G::strOPS_ID = QStringLiteral("before");
        control<rb::CheckBox>("CheckBoxOPS_Manually").SetValue(false);
        GSMNetworks::SetOps_ID(QString::fromLatin1(c.given));
        EXPECT_EQ(GSMNetworks::GetOPS_ID(), QString::fromLatin1(c.stored)) << c.given;
        EXPECT_EQ(boxTicked(), c.ticked) << c.given;
    }
}

TEST_F(OperatorEvaluationTest, RecordingRepairsRecordsAndSubstitutes) {
    // The family 14 answer comes "OK" first; the unrepaired answer is the one evaluated.
    fresh();
    G::ModemTyp = 14;
    // The operator line stands behind the first OK. In the stored text it moves to the front,
    // right after the "A", and the registration part follows it.
    evaluate(QStringLiteral("A\r+CREG: 0,1\r\nOK\r\n+COPS: 0,2,\"26202\"\r\nOK\r\n"));
    EXPECT_EQ(Communication::EmpfString, QStringLiteral("A+COPS: 0,2,\"26202\"\r\nOK\r\n+CREG: 0,1\r\nOK"));
    EXPECT_EQ(G::GDCONT_APN, QStringLiteral("web.vodafone.de"));
    fresh();
    G::ModemTyp = 14;
    // Without an OK there is nothing to rearrange, so the text has to come back exactly as
    // received.
    evaluate(QStringLiteral("A\r+COPS: 0,2,\"26202\""));
    EXPECT_EQ(Communication::EmpfString, QStringLiteral("A\r+COPS: 0,2,\"26202\""));

    // Manual selection on a roaming device records the SIM and its operator.
    DatabaseList list;
    Fenster6::networkSelection = [&list]() -> NetworkSelection* { return &list; };
    fresh();
    G::OPS_Manually = true;
    // The fields that matter here are the second, the operator id, the third and fifth, the
    // database keys of operator and config, and the last, the connection type.
    G::OPS_ID_Info = QStringLiteral("1,26201,138,real,351,gprs");
    App::mPhone->mRoaming = true;
    App::mPhone->mCOPS = true;
    evaluate(QStringLiteral("+COPS: 1,2,\"26201\"\r\n+CREG: 0,1\r\n262011234567890\r\nOK\r\n"));
    // The record is read through the pointer from here on, so a missing one has to stop the test.
    ASSERT_TRUE(App::ConnectionInfo);
    EXPECT_EQ(App::ConnectionInfo->SimCardIMI, QStringLiteral("262011234567890"));
    EXPECT_EQ(App::ConnectionInfo->Cops, QStringLiteral("26201"));
    EXPECT_EQ(App::ConnectionInfo->opsid, QStringLiteral("26201"));
    // The reply contains "+CREG: 0,1", yet the registration field is left empty by this
    // evaluation.
    EXPECT_TRUE(App::ConnectionInfo->creg.isEmpty());
    // Automatic selection never records one.
    App::ConnectionInfo.reset();
    fresh();
    // The phone's roaming and operator-query flags are still set from the case before, so a record
    // is not missing for want of them.
    evaluate(QStringLiteral("+COPS: 0,2,\"26201\"\r\n+CREG: 0,1\r\n262011234567890\r\nOK\r\n"));
    EXPECT_FALSE(App::ConnectionInfo);

    // A device without operator query answers with the stored choice; without one the
    // box is ticked.
    App::mPhone->mRoaming = false;
    struct Case {
        const char* stored;
        const char* opsid;
        bool ticked;
    };
    // The keys are looked up in the database and not written out, so the stored choice stays valid
    // when the database is built anew with other ids.
    const OperatorPtr o2 = GlobalDBProperties::dbComm->getRealOperator(QStringLiteral("26207"));
    // The table row keeps only a pointer into this array, so it has to live as long as the table.
    const QByteArray withRecord =
        QStringLiteral("1,26207,%1,real,%2,gprs")
            .arg(o2->id())
            .arg(GlobalDBProperties::dbComm->getConfigs(*o2, QStringLiteral("gprs"), QStringLiteral("real"))
                     .first()
                     ->id())
            .toLatin1();
    const Case cases[] = {{withRecord.constData(), "26207", false}, {"", "", true}};
    for (const Case& c : cases) {
        fresh();
        // From here the evaluation may not rely on the reply, which is a bare OK; the operator has
        // to come from OPS_ID_Info.
        G::COPS = false;
        G::OPS_Manually = true;
        G::OPS_ID_Info = QString::fromLatin1(c.stored);
        // Without a stored id no operator is found: back to automatic selection.
        responder.AnswerDialog(rb::DialogButton::Cancel);
        evaluate(QStringLiteral("\r\nOK\r\n"));
        EXPECT_EQ(GSMNetworks::GetOPS_ID(), QString::fromLatin1(c.opsid)) << c.stored;
        // The format is reported as numeric in both rows, even though the device gave no operator
        // answer.
        EXPECT_EQ(G::OPS_Typ, 2) << c.stored;
        EXPECT_EQ(boxTicked(), c.ticked) << c.stored;
    }
    // Automatic selection on such a device asks for manual selection, unless custom
    // settings are on.
    for (const bool custom : {false, true}) {
        fresh();
        G::COPS = false;
        // Has to come after fresh(), which switches custom settings off.
        GlobalDBProperties::customSettingsActive = custom;
        evaluate(QStringLiteral("\r\nOK\r\n"));
        EXPECT_EQ(boxTicked(), !custom) << custom;
    }
}

// The first evaluation ticks the box and leaves the settings alone; the second one leaves the box
// alone, sets Net_Type to 1 and empties the APN. The stored id 26299 belongs to a known country
// but to no operator.
TEST_F(OperatorEvaluationTest, UnknownOperatorOfAKnownCountryAsksOncePerRun) {
    DatabaseList list;
    Fenster6::networkSelection = [&list]() -> NetworkSelection* { return &list; };
    for (int run = 1; run <= 2; ++run) {
        // The tick and the settings start afresh, but the recursion counter does not, and that is
        // what makes the second pass end differently.
        fresh();
        G::OPS_Manually = true;
        G::OPS_ID_Info = QStringLiteral("1,26299,0,real,0,gprs");
        evaluate(QStringLiteral("+COPS: 1,0,\"Nowhere Net\"\r\nOK\r\n"));
        EXPECT_EQ(boxTicked(), run == 1) << run;
        EXPECT_EQ(G::Net_Type, run == 1 ? 0 : 1) << run;
        EXPECT_EQ(G::GDCONT_APN, run == 1 ? kUnchanged : QString()) << run;
        EXPECT_EQ(G::Modem_found, 0);
    }
    // Counted once for each pass. A reset between the two would bring the first outcome again.
    EXPECT_EQ(G::mFirstRecursion, 2);
}

// A phone that answers with its network's name (in automatic selection), and a device that
// cannot be asked for its operator: the operator of the SIM's IMSI, abroad the registered
// network where the answer gives its number; where the database knows neither, the user
// is told and chooses by hand.
TEST_F(OperatorEvaluationTest, NameAnswerTakesTheOperatorOfTheSim) {
    const QString vodafone = QStringLiteral("web.vodafone.de");
    const QString telekom = QStringLiteral("internet.t-d1.de");
    const QString name = QStringLiteral("AT+COPS?\r\r\n+COPS: 0,0,\"Vodafone.de\",2\r\n\r\nOK\r\n");
    struct Case {
        const char* what;
        const char* imsi;
        QString reply;
        bool cops;
        QString opsid, apn;
        int told;  // the text the user is told, 0 for none
    };
    // The country codes decide between SIM and reply. SIM 26202 with the reply 26203 shares 262,
    // so the SIM's network is used; SIM 23201 with 26201 is abroad, so the reply is used; with
    // 99901, which the database lacks, it is the SIM again. A SIM starting with 26299 matches no
    // operator and leads to text 45, a missing IMSI to text 44.
    const Case cases[] = {
        {"long name at home", "262021234567893", name, true, "26202", vodafone, 0},
        {"short name", "262011234567890", QStringLiteral("+COPS: 0,1,\"TMO D\"\r\nOK\r\n"), true, "26201", telekom, 0},
        {"national roaming: the SIM's own network", "262021234567893", QStringLiteral("+COPS: 0,0,\"26203\"\r\nOK\r\n"),
         true, "26202", vodafone, 0},
        {"abroad: the registered network", "232011234567890", QStringLiteral("+COPS: 0,0,\"26201\"\r\nOK\r\n"), true,
         "26201", telekom, 0},
        {"abroad on a network the database lacks: the SIM's", "232011234567890",
         QStringLiteral("+COPS: 0,0,\"99901\"\r\nOK\r\n"), true, "23201", QStringLiteral("a1.net"), 0},
        {"no operator query: the SIM's network", "262021234567893", QStringLiteral("\r\nOK\r\n"), false, "26202",
         vodafone, 0},
        {"no operator query, a name", "262021234567893", name, false, "26202", vodafone, 0},
        {"a SIM of a network the database lacks", "262991234567890", name, true, "", "", 45},
        {"no operator query, unknown SIM", "262991234567890", QStringLiteral("\r\nOK\r\n"), false, "", "", 45},
        {"no IMSI", "", name, true, "", "", 44},
    };
    for (const Case& c : cases) {
        fresh();
        G::COPS = c.cops;
        // fresh() leaves the phone's IMSI alone, so each row has to set it, also when it is empty.
        App::mPhone->mStrCimiValue = QString::fromLatin1(c.imsi);
        const qsizetype messages = responder.Messages().size();
        evaluate(c.reply);
        EXPECT_EQ(GSMNetworks::GetOPS_ID(), c.opsid) << c.what;
        EXPECT_EQ(G::GDCONT_APN, c.apn) << c.what;
        EXPECT_EQ(G::Modem_found, c.told ? 0 : 1) << c.what;
        EXPECT_EQ(boxTicked(), c.told != 0) << c.what;
        // Only the messages added by this row are compared, and the list has to be empty when an
        // operator was found.
        EXPECT_EQ(responder.Messages().mid(messages), c.told ? QStringList{text(c.told)} : QStringList()) << c.what;
        EXPECT_EQ(G::Status - 10, 1) << c.what;
        // The user is informed by a plain message here, not by the prompt with its three buttons.
        EXPECT_TRUE(responder.Dialogs().empty()) << c.what;
        const OperatorPtr op = GlobalDBProperties::choosedOperator;
        // The display shows text 44 in both failing cases, whichever message was given. An
        // operator pointer that is null expects an empty display.
        EXPECT_EQ(display(), c.told ? text(44) : op ? op->getNameWitnCountryShort() : QString()) << c.what;
    }
}

TEST_F(OperatorEvaluationTest, StatusGrowsOnlyBelowOneHundred) {
    // A name is evaluated as a name in manual selection.
    fresh();
    G::OPS_Manually = true;
    G::Status = 100;
    evaluate(QStringLiteral("+COPS: 0,0,\"XYZ\"\r\nOK\r\n"));
    EXPECT_EQ(G::Status, 101);
}

TEST_F(OperatorEvaluationTest, TheFirstCountryOfASharedMccIsTakenWithoutAsking) {
    fixture::SampleDatabase sample(false);
    // The shipped database and the countries read from it have to go before the sample is opened,
    // or look-ups would mix the two.
    GlobalDBProperties::dbComm.reset();
    GlobalDBProperties::allCountries.clear();
    ASSERT_TRUE(fixture::openAsProgram(sample.dir.path()));
    // The test only means something if two countries share 310, so this is made sure of first.
    ASSERT_EQ(GlobalDBProperties::dbComm->getCountriesFromArray(310).size(), 2);
    fresh();
    responder.AnswerDialog(rb::DialogButton::Cancel);
    // Alpha Wireless is in the United States; Guam comes first by name and has no 310/001.
    evaluate(QStringLiteral("+COPS: 0,2,\"310001\"\r\nOK\r\n"));
    // The id is kept although no operator was found for it: the search stays within the first
    // country, so one prompt appears and no window asks for the country.
    EXPECT_EQ(GSMNetworks::GetOPS_ID(), QStringLiteral("310001"));
    EXPECT_FALSE(GlobalDBProperties::choosedOperator);
    EXPECT_EQ(responder.Dialogs().size(), 1);
    EXPECT_TRUE(responder.ModalWindows().isEmpty());
    EXPECT_EQ(G::GDCONT_APN, kUnchanged);
}

TEST_F(OperatorEvaluationTest, PromptComesBackUntilTheUserQuits) {
    // SetUp() of this class turns the box's reaction off; here the prompt's first button needs it.
    Fenster6::Get().setProperty("CheckBoxOPS_Manually_Initialized", true);
    // A choice that cannot be made (no selection window yet) brings the prompt back.
    fresh();
    G::COPS = false;
    // The answers are used in the order given: the first tries manual selection, which fails and
    // brings the prompt back, the second quits. Hence the two dialogs below.
    responder.AnswerDialog(rb::DialogButton::Action);
    responder.AnswerDialog(rb::DialogButton::Alternate);
    evaluate(QStringLiteral("+COPS: 0,2,\"26299\"\r\nOK\r\n"));
    // The checks below read the first dialog, so the test has to stop if there is none.
    ASSERT_EQ(responder.Dialogs().size(), 2);
    EXPECT_EQ(responder.Dialogs().front().message, text(45) + QStringLiteral("\r") + text(1010));
    EXPECT_EQ(responder.Dialogs().front().actionCaption, text(1008));
    EXPECT_EQ(responder.Dialogs().front().alternateCaption, text(366));
    EXPECT_EQ(responder.Dialogs().front().cancelCaption, text(1009));
    EXPECT_TRUE(G::Quitting());
}

TEST_F(OperatorEvaluationTest, PromptLeadsBackToAutomaticSelection) {
    // The check starts again at its first step.
    fresh();
    G::OPS_Manually = true;
    G::OPS_ID_Info = QStringLiteral("1,26299,0,real,0,gprs");
    // The cancel button means back to automatic selection in this prompt.
    responder.AnswerDialog(rb::DialogButton::Cancel);
    evaluate(QStringLiteral("+COPS: 1,2,\"26299\"\r\nOK\r\n"));
    EXPECT_EQ(responder.Dialogs().size(), 1);
    EXPECT_FALSE(G::OPS_Manually);
    // evaluate() sets no command group, so the 5 found here was set by the prompt's answer. The
    // IMSI query below is what step 1 sends on a fresh start.
    EXPECT_EQ(Communication::GetBefehl(), 5);
    EXPECT_EQ(G::SendeString, QStringLiteral("AT+cimi\r"));
    EXPECT_FALSE(G::Quitting());
}

}  // namespace
