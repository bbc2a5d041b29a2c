// The selection controller: its table filled by the loader from the shipped operator
// database and a fixture, the look-ups of a stored choice, the custom-settings row, and
// a choice applied as if the modem had reported the operator.
#include "../../tests/TestApplication.h"
#include "Crypt.h"
#include "DBCommunicator.h"
#include "DialupNetwork.h"
#include "EventWait.h"
#include "GSMNetworks.h"
#include "NetworkServiceCheck.h"
#include "OperatorFixture.h"
#include "ScriptedResponder.h"
#include "StartFixture.h"
#include "ctrl_networkselect.h"
#include "differFunktions.h"
#include "klPhone.h"
#include "mdl_networkselect.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace {

namespace G = GlobalsAndUtils;

// The fixture gives each test an application object and a responder that records the messages
// shown; the controller is built by the test itself, so its table starts empty.
class ctrl_networkselectTest : public StartFixture {
  protected:
    void SetUp() override {
        // The tests spin Qt's event loop, which needs an application object, so that comes before
        // everything else.
        configuratortest::app();
        StartFixture::SetUp();
    }
    void TearDown() override {
        // Applying a choice leaves an operator id in GSMNetworks' static state; without the reset
        // the next test would start with it.
        GSMNetworks::reset();
        StartFixture::TearDown();
    }
    // The shipped database opened as at start-up.
    void openShipped() {
        const QString shipped =
            QStringLiteral(SKL_BINARY_DIR "/bundles/SKLConfigurator.app/Contents/Resources/Specific/sklDB.db");
        // QFile::copy does not overwrite, so this also fails if the folder already holds a
        // database of that name.
        ASSERT_TRUE(QFile::copy(shipped, specific() + QStringLiteral("/sklDB.db")));
        GlobalDBProperties::cryptObj = std::make_shared<const Crypt>();
        App::dbInit();
        ASSERT_TRUE(GlobalDBProperties::dbComm);
    }
    // Runs the event loop until the loader has ended (bounded).
    static void runLoader(ctrl_networkselect& controller) {
        // The loader works in turns of the event loop, so starting it is not enough. Reaching the
        // bound returns just like finishing does; only listAlreadyFilled tells the two apart.
        controller.runFetchConfigsThread();
        processEventsUntil([&] { return controller.listAlreadyFilled; }, 60000);
    }
    // Row texts in table order, so that a comparison covers the order as well as the content.
    static QStringList texts(const ctrl_networkselect& controller) {
        QStringList out;
        for (int i = 0; i < controller.table().ListCount(); ++i) out << controller.table().row(i).text;
        return out;
    }
    rb::ScriptedResponder responder;
};

// An empty list of preferred operators admits every id in the table below. Otherwise the id is cut
// to six characters and looked up: with 262021 preferred, "262021 Vodafone" becomes 262021 and
// passes, while with 26202 preferred the id 262021 fails, as a matching beginning is not enough.
TEST_F(ctrl_networkselectTest, ValidityFollowsTheDistributorsPreferredOperators) {
    const struct {
        QStringList preferred;
        const char* id;
        bool valid;
    } cases[] = {
        {{}, "26201", true},
        {{QStringLiteral("26202")}, "26201", false},
        {{QStringLiteral("26202")}, "262021", false},  // the first six characters count
        {{QStringLiteral("262021")}, "262021 Vodafone", true},
        {{QStringLiteral("26202")}, "", true},  // the leading number 0 is below 10
        {{QStringLiteral("26202")}, "7", true},
        {{QStringLiteral("26202")}, "26202345678901234", false},  // longer than 16
        {{QStringLiteral("262021")}, "262021", true},
    };
    for (const auto& c : cases) {
        // The check takes no list as argument but reads this static one, so it has to be set
        // before each call.
        App::mDistributorPreferencedNetworks = c.preferred;
        EXPECT_EQ(ctrl_networkselect::isAValidNetwork(QString::fromLatin1(c.id)), c.valid)
            << c.id << " " << c.preferred.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(ctrl_networkselectTest, LoaderFillsTheTableOnceFromTheShippedDatabase) {
    openShipped();
    ctrl_networkselect controller;
    controller.Constructor();
    // State 2 is the resting state that Constructor leaves; the transition test further down
    // starts from it too.
    EXPECT_EQ(controller.getState(), 2);
    runLoader(controller);
    ASSERT_TRUE(controller.listAlreadyFilled);
    controller.runFetchConfigsThread();
    QCoreApplication::processEvents();
    const QStringList rows = texts(controller);
    // Fatal, because the checks below read the first row and would have nothing to look at in an
    // empty table.
    ASSERT_GT(rows.size(), 1000);
    EXPECT_EQ(rows.count(), texts(controller).size());
    // Germany's first operator by name, gprs records first by priority, MNC padded.
    qsizetype telekom = -1;
    // The search stops at the first match on purpose: the operator has several records, and the
    // one sorted to the front must be the gprs one.
    for (qsizetype i = 0; i < rows.size() && telekom < 0; ++i)
        if (rows[i].startsWith(QStringLiteral("Germany T-Mobile(Telekom) ")) &&
            rows[i].endsWith(QStringLiteral(" - [262-01]")))
            telekom = i;
    // Still -1 if no row matched, which must not reach row() as an index.
    ASSERT_GE(telekom, 0);
    EXPECT_EQ(controller.table().row(static_cast<int>(telekom)).config->configType(), QStringLiteral("gprs"));
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("Afghanistan "))) << rows.first().toStdString();
    for (int i = 0; i < controller.table().ListCount(); ++i) {
        const auto& row = controller.table().row(i);
        ASSERT_TRUE(row.op && row.config) << i;
    }
    // A stored choice is found by its ids, the type in any letter case.
    const auto& row = controller.table().row(static_cast<int>(telekom));
    // Pointers are compared, not contents: with the table complete, the look-up must return the
    // very object that the row holds.
    EXPECT_EQ(controller.getOperatorFromList(row.op->id(), QStringLiteral("REAL")), row.op);
    EXPECT_EQ(controller.getConfigFromList(row.config->id(), QStringLiteral("GPRS")), ConfigList{row.config});
    // Id and type must both match. The same ids under another type find nothing, for the record
    // here and for the operator in the next check.
    EXPECT_TRUE(controller.getConfigFromList(row.config->id(), QStringLiteral("mms")).isEmpty());
    EXPECT_FALSE(controller.getOperatorFromList(row.op->id(), QStringLiteral("mvno")));
    // The controller's own entry answers 0 and stays in state 2, although the base's table leads
    // from 2 to 1 on event 13.
    EXPECT_EQ(controller.iEvent(13), 0);
    EXPECT_EQ(controller.getState(), 2);
}

