// The modem link against the modem simulator through the real serial port, on the real
// clock (program time scaled down): the SIM PIN sequence and the signal measurement, end
// to end.
#include "CardOnPort.h"
#include "CommitQueue.h"
#include "CryptUtils.h"
#include "Eingabe.h"
#include "EventWait.h"
#include "ModemLinkFixture.h"
#include "NamedCases.h"
#include "PhoneKessinCIND_Device.h"
#include "PushButton.h"
#include "Text.h"
#include "appPreferences.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

namespace {

using namedcases::PrintTo;

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

class SimulatedModemTest : public Fixture {
  protected:
    void start(const std::string& extra) {
        sim = cardOnPort(kGenericCard + extra, port());
        ASSERT_TRUE(Communication::F_Port_On());
        ASSERT_TRUE(G::Port_Open);
    }
    void settingsFile(bool autoPin, const QString& storedPin) {
        ASSERT_TRUE(specific.isValid());
        G::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific.path(), true);
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[HSCSD]\rStatus1=%1\rAutopin=%2\r").arg(storedPin).arg(autoPin ? 1 : 0).toLatin1());
        ini.close();
        G::ReadStatus1 = storedPin;
        App::appPreferences = std::make_shared<appPreferences>();
    }
    QString iniPath() const { return specific.path() + QStringLiteral("/HSCSD Info.txt"); }
    QString storedStatus1() const {
        rb::CommitQueue::Finish();
        QFile ini(iniPath());
        if (!ini.open(QIODevice::ReadOnly)) return QString();
        const QStringList lines =
            QString::fromLatin1(ini.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]")));
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("Status1="))) return line.mid(8);
        return QString();
    }
    bool sent(const std::string& command) const {
        for (const auto& line : sim->Received())
            if (line == command) return true;
        return false;
    }
    // The program quits, the engine goes idle, or the network service check has ended the
    // initialisation.
    bool ended() const { return G::Quitting() || Communication::GetBefehl() == 0 || G::Status == 99; }

    QTemporaryDir specific;
    std::unique_ptr<modemsim::ModemSimulator> sim;
};

struct PinSequence {
    const char* name;
    std::string personality;
    bool autoPin;
    const char* stored;   // plain PIN kept in the settings file, or LEER
    const char* typed;    // entered in the PIN dialog, or none
    const char* pinSent;  // the PIN command the modem receives, or none
    QList<int> messages;  // texts shown
    bool quits;
    bool status1Leer;  // the settings file afterwards
};

class PinSequenceTest : public SimulatedModemTest, public ::testing::WithParamInterface<PinSequence> {};

