// The legacy engine's waits with every group joined as at program start: a modem that
// vanishes while a group waits for its reply, and a close asked during a wait of probing.
#include "App.h"
#include "PtyFixture.h"

#include "NamedCases.h"
#include "PushButton.h"

#include <QCloseEvent>

namespace {

using namedcases::PrintTo;

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

class JoinedEngineTest : public PtyFixture {
  protected:
    void SetUp() override {
        PtyFixture::SetUp();
        App::connectSubsystems();
        G::CPIN = true;
        G::Timeout = 4000;
    }
};

// A group waiting for the reply to its command when the modem goes away.
struct VanishingCase {
    const char* name;
    int group;
    std::vector<std::pair<const char*, const char*>> answered;  // before the last command
    const char* last;
};

class VanishedModemTest : public JoinedEngineTest, public ::testing::WithParamInterface<VanishingCase> {};

TEST_P(VanishedModemTest, EndsTheRunningGroupAtOnceWithTheNoAnswerMessage) {
    G::CSQ = true;
    startGroup(GetParam().group);
    for (const auto& [sent, answer] : GetParam().answered) {
        ASSERT_EQ(modem.take(), sent);
        reply(answer);
    }
    ASSERT_EQ(modem.take(), GetParam().last);
    const qint64 before = clock.Now();
    modem.hangUp();
    EXPECT_TRUE(PtyModem::runUntil([this] { return !responder.Messages().isEmpty(); }));
    EXPECT_EQ(responder.Messages(), QStringList{text(11)});
    EXPECT_TRUE(G::Quitting());
    EXPECT_EQ(Communication::GetBefehl(), 0);
    // No reply time-out was needed: the time passed is the shutdown window's pause.
    EXPECT_EQ(clock.Now() - before, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, VanishedModemTest,
    ::testing::Values(VanishingCase{"Identification", 1, {{"AT+CFUN=1\r", "\r\nOK\r\n"}}, "ATI3+CGSN\r"},
                      VanishingCase{"SimPin", 2, {}, "AT+CPIN?\r"}, VanishingCase{"SignalQuality", 4, {}, "AT+CSQ\r"}),
    namedcases::byName);

// Idle, with nothing sent: the loss is told at once all the same, and Connect is disabled.
TEST_F(JoinedEngineTest, AModemThatVanishesWhileTheEngineIsIdleIsToldAndConnectIsDisabled) {
    auto* connect = new rb::PushButton(mainWindow(), {QStringLiteral("PushButtonConnectLow"), {579, 528, 100, 23}});
    connect->SetEnabled(true);
    ASSERT_EQ(Communication::GetBefehl(), 0);
    modem.hangUp();
    EXPECT_TRUE(PtyModem::runUntil([this] { return !responder.Messages().isEmpty(); }));
    EXPECT_EQ(responder.Messages(), QStringList{text(11)});
    EXPECT_FALSE(connect->Enabled());
    EXPECT_TRUE(G::Quitting());
}

// A window whose close box asks to quit while a group runs, as the main window's does.
class ClosingWindow : public rb::Window {
  public:
    ClosingWindow() : rb::Window(QStringLiteral("Closing")) {}

  protected:
    bool Event_CancelClose(bool) override {
        if (Communication::GetBefehl() != 0) Communication::RequestQuit();
        return false;
    }
};

TEST_F(JoinedEngineTest, CloseAskedWhileAStepWaitsEndsTheProgramWhenThatWaitEnds) {
    auto* window = new ClosingWindow();
    window->Show();
    // The close box is clicked half a second into the 2-s wait before the radio command.
    auto& click = *later.emplace_back(std::make_unique<rb::Timer>());
    click.SetAction([window] { QCoreApplication::postEvent(window, new QCloseEvent()); });
    click.SetPeriod(500);
    click.SetMode(rb::Timer::ModeSingle);
    const qint64 start = clock.Now();
    startGroup(1);
    // The wait ended with its part in which the close came.
    EXPECT_EQ(clock.Now() - start, 500);
    EXPECT_TRUE(window->Closed());
    EXPECT_EQ(App::quit_immediately, -100);
    EXPECT_EQ(modem.take(), "");
    // The dispatch that ends the program follows at once, not with a reply time-out, and
    // quits after its one second.
    EXPECT_TRUE(PtyModem::runUntil([] { return G::Quitting(); }));
    EXPECT_EQ(clock.Now() - start, 1500);
    EXPECT_TRUE(application->Quitting());
    EXPECT_TRUE(responder.Messages().isEmpty());
    EXPECT_EQ(modem.take(), "");
}

}  // namespace