// The expected list shows the order: the custom row, then country by country, each operator's
// records together. A virtual operator follows the real one whose network code it shares, as
// Discount Mobile follows Vodafone under 262-02.
TEST_F(ctrl_networkselectTest, LoaderOrderOnAFixtureWithVirtualOperatorsAndTheCustomRowOnTop) {
    fixture::SampleDatabase sample(false);
    ASSERT_TRUE(fixture::openAsProgram(sample.dir.path()));
    ctrl_networkselect controller;
    controller.Constructor();
    // Custom settings active when the INI file is read: row 0, before any fetched row.
    G::VPN_Info = GSMNetworks::F_CVPN(mdl_networkselect::generateDefaultVPN());
    // The custom row takes its text from this record's name(), so the record has to exist before
    // the row is added.
    GlobalDBProperties::customSettingsConfig = differFunktions::fetchDataAndCreateCustomConfig({});
    GlobalDBProperties::customSettingsActive = true;
    controller.addCustomSettingsToListBox();
    runLoader(controller);
    // Adding the custom row a second time must change nothing: the list below has it once, still
    // on top.
    controller.addCustomSettingsToListBox();
    EXPECT_EQ(
        texts(controller).join(QLatin1Char('|')).toStdString(),
        (QStringList{
             GlobalDBProperties::customSettingsConfig->name(), QStringLiteral("Germany Telekom Business - [262-01]"),
             QStringLiteral("Germany Telekom Business 2 - [262-01]"),
             QStringLiteral("Germany Telekom Internet - [262-01]"), QStringLiteral("Germany Telekom EDGE - [262-01]"),
             QStringLiteral("Germany Telekom UMTS - [262-01]"), QStringLiteral("Germany Telekom WAP - [262-01]"),
             QStringLiteral("Germany Telekom MMS - [262-01]"),
             QStringLiteral("Germany Vodafone Vodafone Web - [262-02]"),
             QStringLiteral("Germany Discount Mobile Discount - [262-02]"),
             QStringLiteral("United States Alpha Wireless Alpha - [310-001]")})
            .join(QLatin1Char('|'))
            .toStdString());
    EXPECT_EQ(controller.getIndexOfCustomSettingsEntry(), 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<const CustomSettingsOperator>(controller.table().row(0).op));
    // The custom record answers to the same look-up as the fetched ones, under its own type.
    EXPECT_EQ(controller.getConfigFromList(GlobalDBProperties::customSettingsConfig->id(), QStringLiteral("CUSTOM")),
              ConfigList{GlobalDBProperties::customSettingsConfig});
    // One custom row and ten fetched ones. Fatal, since row 9, the virtual operator Discount
    // Mobile, is read next.
    ASSERT_EQ(controller.table().ListCount(), 11);
    EXPECT_EQ(controller.table().row(9).op->networkType(), QStringLiteral("mvno"));
    // The controller lives on the stack, so the shared pointer gets a deleter that does nothing;
    // the default one would delete a local object.
    App::ctrl_network = std::shared_ptr<ctrl_networkselect>(&controller, [](ctrl_networkselect*) {});
    App::mdl_network = std::make_shared<mdl_networkselect>();
    // Deleting the custom settings must also take their row out of the table of the controller
    // registered in App: the index becomes -1 and 11 rows become 10.
    App::mdl_network->deleteCustomConfig();
    EXPECT_EQ(controller.getIndexOfCustomSettingsEntry(), -1);
    EXPECT_EQ(controller.table().ListCount(), 10);
    // Cleared while the controller still exists; otherwise App would keep a pointer to a destroyed
    // local.
    App::ctrl_network.reset();
}

