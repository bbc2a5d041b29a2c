// The signal measurement of command groups 4 and 6 on a virtual clock over a real
// pseudo-terminal: readings, classes, retries of weak readings and the hand-on.
#include "PtyFixture.h"
#include "Text.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

// Starts a command group of the Communication engine, answers its AT+CSQ and checks the reading in
// three places: the global SignalQuality, the text and bar of the main window, and the Status that
// hands over to the next group. SetUp puts the globals into the state group 4 expects, with Status
// 4 before the measurement and 5 after it. Since a finished measurement leaves Status at 5, a test
// that measures again sets it back when it checks the hand-on.
class SignalQualityTest : public PtyFixture {
  protected:
    void SetUp() override {
        PtyFixture::SetUp();
        G::CSQ = true;
        G::Status = 4;
        G::FirstRun = 1;
    }
};

TEST_F(SignalQualityTest, ReadingsGivePercentageClassAndBar) {
    struct Case {
        const char* reply;
        const char* quality;  // empty: no reading
        // The percentages fit (n + 1) * 100 / 32, rounded: 15 gives 50, 8 gives 28.1 and so 28, 31
        // gives 100. The class changes between 28% and 31%, and again between 59% and 100%. Both 0
        // and 99 count as no reading.
        int classText;
    } cases[] = {
        {"+CSQ: 15,99", "50%", 432}, {"+CSQ: 8,99", "28%", 431},   {"+CSQ: 9,99", "31%", 432},
        {"+CSQ: 18,99", "59%", 432}, {"+CSQ: 31,99", "100%", 433}, {"+CSQ: 5,99", "19%", 431},
        {"+CSQ: 0,99", "", 122},     {"+CSQ: 99,99", "", 122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        G::SignalQuality.clear();
        G::Status = 4;
        startGroup(4);
        EXPECT_EQ(modem.take(), "AT+CSQ\r");
        reply(std::string("\r\n") + c.reply + "\r\n\r\nOK\r\n");
        EXPECT_EQ(G::SignalQuality, QString::fromLatin1(c.quality));
        EXPECT_EQ(mainWindow().quality->Text(), text(c.classText));
        // An empty string starts with its terminating zero, so the bar is expected only where a
        // percentage is.
        EXPECT_EQ(mainWindow().bar->Visible(), *c.quality != 0);
        if (*c.quality) {
            EXPECT_EQ(mainWindow().bar->Value(), rb::ValInt(QString::fromLatin1(c.quality)));
        } else {
            // Without a reading the bar is hidden and the text moves to the bar's left edge.
            EXPECT_EQ(mainWindow().quality->Left(), mainWindow().bar->Left());
        }
        EXPECT_EQ(G::Status, 5);
        // On to the network service check, which asks for the IMSI.
        EXPECT_EQ(Communication::GetBefehl(), 5);
        EXPECT_EQ(modem.take(), "AT+cimi\r");
    }
}

// Readings of 2 and 1 lead to another query and leave Status at 4, whereas the 5 in the table
// above is accepted at once.
TEST_F(SignalQualityTest, WeakReadingsAreMeasuredAgainUntilAGoodOne) {
    startGroup(4);
    EXPECT_EQ(modem.take(), "AT+CSQ\r");
    reply("\r\n+CSQ: 2,99\r\n\r\nOK\r\n");
    EXPECT_EQ(modem.take(), "AT+CSQ\r");
    EXPECT_EQ(G::Status, 4);
    reply("\r\n+CSQ: 1,99\r\n\r\nOK\r\n");
    EXPECT_EQ(modem.take(), "AT+CSQ\r");
    // The third reading ends the measurement, even with the counter used up.
    reply("\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    EXPECT_EQ(modem.take(), "AT+cimi\r");
    EXPECT_EQ(G::SignalQuality, QStringLiteral("66%"));
    EXPECT_EQ(G::Status, 5);
}

TEST_F(SignalQualityTest, TimeOutsByFamilyAndASilentModem) {
    struct Case {
        int type;
        qint64 timeout;
    } cases[] = {{10, 9000}, {14, 15000}, {20, 15000}, {2, 4000}};
    for (const auto& c : cases) {
        G::ModemTyp = c.type;
        startGroup(4);
        EXPECT_EQ(G::Timeout, c.timeout) << c.type;
        modem.take();
        // One full period without an answer is enough for exactly one repeated query.
        clock.Advance(c.timeout);
        EXPECT_EQ(modem.take(), "AT+CSQ\r") << c.type;  // a time-out sends the query again
    }
    // Time-outs in a row up to the limit: the measurement ends without a reading.
    G::ModemTyp = 2;
    G::Status = 4;
    startGroup(4);
    // Six periods of 4 s, 24 s of silence in all, bring the engine to its limit; it then hands on
    // with Status 5 as after a reading.
    for (int i = 0; i < 6; ++i) clock.Advance(4000);
    EXPECT_EQ(mainWindow().quality->Text(), text(122));
    EXPECT_EQ(G::Status, 5);
}

// Status must reach 5 here too, or the chain would stop at a device that cannot report its signal.
TEST_F(SignalQualityTest, DeviceWithoutSignalQueryExchangesOneAt) {
    G::CSQ = false;
    startGroup(4);
    EXPECT_EQ(modem.take(), "AT\r");
    reply("\r\nOK\r\n");
    EXPECT_FALSE(mainWindow().bar->Visible());
    EXPECT_FALSE(mainWindow().quality->Visible());
    EXPECT_EQ(G::Status, 5);
}

TEST_F(SignalQualityTest, SecondMeasurementOnlyAfterNoReadingAndBesideTheBar) {
    // Group 6 looks at the text on show: with a class text there it goes idle and sends nothing,
    // and only the "no reading" text 122 lets it measure.
    mainWindow().quality->SetText(text(432));
    Communication::SetBefehl(6, QStringLiteral("test"));
    Communication::SetBefehlStep(0, QStringLiteral("test"));
    Communication::Message_Handler();
    EXPECT_EQ(Communication::GetBefehl(), 0);
    EXPECT_EQ(modem.take(), "");

    mainWindow().quality->SetText(text(122));
    G::Status = 99;
    Communication::SetBefehl(6, QStringLiteral("test"));
    Communication::SetBefehlStep(0, QStringLiteral("test"));
    Communication::Message_Handler();
    EXPECT_EQ(modem.take(), "AT+CSQ\r");
    reply("\r\n+CSQ: 12,99\r\n\r\nOK\r\n");
    // (12 + 1) * 100 / 32 is 40.6, shown as 41%.
    EXPECT_EQ(G::SignalQuality, QStringLiteral("41%"));
    EXPECT_EQ(mainWindow().quality->Left(), 238 + 200 + 10);
    EXPECT_EQ(mainWindow().quality->Width(), 100);
    EXPECT_TRUE(mainWindow().quality->Visible());
    EXPECT_TRUE(mainWindow().bar->Visible());
}

}  // namespace
