// The main window's operator scan and manual selection against the modem simulator through
// the real serial port, on the real clock (program time scaled down): each family's scan
// command and the rows its answer gives, and a confirmed selection stored once per SIM.
#include "CommitQueue.h"
#include "EventWait.h"
#include "NamedCases.h"
#include "SimulatedCardFixture.h"
#include "klConnectionInfo.h"
#include "klConnectionInfoStorage.h"

#include <QFile>

namespace {

using namedcases::PrintTo;

namespace G = GlobalsAndUtils;
using modemlinktest::kCardWaitMs;
using Commands = std::vector<std::string>;

// Starts with 26202 as the pending network and an empty store, so a selection of that network can
// be confirmed. The card is left to each test, which calls start() with its own script.
class ScanOnSimulatorTest : public SimulatedCardFixture {
  protected:
    void SetUp() override {
        SimulatedCardFixture::SetUp();
        App::ConnectionInfo = std::make_shared<klConnectionInfo>();
        App::ConnectionInfo->SimCardIMI = QStringLiteral("262011234567890");
        App::ConnectionInfo->manualSelectedNetwork = QStringLiteral("<StateToSet>26202");
        App::ConnectionInfos = std::make_shared<klConnectionInfoStorage>();
    }
    // The row as shown with a known name. No operator database is opened in these tests, so the
    // popup itself lists the bare id, and the selection has to work from the id inside the
    // brackets.
    static QString vodafone() { return network(QStringLiteral("DE Vodafone.de * [ID: 26202]")); }
};

// Follows one session from scan to confirmed selection on the same card and popup; the second half
// depends on the rows left by the first.
TEST_F(ScanOnSimulatorTest, ScanThenManualSelection) {
    start(modemlinktest::kGenericCard + "scan-delay = 20\n");
    setRows({QStringLiteral("X"), text(374)});

    window().getReachableNetworks();
    // idle() is also true when no run exists, so this wait only works because the call above has
    // started its run before it returns.
    ASSERT_TRUE(processEventsUntil(idle, kCardWaitMs));
    const QString a = network(QStringLiteral("26201"));
    const QString b = network(QStringLiteral("26202"));
    EXPECT_EQ(rows(), (QStringList{text(399), QStringLiteral("X"), b, a, text(390)}));
    // Reading the received commands also empties the list, which is why the check after the
    // selection sees only the two new ones.
    EXPECT_EQ(received(), (Commands{"AT+cops=0", "AT+cops=?"}));
    EXPECT_FALSE(port().mControlerActive);
    EXPECT_TRUE(responder.ModalWindows().isEmpty());

    // The user picks B (shown with its name when the operator database knows it).
    window().setActiveNetwork(vodafone());
    ASSERT_TRUE(processEventsUntil(idle, kCardWaitMs));
    EXPECT_EQ(received(), (Commands{"AT", "AT+COPS=1,2,\"26202\";+cops?"}));
    // Asks the simulated modem itself, so the selection is proved on the far side of the port as
    // well as in the program's own records.
    EXPECT_EQ(sim->CurrentOperator(), "26202");
    EXPECT_EQ(App::ConnectionInfo->manualSelectedNetwork, QStringLiteral("26202"));
    EXPECT_EQ(App::ConnectionInfos->Connections.size(), 1);
    // Besides 399, the unrelated row X is gone too, so the networks now start at the top, and 395
    // is added at the end.
    EXPECT_EQ(rows(), (QStringList{b, a, text(390), text(395)}));
    EXPECT_EQ(popup().Text(), b);
    EXPECT_FALSE(window().mPopUpMenuRoamingInProgress);
    EXPECT_TRUE(responder.ModalWindows().isEmpty());
}

// The numeric flag and the family go into the globals from which the scan command is built; the
// ids are the rows expected in popup order, not the full list in the answer.
struct ScanCase {
    const char* name;
    bool numeric;
    int32_t family;
    const char* command;
    const char* answer;  // the card's network list, lines separated by "|"
    QStringList ids;     // the network rows
};

class ScanTest : public ScanOnSimulatorTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTest, FamilysCommandReachesTheCardAndItsAnswerGivesTheRows) {
    const ScanCase& c = GetParam();
    // The first rule answers the extra query that only the third case puts in front of its scan.
    // The rule for the scan matches the last part of a combined command, while the log below holds
    // the whole line as sent.
    start(modemlinktest::kGenericCard + "reply = _OSBM? -> _OSBM: 5|OK\nreply = +cops=? -> " + c.answer + "\n");
    G::Force_OPS_Num = c.numeric;
    G::ModemTyp = c.family;
    window().getReachableNetworks();
    ASSERT_TRUE(processEventsUntil(idle, kCardWaitMs));
    EXPECT_EQ(received(), (Commands{"AT+cops=0", c.command}));
    QStringList expected{text(399)};
    // Answer order holds for up to two networks in an empty popup: the first goes in at index 0
    // and each later one at index 1. A third would land between them, so a case with three ids
    // must list them in that order.
    for (const QString& id : c.ids) expected << network(id);
    // The popup held no other rows: automatic selection is offered with the search.
    expected << text(375) << text(390);
    EXPECT_EQ(rows(), expected);
}