// The loader gives the event loop its turn after a real operator's records and after each of its
// virtual operators', so that the program answers between them.
TEST_F(ctrl_networkselectTest, TheLoaderReadsEachVirtualOperatorInATurnOfItsOwn) {
    fixture::SampleDatabase sample(false);
    ASSERT_TRUE(fixture::openAsProgram(sample.dir.path()));
    ctrl_networkselect controller;
    controller.Constructor();
    // Started without runLoader, because the test has to look at the table between single passes
    // of the event loop.
    controller.runFetchConfigsThread();
    QStringList turns;  // the rows each turn added
    QDeadlineTimer bound(60000);
    // seen carries over from pass to pass, so an entry in turns holds just the rows that are new
    // since the last look; passes that add none leave no entry.
    for (int seen = 0; !controller.listAlreadyFilled && !bound.hasExpired();) {
        QCoreApplication::processEvents();
        QStringList added;
        for (; seen < controller.table().ListCount(); ++seen) added << controller.table().row(seen).text;
        if (!added.isEmpty()) turns << added.join(QLatin1Char('|'));
    }
    ASSERT_TRUE(controller.listAlreadyFilled);
    // contains compares whole entries. Had Vodafone and Discount Mobile been read in one turn,
    // their rows would form a single entry joined by a bar, and neither this check nor the next
    // would find its text.
    EXPECT_TRUE(turns.contains(QStringLiteral("Germany Vodafone Vodafone Web - [262-02]")))
        << turns.join(u'\n').toStdString();
    EXPECT_TRUE(turns.contains(QStringLiteral("Germany Discount Mobile Discount - [262-02]")))
        << turns.join(u'\n').toStdString();
}

