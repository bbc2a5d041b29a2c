// The legacy engine's waits inside probing (group 1), joined to probing as at program start:
// a modem that vanishes during identification and a close asked during a wait.
#include "App.h"
#include "PtyFixture.h"

#include <QCloseEvent>

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

class ProbingWaitsTest : public PtyFixture {
protected:
    void SetUp() override {
        PtyFixture::SetUp();
        App::connectSubsystems();
        G::CPIN = true;
        G::Timeout = 4000;
    }
};

TEST_F(ProbingWaitsTest, AVanishedModemEndsIdentificationAtOnceWithTheNoAnswerMessage) {
    G::CSQ = true;
    startGroup(1);
    ASSERT_EQ(modem.take(), "AT+CFUN=1\r");
    reply("\r\nOK\r\n");
    ASSERT_EQ(modem.take(), "ATI3+CGSN\r");
    const qint64 before = clock.Now();
    modem.hangUp();
    EXPECT_TRUE(PtyModem::runUntil([this] { return !responder.Messages().isEmpty(); }));
    EXPECT_EQ(responder.Messages(), QStringList{text(11)});
    EXPECT_TRUE(G::Quitting());
    EXPECT_EQ(Communication::GetBefehl(), 0);
    // No reply time-out was needed.
    EXPECT_EQ(clock.Now(), before);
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

TEST_F(ProbingWaitsTest, CloseAskedWhileAStepWaitsEndsTheProgramWhenThatWaitEnds) {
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