TEST_P(PinSequenceTest, RunsToItsEnd) {
    const PinSequence& c = GetParam();
    start(c.personality);
    settingsFile(c.autoPin, QString::fromLatin1(c.stored) == QStringLiteral("LEER")
                                ? QStringLiteral("LEER")
                                : CryptUtils::F_CryptString(QString::fromLatin1(c.stored)));
    G::CPIN = true;
    G::CSQ = true;
    G::FirstRun = 1;
    G::Status = 3;
    G::Timeout = 15000;
    if (c.typed) {
        const QString pin = QString::fromLatin1(c.typed);
        responder.OnModal([pin](rb::Window& w) {
            auto& dialog = static_cast<Eingabe&>(w);
            dialog.EditField1->Type(pin);
            dialog.ButtonOK->Push();
        });
    }
    startGroup(2);
    ASSERT_TRUE(processEventsUntil([this] { return ended(); }, kCardWaitMs));
    EXPECT_TRUE(sent("AT+CPIN?"));
    if (c.pinSent) {
        EXPECT_TRUE(sent(c.pinSent));
    }
    QStringList expected;
    for (int n : c.messages) expected << text(n);
    EXPECT_EQ(responder.Messages(), expected);
    EXPECT_EQ(G::Quitting(), c.quits);
    const QString status1 = storedStatus1();
    EXPECT_FALSE(status1.isEmpty());
    EXPECT_EQ(status1 == QStringLiteral("LEER"), c.status1Leer) << status1.toStdString();
    EXPECT_EQ(responder.ModalWindows().size(), c.typed ? 1 : 0);
    if (!c.quits) {
        // The chain went on: signal measured, the network service check ended the initialisation.
        EXPECT_EQ(G::Status, 99);
        EXPECT_TRUE(sent("AT+CSQ"));
        EXPECT_TRUE(sent("AT+cimi"));
        EXPECT_TRUE(sent("AT+COPS?"));
        EXPECT_EQ(G::SignalQuality, QStringLiteral("59%"));
    }
    EXPECT_FALSE(mainWindow().blind->Text().contains(QStringLiteral("1234")));
    EXPECT_FALSE(mainWindow().blind->Text().contains(QStringLiteral("4711")));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PinSequenceTest,
    ::testing::Values(
        // Without an operator database the SIM's network is unknown, which the user is told.
        PinSequence{"ReadySim", "sim = READY\n", false, "LEER", nullptr, nullptr, {45}, false, true},
        PinSequence{"StoredPinSentWithoutAsking", "sim = SIM PIN\npin = 1234\n", true, "1234", nullptr,
                    "AT+CPIN=\"1234\"", {45}, false, false},
        PinSequence{"EnteredPinKeptOnlyInMemory", "sim = SIM PIN\npin = 4711\n", false, "LEER", "4711",
                    "AT+CPIN=\"4711\"", {45}, false, true},
        PinSequence{"WrongStoredPin", "sim = SIM PIN\npin = 1234\n", true, "9999", nullptr, "AT+CPIN=\"9999\"",
                    {64, 35}, true, true},
        PinSequence{"BlockedSim", "sim = SIM PUK\n", false, "LEER", nullptr, nullptr, {55, 35}, true, true}),
    // clang-format on
    namedcases::byName);

struct SignalSource {
    const char* name;
    std::string personality;
    bool kessin;
    std::vector<std::string> commands;  // what the measurement sent, in order
    const char* quality;
    int classText;
};

class SignalSourceTest : public SimulatedModemTest, public ::testing::WithParamInterface<SignalSource> {};

TEST_P(SignalSourceTest, GivesTheReading) {
    const SignalSource& c = GetParam();
    start(c.personality);
    if (c.kessin) App::mPhone = std::make_shared<PhoneKessinCIND_Device>(klPhone());
    G::CSQ = true;
    G::Status = 4;
    startGroup(4);
    ASSERT_TRUE(processEventsUntil([] { return G::Status == 5; }, kCardWaitMs));
    std::vector<std::string> measured;
    for (const std::string& line : sim->Received())
        if (line.starts_with("AT+CSQ") || line.starts_with("AT+CIND")) measured.push_back(line);
    EXPECT_EQ(measured, c.commands);
    EXPECT_EQ(G::SignalQuality, QString::fromLatin1(c.quality));
    EXPECT_EQ(mainWindow().quality->Text(), text(c.classText));
    EXPECT_EQ(mainWindow().bar->Value(), rb::ValInt(QString::fromLatin1(c.quality)));
    EXPECT_TRUE(mainWindow().bar->Visible());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SignalSourceTest,
    ::testing::Values(
        SignalSource{"SignalQuery", "csq = 15,99\n", false, {"AT+CSQ"}, "50%", 432},
        // A phone that names its indicators: the signal where the names put it.
        SignalSource{"IndicatorNamedByTheKessinPhone",
                     "cind = 0,3,1,0,0,0,0,0\n"
                     "cind-ranges = (\"battchg\",(0-5)),(\"signal\",(0-5)),(\"service\",(0,1)),(\"call\",(0,1))\n"
                     "reply = +CSQ -> ERROR\n",
                     true, {"AT+CIND=?;+CIND?"}, "59%", 432},
        // One that refuses the names is asked for the values alone and read at the fifth.
        SignalSource{"IndicatorListOfAKessinPhoneWithoutNames", "cind = 0,3,1,0,3,0,0,0\nreply = +CSQ -> ERROR\n",
                     true, {"AT+CIND=?;+CIND?", "AT+CIND?"}, "59%", 432}),
    // clang-format on
    namedcases::byName);

}  // namespace
