// Command group 3 after a real probe of the modem simulator's devices, through the real
// serial port, on the virtual clock: the start-up from the PIN to the signal query with the
// init command in between, a refused init command, a card that falls silent, and the
// identity queries of a device that names WCDMA.
#include "Eingabe.h"
#include "NamedCases.h"
#include "PushButton.h"
#include "RadioButton.h"
#include "SimulatedCard.h"
#include "StaticText.h"

namespace {

using namedcases::PrintTo;

using namespace profiletest;
namespace G = GlobalsAndUtils;

class SimulatedCardTest : public SimulatedCardFixture {
  protected:
    rb::RadioButton& speedButton(int mode) {
        return *Fenster6::Get().Find<rb::RadioButton>(QStringLiteral("ButtonUebertragungsart1"), mode);
    }
    QString protocolCaption() {
        return Fenster6::Get().Find<rb::StaticText>(QStringLiteral("StaticTextProtokoll"))->Text();
    }
};

TEST_F(SimulatedCardTest, HuaweiCardGetsTheInitCommandOfItsModeBetweenPinAndSignal) {
    typePin(QStringLiteral("1234"));
    plugIn(shipped("huawei"));
    ASSERT_TRUE(run([this] { return received("AT+CSQ"); }));
    const std::vector<std::string> expected{"AT+CFUN=1", "ATI3+CGSN",        "AT+CGMR;+CGMI;+CGMM",          "AT",
                                            "AT+CPIN?",  "AT+CPIN=\"1234\"", "ATE1^SYSCFG=2,2,3FFFFFFF,1,2", "AT+CSQ"};
    std::vector<std::string> lines;
    for (const auto& [command, at] : sent) lines.push_back(command);
    EXPECT_EQ(lines, expected);
    // The command is the one probing built for the mode chosen at start-up.
    EXPECT_EQ(G::UebertragungsparameterIndex, 17);
    EXPECT_EQ(G::AT_ADD_INIT, QStringLiteral("^SYSCFG=2,2,3FFFFFFF,1,2"));
    EXPECT_TRUE(speedButton(17).Value());
    EXPECT_FALSE(G::Anzeige.isEmpty());
    EXPECT_EQ(protocolCaption(), G::Anzeige);
    EXPECT_TRUE(responder.Messages().isEmpty());
}

struct SilentCard {
    const char* name;
    const char* personality;
    const char* model;  // in place of the personality's, or none
    int modemTyp;
    const char* initCommand;
    qint64 apart;  // the command timer and the 1-s wait before the next send
};

class SilentCardTest : public SimulatedCardTest, public ::testing::WithParamInterface<SilentCard> {};

TEST_P(SilentCardTest, GetsFiveSendsThenTheRefusal) {
    const SilentCard& c = GetParam();
    modemsim::Personality card = shipped(c.personality);
    if (c.model) card.model = c.model;
    typePin(QStringLiteral("1234"));
    onReceived = [this](const std::string& command) {
        if (command == "AT+CPIN=\"1234\"") line->card().SetSilent(true);
    };
    plugIn(card);
    ASSERT_TRUE(run([] { return Communication::GetBefehl() == 3 && Communication::GetBefehlStep() == -1; }));
    EXPECT_EQ(G::ModemTyp, c.modemTyp);
    const std::vector<qint64> times = timesOf(c.initCommand);
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], c.apart) << i;
    EXPECT_EQ(G::ErrorCode, QStringLiteral("3,-1"));
    EXPECT_EQ(responder.Messages(), QStringList{text(388) + QStringLiteral("3,-1")});
    EXPECT_TRUE(speedButton(0).Value());
    EXPECT_EQ(G::UebertragungsparameterIndex, 0);
    EXPECT_FALSE(received("AT+CSQ"));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, SilentCardTest,
    ::testing::Values(SilentCard{"Huawei", "huawei", nullptr, 29, "ATE1^SYSCFG=2,2,3FFFFFFF,1,2", 13000},
                      SilentCard{"Roamcrest", "pin-echo", "Roamcrest", 10, "AT+cnmi=1,0;V1X1", 10000}),
    namedcases::byName);

TEST_F(SimulatedCardTest, RefusedInitCommandIsReportedAndModeZeroRecorded) {
    // The Roamcrest EDGE card refuses its init command. The modem link forgives ERROR to
    // init commands that carry X1 or the Huawei band command; this card's carries neither.
    modemsim::Personality card = shipped("pin-echo");
    card.replies.insert(card.replies.begin(), modemsim::ReplyRule{"V1", {"ERROR"}});
    typePin(QStringLiteral("1234"));
    plugIn(card);
    ASSERT_TRUE(run([] { return Communication::GetBefehlStep() == -1; }));
    EXPECT_TRUE(received("ATV1"));
    EXPECT_EQ(G::ModemTyp, 14);
    EXPECT_EQ(G::ErrorCode, QStringLiteral("3,-1"));
    EXPECT_EQ(responder.Messages(), QStringList{text(388) + QStringLiteral("3,-1")});
    EXPECT_TRUE(speedButton(0).Value());
    EXPECT_EQ(G::UebertragungsparameterIndex, 0);
    EXPECT_EQ(G::EinstellungHSCSDUebertragungsart, 0);
    EXPECT_EQ(Communication::GetBefehl(), 3);
    EXPECT_FALSE(received("AT+CSQ"));
}

TEST_F(SimulatedCardTest, DeviceNamingWcdmaIsAskedTheV250IdentityQueries) {
    modemsim::Personality huawei = shipped("huawei");
    huawei.ati[3] = {"Manufacturer: huawei", "Model: E220 WCDMA", "Revision: 11.117.09.04.00"};
    typePin(QStringLiteral("1234"));
    plugIn(huawei);
    ASSERT_TRUE(run([this] { return received("AT+CPIN?"); }));
    EXPECT_TRUE(received("AT+GMR;+GMI;+GMM"));
    EXPECT_FALSE(received("AT+CGMR;+CGMI;+CGMM"));
    EXPECT_EQ(G::GMI, QStringLiteral("+GMI"));
    EXPECT_EQ(G::GMM, QStringLiteral("+GMM"));
    EXPECT_EQ(G::GMR, QStringLiteral("+GMR"));
    EXPECT_EQ(G::GSN, QStringLiteral("+GSN"));
    EXPECT_EQ(G::Modem_Name, QStringLiteral("HUAWEI E220 HSDPA USB MODEM"));
}

}  // namespace