// The second case drops 26203 because its state is 3. The third spreads the networks over two
// answer lines and has a comma inside a quoted name, which must not shift the fields behind it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ScanTest,
    ::testing::Values(
        ScanCase{
            "PlainWithRangeLists",
            false,
            1,
            "AT+cops=?",
            "+COPS: (2,\"T-Mobile D\",\"TMO D\",\"26201\",2),(1,\"Vodafone.de\",\"Voda\",\"26202\",0),,(0-4),(0-2)|OK",
            {"26201", "26202"}},
        ScanCase{"NumericWithoutRangeListsOrAccessTechnology",
                 true,
                 3,
                 "AT+COPS=3,2;+cops=?",
                 "+COPS: (2,\"T-Mobile D\",\"TMO D\",\"26201\"),(3,\"E-Plus\",\"E-Plus\",\"26203\")|OK",
                 {"26201"}},
        ScanCase{"RoamcrestSeveralLinesNameWithAComma",
                 true,
                 10,
                 "AT_OSBM?;+COPS=3,2;+cops=?",
                 "+COPS: (1,\"o2, de\",\"o2\",\"26207\",2)|+COPS: (2,\"T-Mobile D\",\"TMO D\",\"26201\",0)|OK",
                 {"26207", "26201"}}),
    namedcases::byName);

// Each pass stands for a program start: a new store is filled from the file, one selection is
// confirmed and the store is written back. The first pass finds no file. The second reads the
// record of the first, and the same SIM must reuse it, so the size stays 1.
TEST_F(ScanOnSimulatorTest, ConfirmedSelectionIsStoredOncePerSimAcrossRuns) {
    const QString file = specific() + QStringLiteral("/VTTSConnectionInfos.res");
    const auto lines = [&file] {
        rb::CommitQueue::Finish();
        QFile f(file);
        return f.open(QIODevice::ReadOnly)
                   ? QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   : QStringList();
    };
    start(modemlinktest::kGenericCard);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        App::ConnectionInfos = std::make_shared<klConnectionInfoStorage>();
        App::ConnectionInfos->readConnectioninfoStorage();
        App::ConnectionInfo = std::make_shared<klConnectionInfo>();
        App::ConnectionInfo->SimCardIMI = QStringLiteral("262011234567890");
        App::ConnectionInfo->manualSelectedNetwork = QStringLiteral("<StateToSet>26202");
        window().setActiveNetwork(vodafone());
        ASSERT_TRUE(processEventsUntil(idle, kCardWaitMs));
        EXPECT_EQ(received(), (Commands{"AT", "AT+COPS=1,2,\"26202\";+cops?"}));
        EXPECT_EQ(App::ConnectionInfos->Connections.size(), 1);
        App::ConnectionInfos->writeConnectioninfostorage();
        QStringList names;
        // Only the part before the equals sign is compared, which leaves the stored values open. A
        // duplicate record would show up as an additional name.
        for (const QString& line : lines()) names << line.section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(names, (QStringList{QStringLiteral("ConnectionInfo0"), QStringLiteral("ConnectionInfoCount")}));
    }
}

}  // namespace