TEST_F(ctrl_networkselectTest, FailingQueryIsReportedOnceAndTheRowsStay) {
    fixture::SampleDatabase sample(false);
    ASSERT_TRUE(fixture::openAsProgram(sample.dir.path()));
    ctrl_networkselect controller;
    controller.Constructor();
    // Only started here, so that the database can be changed while the loader is between two
    // operators.
    controller.runFetchConfigsThread();
    // The first operator's rows are in; then the virtual operators' table goes.
    QElapsedTimer t;
    t.start();
    while (controller.table().ListCount() == 0 && t.elapsed() < 10000) QCoreApplication::processEvents();
    const int before = controller.table().ListCount();
    ASSERT_GT(before, 0);
    // The sqlite3 command-line tool must be installed. It changes the file from a second process
    // while the program has it open, so the loader's next query for virtual operators fails.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sqlite3"), {sample.path, QStringLiteral("DROP TABLE mvnos;")}), 0);
    while (responder.Messages().isEmpty() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Further turns give a loader that kept running the chance to report again; one message after
    // them means it stopped.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(responder.Messages().size(), 1);
    // The database's own words stay in the log.
    EXPECT_FALSE(responder.Messages().first().contains(QStringLiteral("mvnos")));
    EXPECT_EQ(responder.Messages().first(), G::texte(1038));
    // A load that broke off must not count as complete, even though its rows stay usable.
    EXPECT_FALSE(controller.listAlreadyFilled);
    EXPECT_GE(controller.table().ListCount(), before);
    EXPECT_EQ(texts(controller).first(), QStringLiteral("Germany Telekom Business - [262-01]"));
}

TEST_F(ctrl_networkselectTest, ChoiceIsAppliedAsIfTheModemHadReportedIt) {
    openShipped();
    auto controller = std::make_shared<ctrl_networkselect>();
    controller->Constructor();
    App::ctrl_network = controller;
    App::mPhone = std::make_shared<klPhone>();
    DialupNetwork::Make_Shortcuts();
    const OperatorPtr o2 = GlobalDBProperties::dbComm->getRealOperator(QStringLiteral("26207"));
    // The operator and its records come straight from the database; the loader never runs in this
    // test, so a choice can be applied without a filled table.
    const ConfigList records =
        GlobalDBProperties::dbComm->getConfigs(*o2, QStringLiteral("gprs"), QStringLiteral("real"));
    ASSERT_FALSE(records.isEmpty());
    EXPECT_TRUE(controller->getChoosedConfigs().isEmpty());
    G::OPS_Manually = true;
    // Any value other than the expected 99 will do, so that the check below proves the change.
    G::Status = 6;
    // The last record rather than the first: where there are several, falling back to the first
    // would be noticed.
    controller->activateChangesNewVersion(o2, records.last());
    EXPECT_EQ(controller->getChoosedOperator(), o2);
    EXPECT_EQ(controller->getChoosedConfigs(), ConfigList{records.last()});
    EXPECT_EQ(GSMNetworks::GetOPS_ID(), QStringLiteral("26207"));
    // The text has the form of a modem's answer to the operator query, where format 2 announces a
    // numeric code, here 26207.
    EXPECT_EQ(G::Global_TestString, QStringLiteral("+COPS: 3,2,\"26207\"\r\nOK"));
    EXPECT_EQ(G::OPS_ID_Info, QStringLiteral("1,") + differFunktions::buildConfigInfoString(*o2, records.last().get()));
    EXPECT_EQ(G::GDCONT_APN, differFunktions::getAPN(*records.last()));
    EXPECT_EQ(G::FirstRun, 0);
    EXPECT_EQ(G::Status, 99);
    EXPECT_TRUE(G::Update);
}

TEST_F(ctrl_networkselectTest, StoredChoiceIsFoundBeforeTheLoaderHasEnded) {
    openShipped();
    ctrl_networkselect controller;
    controller.Constructor();
    const OperatorPtr telekom = GlobalDBProperties::dbComm->getRealOperator(QStringLiteral("26201"));
    const ConfigList records =
        GlobalDBProperties::dbComm->getConfigs(*telekom, QStringLiteral("gprs"), QStringLiteral("real"));
    // The loader has not been started, so the table is empty and the answer has to come from the
    // database.
    const OperatorPtr early = controller.getOperatorFromList(telekom->id(), QStringLiteral("real"));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->getOpsIDStr(), QStringLiteral("26201"));
    const ConfigList earlyRecord = controller.getConfigFromList(records.first()->id(), QStringLiteral("gprs"));
    ASSERT_EQ(earlyRecord.size(), 1);
    // Ids are compared because a record read separately from the database need not be the same
    // object.
    EXPECT_EQ(earlyRecord.first()->id(), records.first()->id());
    runLoader(controller);
    ASSERT_TRUE(controller.listAlreadyFilled);
    // Once the table is complete, a miss is a miss.
    EXPECT_FALSE(controller.getOperatorFromList(999999, QStringLiteral("real")));
    EXPECT_TRUE(controller.getConfigFromList(999999, QStringLiteral("gprs")).isEmpty());
}

// The controller's own event entry no longer drives its table; the base's does, through
// every transition of it: unlisted events and self-loops keep the state.
TEST_F(ctrl_networkselectTest, TheBaseWalksTheTransitionTable) {
    ctrl_networkselect controller;
    controller.Constructor();
    // The controller overrides iEvent, so a plain call would end there even through this
    // reference; the qualified name in the loop bypasses the override.
    CtrlSt& base = controller;
    // Each step starts from the state the previous one left. From 2, event 13 leads to 1; from
    // there 11 leads to 4 and 10 to 3, and 12 leads back to 2 from either. The rest keep the
    // state, such as 14 in state 1. Inserting a step therefore changes what the later ones expect.
    const struct {
        int32_t event, state;
    } steps[] = {{11, 2}, {12, 2}, {13, 1}, {14, 1}, {11, 4}, {10, 4}, {13, 4},
                 {12, 2}, {13, 1}, {10, 3}, {11, 3}, {13, 3}, {12, 2}, {0, 2}};
    for (const auto& step : steps) {
        EXPECT_EQ(base.CtrlSt::iEvent(step.event), step.state) << step.event;
        EXPECT_EQ(controller.getState(), step.state) << step.event;
    }
    EXPECT_EQ(controller.iEvent(13), 0);
    EXPECT_EQ(controller.getState(), 2);
}

TEST_F(ctrl_networkselectTest, DefaultCustomRecordIsTheSampleCustomSettings) {
    // The separators are global, so they are set before either string is built and both are formed
    // under the same values.
    G::SK = QStringLiteral(";");
    G::CR = QStringLiteral("\r");
    EXPECT_EQ(mdl_networkselect::generateDefaultVPN(), ConfigCustomSettings().getOldVPNString());
}

}  // namespace
