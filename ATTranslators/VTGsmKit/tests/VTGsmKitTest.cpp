// The kit against the modem simulator: the port is linked as <root>/dev/cu.<name>, as the
// installed udev rule links it, and the kit finds it by its name.
#include "VTGsmKit.h"

#include "CoreCommandBuilder.h"
#include "UnsolicitedCodes.h"

#include "PropertyList.h"
#include "SerialClock/Serial.h"

#include "EventWait.h"
#include "ModemSimulator.h"
#include "Personality.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Handed to posix_spawn so that the child gets this process's environment, SKL_ROOT and
// SKL_TEST_LOCK_READY_FD included.
extern char** environ;

namespace {

using modemsim::ModemSimulator;
using modemsim::Personality;

// The link gets this name whichever personality is simulated, so the sierra cases use it too.
const QString kDevice = QStringLiteral("HUAWEIMobile-Modem");
// The kit's own script notation: backslash and a decimal code stand for one character, here 13 for
// the carriage return, and [SKL] parts the lines. The simulator receives it as two commands,
// "AT&F" and "ATE1".
const QString kInit = QStringLiteral("AT&F\\13[SKL]ATE1\\13");

// Every line the process logs, to look for PIN digits.
std::mutex gLogMutex;
// Nothing clears this list, so a case that runs after others in one process also searches the
// lines they logged.
QStringList gLog;
// Qt calls the handler on whichever thread logs, the operations' threads included, hence the lock.
// The line is not passed on to the earlier handler.
void keepLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard<std::mutex> guard(gLogMutex);
    gLog << message;
}

// What one operation reported, in order. Its address is the context given to the start call, so it
// has to live as long as the operation can still report.
struct Events {
    std::vector<int> events;
    VTGsmOperationHandle operation = nullptr;
    std::optional<fnd::PlistValue> dictionary;
    // Set by a finish that carries an int; it stays empty when wantsDictionary is set.
    std::optional<int> result;

    // The parameters come untyped, and what VTGsmFinished points to depends on the operation: a
    // dictionary for the readings, an int for the initialisations. The callback cannot tell them
    // apart, so it relies on wantsDictionary. Both kinds are copied, which lets a case look at
    // them after the callback has returned.
    static void record(VTGsmStatusEvents event, void* context, void* const* params, int count) {
        auto* self = static_cast<Events*>(context);
        self->events.push_back(event);
        if (event == VTGsmOperationStarted && count == 1) self->operation = params[0];
        if (event == VTGsmFinished && count == 1) {
            if (self->dictionary.has_value() || self->wantsDictionary)
                self->dictionary = *static_cast<const fnd::PlistValue*>(params[0]);
            else
                self->result = *static_cast<const int*>(params[0]);
        }
    }
    // Has to be set before an operation that finishes with a dictionary is started; otherwise
    // record() would read the dictionary as an int.
    bool wantsDictionary = false;
};

// Each case gets its own root directory, application object and, through begin(), its own
// simulated modem. An operation is started with an Events as its context, finished() runs the
// event loop until a closing event has arrived, and the case then compares the events with the
// commands the simulator received.
class VTGsmKitTest : public ::testing::Test {
  protected:
    // The PIN, the PIN support and the registration time-out belong to the process and not to the
    // fixture, so they are set afresh here. A case may therefore leave a PIN, switched-off support
    // or a time-out of 1 behind without changing the next one.
    VTGsmKitTest() {
        qputenv("SKL_ROOT", root_.path().toLocal8Bit());
        QDir(root_.path()).mkpath(QStringLiteral("run/lock"));
        QDir(root_.path()).mkpath(QStringLiteral("dev"));
        qputenv("SKL_GSM_REGISTRATION_TIMEOUT", "60");
        setPin(nullptr);
        setDeviceNetPinKitSupport(1);
        previous_ = qInstallMessageHandler(keepLog);
    }
    // Operations run on threads that Qt knows: it has nothing to say about them.
    void TearDown() override {
        // An operation's thread could still be logging while the lines are read.
        std::lock_guard<std::mutex> guard(gLogMutex);
        for (const QString& line : gLog)
            EXPECT_FALSE(line.contains(QStringLiteral("QThread")) || line.contains(QStringLiteral("QEventLoop")))
                << line.toStdString();
    }
    // After this body the members go in reverse order: the simulator, then the application, and
    // the root directory last, so neither loses its files while it still exists.
    ~VTGsmKitTest() override {
        qInstallMessageHandler(previous_);
        if (sim_) sim_->Stop();
        qunsetenv("SKL_ROOT");
    }

    // The personality's own unsolicited lines are dropped, so that a case meets only those it adds
    // itself.
    static Personality shipped(const std::string& name) {
        Personality personality = Personality::Load(Personality::Find(name));
        personality.unsolicited.clear();
        return personality;
    }
    // The simulator has to run before the link is made, because the link points at its
    // SlavePath(). Until this is called the device does not exist for the kit, which the
    // absent-device case makes use of.
    void begin(Personality personality) {
        sim_ = std::make_unique<ModemSimulator>(std::move(personality));
        sim_->Start();
        ASSERT_TRUE(QFile::link(QString::fromStdString(sim_->SlavePath()),
                                root_.path() + QStringLiteral("/dev/cu.") + kDevice));
    }
    // How long a case runs the event loop for what it waits for of the kit and the card.
    static constexpr int kWaitMs = 20000;
    // Looks at the last event only, so it returns at once for an operation that has already ended.
    // VTGsmRegistrationTimeout is not among the closing events: after it the operation still waits
    // for continueGroundInit.
    bool finished(const Events& e) {
        return processEventsUntil(
            [&] {
                return !e.events.empty() && (e.events.back() == VTGsmFinished || e.events.back() == VTGsmSimError ||
                                             e.events.back() == VTGsmUndefinedError ||
                                             e.events.back() == VTGsmDeviceBusy || e.events.back() == VTGsmQuitRequest);
            },
            kWaitMs);
    }
    // The commands since begin(), in order and without their carriage returns. They add up over
    // all operations of a case, so a later step compares with an earlier count.
    std::vector<std::string> received() const { return sim_->Received(); }
    // A card that takes its time over each answer, and a network reading started on it.
    void startReadingOnASlowCard(int replyDelayMs, Events& e) {
        // The start is checked with an ASSERT, which leaves only this helper; a caller has to wrap
        // the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        Personality card = shipped("sierra");
        card.delayMs = replyDelayMs;
        begin(card);
        e.wantsDictionary = true;
        ASSERT_NE(startGetNetworkInfoEx(12, kDevice, Events::record, &e), 0);
    }
    // A network-information operation run to its end; false when it did not start or end.
    bool readNetworkInformation(Events& e) {
        e.wantsDictionary = true;
        // When the start returns 0 there will be no event, and the short circuit saves waiting out
        // kWaitMs.
        return startGetNetworkInfoEx(41, kDevice, Events::record, &e) != 0 && finished(e);
    }
    // A match at position 0 only: "AT+CPIN=" counts the PINs sent but neither "AT+CPIN?" nor the
    // "AT+CPINR" of pinRetries().
    static long count(const std::vector<std::string>& lines, const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // The simulator's +CPINR answer for the PIN.
    std::string pinRetries() {
        // This talks to the simulator past the kit, so it has to be called when no operation holds
        // the port.
        serialclock::Serial port;
        port.SetSerialPort(
            serialclock::SerialPortDescriptor::OnNode(kDevice, QString::fromStdString(sim_->SlavePath())));
        EXPECT_TRUE(port.Open());
        port.Write(QByteArray("AT+CPINR\r"));
        QByteArray reply;
        processEventsUntil(
            [&] {
                // The answer may come in pieces, so they are gathered until the closing OK is
                // among them.
                reply += port.ReadAll();
                return reply.contains("OK");
            },
            kWaitMs);
        // The prefix has 16 characters, so the one taken at + 16 is the first digit after the
        // comma: "+CPINR: SIM PIN,2" gives "2". An echoed "AT+CPINR" does not match, as it lacks
        // the colon and what follows.
        const int at = reply.indexOf("+CPINR: SIM PIN,");
        return at < 0 ? std::string() : reply.mid(at + 16, 1).toStdString();
    }

    // Declared first so that it is destroyed last.
    QTemporaryDir root_;
    int argc_ = 1;
    // QCoreApplication keeps references to argc and argv, so these members stand before app_ and
    // outlive it.
    char name_[16] = "VTGsmKitTest";
    char* argv_[2] = {name_, nullptr};
    // Optional, so that a case can end the application with reset() and begin another with
    // emplace().
    std::optional<QCoreApplication> app_{std::in_place, argc_, argv_};
    std::unique_ptr<ModemSimulator> sim_;
    QtMessageHandler previous_ = nullptr;
};

// The whole way through an initialisation: the script, the SIM query, the PIN, the radio, then the
// registration. The other initialisation cases leave this path at some point.
TEST_F(VTGsmKitTest, HuaweiWithItsPinComesUpAtHome) {
    begin(shipped("huawei"));
    setPin("1234");
    Events e;
    ASSERT_NE(startGroundInitEx(41, kDevice, kInit, Events::record, &e), 0);
    ASSERT_TRUE(finished(e));
    // The events are compared as plain numbers, so renumbering VTGsmStatusEvents fails here. The
    // sixth, 5, is the only one that differs from the sierra case below, which has 4 in its place.
    EXPECT_EQ(e.events, (std::vector<int>{16, 1, 14, 2, 3, 5, 7}));
    EXPECT_NE(e.operation, nullptr);
    EXPECT_EQ(e.result, 0);
    const std::vector<std::string> sent = received();
    // The whole list is compared, so an extra or repeated command fails too. The PIN goes out only
    // after the SIM has been asked whether it wants one.
    EXPECT_EQ(sent,
              (std::vector<std::string>{"AT&F", "ATE1", "AT+CPIN?", "AT+CPIN=\"1234\"", "AT+CFUN=1", "AT+CREG?"}));
    EXPECT_FALSE(isDeviceLocked(kDevice)) << "the operation gives the device access lock back";
    std::lock_guard<std::mutex> guard(gLogMutex);
    for (const QString& line : gLog) EXPECT_FALSE(line.contains(QStringLiteral("1234"))) << line.toStdString();
}

// A SIM blocks itself after three wrong PINs. The kit therefore has to remember a refused one, or
// an application that simply tries again would use up the attempts.
TEST_F(VTGsmKitTest, AWrongPinIsSentOnceUntilAnotherIsGiven) {
    begin(shipped("huawei"));
    setPin("4321");
    Events first;
    ASSERT_NE(startGroundInitEx(41, kDevice, kInit, Events::record, &first), 0);
    ASSERT_TRUE(finished(first));
    EXPECT_EQ(first.events, (std::vector<int>{16, 1, 14, 18}));
    EXPECT_EQ(count(received(), "AT+CPIN="), 1);
    // One of the three attempts is gone.
    EXPECT_EQ(pinRetries(), "2");

    Events again;
    ASSERT_NE(startGroundInitEx(41, kDevice, kInit, Events::record, &again), 0);
    ASSERT_TRUE(finished(again));
    // The caller sees the same events as the first time, although no PIN was sent in this run.
    EXPECT_EQ(again.events, (std::vector<int>{16, 1, 14, 18}));
    EXPECT_EQ(count(received(), "AT+CPIN="), 1) << "the refused PIN is not sent again";

    // A different PIN lifts the hold, and the count of PINs sent goes from 1 to 2.
    setPin("1234");
    Events right;
    ASSERT_NE(startGroundInitEx(41, kDevice, kInit, Events::record, &right), 0);
    ASSERT_TRUE(finished(right));
    EXPECT_EQ(right.events.back(), VTGsmFinished);
    EXPECT_EQ(count(received(), "AT+CPIN="), 2);
    std::lock_guard<std::mutex> guard(gLogMutex);
    for (const QString& line : gLog)
        EXPECT_FALSE(line.contains(QStringLiteral("4321")) || line.contains(QStringLiteral("1234")))
            << line.toStdString();
}

// The constructor's setPin(nullptr) is still in force, so there is no PIN to send. The events are
// the same as for a refused PIN; only the commands tell the two apart.
TEST_F(VTGsmKitTest, NoPinForASimThatAsksGivesTheSimError) {
    begin(shipped("huawei"));
    Events e;
    ASSERT_NE(startGroundInitEx(41, kDevice, kInit, Events::record, &e), 0);
    ASSERT_TRUE(finished(e));
    EXPECT_EQ(e.events, (std::vector<int>{16, 1, 14, 18}));
    EXPECT_EQ(count(received(), "AT+CPIN="), 0);
}

TEST_F(VTGsmKitTest, WithoutTheKitsPinSupportTheSimsRequestEndsTheInitialisationUnanswered) {
    begin(shipped("huawei"));
    setPin("1234");
    // The PIN is known, and the switch alone keeps it from being sent.
    setDeviceNetPinKitSupport(0);
    Events off;
    ASSERT_NE(startGroundInitEx(41, kDevice, kInit, Events::record, &off), 0);
    ASSERT_TRUE(finished(off));
    EXPECT_EQ(off.events, (std::vector<int>{16, 1, 14, 18}));
    EXPECT_EQ(count(received(), "AT+CPIN="), 0);
    EXPECT_EQ(pinRetries(), "3") << "no attempt of the SIM spent";

    // The PIN held back in the first run does not count as refused: with the support on again the
    // same one is sent, once.
    setDeviceNetPinKitSupport(1);
    Events on;
    ASSERT_NE(startGroundInitEx(41, kDevice, kInit, Events::record, &on), 0);
    ASSERT_TRUE(finished(on));
    EXPECT_EQ(on.events.back(), VTGsmFinished);
    EXPECT_EQ(count(received(), "AT+CPIN=\"1234\""), 1);
}

// The application ends while operations still run: one waits for continueGroundInit or for the
// reply of a modem gone silent, another for its turn on the device. Each ends with it, sends
// nothing more and gives the device back.
TEST_F(VTGsmKitTest, TheApplicationsEndEndsItsOperations) {
    // A short time-out brings the first operation quickly to the point where it waits for
    // continueGroundInit.
    qputenv("SKL_GSM_REGISTRATION_TIMEOUT", "1");
    Personality searching = shipped("sierra");
    // The second number is the registration status; 2 means not registered but searching, so the
    // search cannot succeed.
    searching.creg = "0,2";
    begin(searching);
    struct Case {
        const char* name;
        bool silent;
    };
    for (const Case c : {Case{"waiting for continue", false}, Case{"waiting for a reply", true}}) {
        sim_->SetSilent(c.silent);
        // The simulator keeps its list over both rounds, so the silent round waits for a command
        // beyond those of the first.
        const size_t sent = received().size();
        Events first;
        Events second;
        // This operation is the one that waits for its turn, since the first holds the device.
        second.wantsDictionary = true;
        ASSERT_NE(startGroundInitEx(12, kDevice, kInit, Events::record, &first), 0);
        ASSERT_NE(getTheDeviceInfo(12, kDevice, Events::record, &second), 0);
        ASSERT_TRUE(processEventsUntil(
            [&] {
                // A silent modem is being waited for once a new command has reached it; the other
                // round is known by its time-out event. Both handles are needed as well, because
                // they are used after the application has gone.
                const bool waiting =
                    c.silent ? received().size() > sent
                             : std::count(first.events.begin(), first.events.end(), int(VTGsmRegistrationTimeout)) == 1;
                return waiting && first.operation && second.operation;
            },
            kWaitMs))
            << c.name;
        // Kept for comparison: the end of the application must not add an event to either list.
        const std::vector<int> firstSeen = first.events;
        const std::vector<int> secondSeen = second.events;
        // Destroying the application has to end both operations before it returns, as the checks
        // that follow run no event loop. terminateOperation gives 0 for an operation that is no
        // longer running.
        app_.reset();
        EXPECT_EQ(terminateOperation(first.operation), 0) << c.name << ": ended with the application";
        EXPECT_EQ(terminateOperation(second.operation), 0) << c.name << ": ended with the application";
        EXPECT_FALSE(isDeviceLocked(kDevice)) << c.name;
        // A new application and one pass of its event loop would deliver whatever was still queued
        // for the callbacks.
        app_.emplace(argc_, argv_);
        QCoreApplication::processEvents();
        EXPECT_EQ(first.events, firstSeen) << c.name << ": no event after the end";
        EXPECT_EQ(second.events, secondSeen) << c.name << ": no event after the end";
    }
    // Ended at once, mostly before its thread has begun.
    sim_->SetSilent(false);
    // Repeated because it depends on timing how far the new thread has come when the application
    // ends.
    for (int i = 0; i < 10; ++i) {
        Events early;
        ASSERT_NE(startGroundInitEx(12, kDevice, kInit, Events::record, &early), 0);
        app_.reset();
        EXPECT_FALSE(isDeviceLocked(kDevice));
        app_.emplace(argc_, argv_);
        QCoreApplication::processEvents();
        // Even the started event is missing: it comes through the event loop and not from within
        // the start call.
        EXPECT_TRUE(early.events.empty());
    }
}

// Both are started before the event loop runs, so they compete for one port. The second has to
// wait; it must not report the device as busy.
TEST_F(VTGsmKitTest, OperationsStartedTogetherOnOneDeviceTakeTurns) {
    begin(shipped("sierra"));
    Events ground;
    Events device;
    device.wantsDictionary = true;
    ASSERT_NE(startGroundInitEx(12, kDevice, kInit, Events::record, &ground), 0);
    ASSERT_NE(getTheDeviceInfo(12, kDevice, Events::record, &device), 0);
    ASSERT_TRUE(finished(ground));
    ASSERT_TRUE(finished(device));
    EXPECT_EQ(ground.events.back(), VTGsmFinished);
    EXPECT_EQ(device.events, (std::vector<int>{16, 7})) << "neither finds the port taken by the other";
    EXPECT_FALSE(isDeviceLocked(kDevice));
}

TEST_F(VTGsmKitTest, UnsolicitedCodesAreNotedByCodeOnceTheDeviceIsWatched) {
    Personality searching = shipped("sierra");
    searching.creg = "0,2";
    // Both lines carry data, a caller's number and "1,1", which must not turn up in the log.
    searching.unsolicited = {{100, 150, "*EMWI: 1,1"}, {50, 150, "+CLIP: \"03012345\",129"}};
    begin(searching);
    // Gives copies taken under the lock, because the operation goes on logging while the case
    // looks at them.
    const auto noted = [] {
        std::lock_guard<std::mutex> guard(gLogMutex);
        QStringList lines;
        for (const QString& line : gLog)
            if (line.contains(QStringLiteral("unsolicited"))) lines << line;
        return lines;
    };
    // Searches until `polls` registration queries went out, then ends.
    const auto search = [&](size_t polls, const std::function<bool()>& enough) {
        Events e;
        // Counted anew for each search: with 3 queries sent so far and polls at 1, it waits for
        // the fourth.
        const size_t before = count(received(), "AT+CREG?");
        ASSERT_NE(startGroundInitEx(12, kDevice, kInit, Events::record, &e), 0);
        ASSERT_TRUE(processEventsUntil(
            [&] { return size_t(count(received(), "AT+CREG?")) >= before + polls && enough(); }, kWaitMs));
        ASSERT_EQ(terminateOperation(e.operation), 1);
        // terminateOperation only asks for the end. Waiting until the lock is free keeps the next
        // search from starting while this one still holds the device.
        ASSERT_TRUE(processEventsUntil([&] { return !isDeviceLocked(kDevice); }, kWaitMs));
    };
    // Three queries give the modem's own lines time to arrive, so an empty result means they were
    // not logged.
    search(3, [] { return true; });
    EXPECT_TRUE(noted().isEmpty()) << "dropped unseen while the device is not watched";

    initUnsolicitedMessageHandling(12, kDevice);
    search(1, [&] {
        const QStringList lines = noted();
        // The lines are compared whole: device and code, with nothing of the data after the colon.
        return lines.contains(QStringLiteral("VTGsmKit: HUAWEIMobile-Modem unsolicited *EMWI")) &&
               lines.contains(QStringLiteral("VTGsmKit: HUAWEIMobile-Modem unsolicited +CLIP"));
    });
    for (const QString& line : noted())
        EXPECT_FALSE(line.contains(QStringLiteral("0301")) || line.contains(QStringLiteral("1,1")))
            << line.toStdString();
}

// Either a carriage return or a line feed ends a line, and empty lines give nothing. The code is
// what stands before the colon, or the whole line without one. Control characters are left out, so
// "+C\x7fMT" becomes "+CMT". A code is cut to 16 characters: the plus sign and the letters A to O
// in the long example.
TEST_F(VTGsmKitTest, TheCodesOfWhatAModemSentBetweenCommands) {
    struct Case {
        QByteArray received;
        // In the order in which the lines arrived.
        QStringList codes;
    };
    // clang-format off
    const Case cases[] = {
        {"", {}},
        {"\r\n\r\n", {}},
        {"\r\n^RSSI:15\r\n", {"^RSSI"}},
        {"RING\r\n\r\n+CLIP: \"0301234\",129\r\n", {"RING", "+CLIP"}},
        {"+CREG: 1\r+PACSP1\n", {"+CREG", "+PACSP1"}},
        {"\x01+C\x7fMT\x1b:x\r\n", {"+CMT"}},
        {"+ABCDEFGHIJKLMNOPQRSTUVWXYZ: 1\r\n", {"+ABCDEFGHIJKLMNO"}},
        {": nothing before\r\n", {}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(gsmkit::unsolicitedCodes(c.received), c.codes) << c.received.toStdString();
}

// The table takes ids from both sides of several limits: 116 is a phone and 117 has no type, 600
// is a modem and 601 a phone. An id outside the numbering gives an empty text, from 0 up to the
// largest 32-bit value.
TEST_F(VTGsmKitTest, DeviceTypesOfTheNumbering) {
    struct Case {
        unsigned id;
        const char* type;
    };
    // clang-format off
    const Case cases[] = {
        {0, ""}, {1, "device_phone"}, {116, "device_phone"}, {117, ""}, {197, "device_modem"},
        {600, "device_modem"}, {601, "device_phone"}, {613, "device_modem"}, {1033, "device_modem"},
        {1124, "device_phone"}, {4999, ""}, {5000, "device_phone"}, {5004, "device_modem"},
        {5029, "device_phone"}, {5059, "device_modem"}, {5106, "device_modem"}, {5108, "device_phone"},
        {5124, "device_modem"}, {5153, "device_phone"}, {5154, ""}, {4294967295u, ""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(vtGsmGetDeviceTypeDescr(c.id), QString::fromLatin1(c.type)) << c.id;
}

TEST_F(VTGsmKitTest, SierraRegistersRoamingAndItsMissingCfunCountsAsOn) {
    Personality sierra = shipped("sierra");
    // Without these rules the simulator has no prepared answer for AT+CFUN=1. The initialisation
    // must go on to the registration all the same.
    sierra.replies.erase(
        std::remove_if(sierra.replies.begin(), sierra.replies.end(),
                       [](const auto& rule) { return rule.pattern.find("CFUN") != std::string::npos; }),
        sierra.replies.end());
    begin(sierra);
    Events e;
    ASSERT_NE(startGroundInitEx(12, kDevice, kInit, Events::record, &e), 0);
    ASSERT_TRUE(finished(e));
    EXPECT_EQ(e.events, (std::vector<int>{16, 1, 14, 2, 3, 4, 7}));
}

TEST_F(VTGsmKitTest, NetworkInformationMatchesTheModem) {
    Personality huawei = shipped("huawei");
    // The SIM asks for no PIN, so the reading gets past its first query.
    huawei.sim = "READY";
    begin(huawei);
    Events e;
    ASSERT_TRUE(readNetworkInformation(e));
    EXPECT_EQ(e.events, (std::vector<int>{16, 7}));
    ASSERT_TRUE(e.dictionary);
    const fnd::PlistValue& info = *e.dictionary;
    EXPECT_EQ(info.find("OperatorShortName")->stringValue(), "26202 voda DE");
    EXPECT_EQ(info.find("OperatorID")->intValue(), 26202);
    EXPECT_EQ(info.find("SignalStrength")->intValue(), 48);  // csq 15: 15 x 100 / 31
    EXPECT_EQ(info.find("NetworkStatus")->intValue(), 1);
    EXPECT_EQ(info.find("SimNumber")->stringValue(), "262021234567891");
    // The home operator is the start of the subscriber number: country 262 and network 02 give
    // 26202. It equals OperatorID here because the modem is at home.
    EXPECT_EQ(info.find("HomeOperatorID")->intValue(), 26202);
    EXPECT_EQ(info.find("HomeOperatorShortName")->stringValue(), "26202 voda DE");
    EXPECT_EQ(info.find("BeareType")->intValue(), 2);
    EXPECT_EQ(info.find("OstHSDPAProgr")->intValue(), 0);
    EXPECT_EQ(info.find("Ost2GCellType")->intValue(), 0);
}

// A card plugged in again waits for its PIN: its reading is the SIM error, not an empty network.
TEST_F(VTGsmKitTest, NetworkInformationOfASimWaitingForItsPinIsTheSimErrorUntilAGroundInitOpensIt) {
    begin(shipped("huawei"));
    // This answers from what an earlier operation learned and does not ask the SIM itself.
    EXPECT_FALSE(isSimWaitingForPin(kDevice)) << "nothing is known of a SIM nobody asked";
    Events e;
    ASSERT_TRUE(readNetworkInformation(e));
    EXPECT_EQ(e.events, (std::vector<int>{16, 18}));
    // The reading stops at the SIM query; nothing is asked of the network.
    EXPECT_EQ(received(), std::vector<std::string>{"AT+CPIN?"});
    EXPECT_TRUE(isSimWaitingForPin(kDevice));

    setPin("1234");
    Events ground;
    ASSERT_NE(startGroundInitEx(41, kDevice, kInit, Events::record, &ground), 0);
    ASSERT_TRUE(finished(ground));
    EXPECT_EQ(ground.events.back(), VTGsmFinished);
    // The successful initialisation clears what the reading had noted.
    EXPECT_FALSE(isSimWaitingForPin(kDevice));
}

TEST_F(VTGsmKitTest, AnOperationStartedDuringTheReadinessCheckWaitsForItsTurn) {
    Personality card = shipped("sierra");
    // Much longer than the 100 ms of the timer below, so the timer fires while the check is still
    // waiting for its answer.
    card.delayMs = 600;
    begin(card);
    Events e;
    e.wantsDictionary = true;
    // Started while the check's AT waits for its slow answer on this thread.
    QTimer::singleShot(100, [&] { ASSERT_NE(startGetNetworkInfoEx(12, kDevice, Events::record, &e), 0); });
    // The check runs the event loop while it waits, which is how the timer's start call gets in
    // between on this same thread.
    EXPECT_EQ(isDeviceReady(kDevice), 1);
    ASSERT_TRUE(finished(e));
    EXPECT_EQ(e.events, (std::vector<int>{16, 7})) << "the operation does not find the port taken by the check";
}

TEST_F(VTGsmKitTest, DeviceInformationCarriesFirmwareAndSerial) {
    begin(shipped("sierra"));
    Events e;
    e.wantsDictionary = true;
    ASSERT_NE(getTheDeviceInfo(12, kDevice, Events::record, &e), 0);
    ASSERT_TRUE(finished(e));
    ASSERT_TRUE(e.dictionary);
    // The keys are part of what callers depend on, odd spelling included.
    EXPECT_EQ(e.dictionary->find("SerDevOstranOidFWV")->stringValue(), "F1_0_0_8AP");
    EXPECT_EQ(e.dictionary->find("SerDevOstranSerial")->stringValue(), "354567890123452");
}

TEST_F(VTGsmKitTest, ConnectInitSendsTheApnAndMakesNoScript) {
    begin(shipped("sierra"));
    // The value is itself in script notation, with 34 for a quotation mark and 13 for the carriage
    // return. It stands inside a write "..." statement, of which only the quoted text reaches the
    // modem.
    const std::map<QString, QString> apn{
        {"[LABEL_APN_LINE]", "write \"AT+CGDCONT=1,\\34IP\\34,\\34internet.t-d1.de\\34\\13\""}};
    Events e;
    // Filled beforehand, so that an empty text afterwards shows that the call cleared it.
    QString script = QStringLiteral("left over");
    ASSERT_NE(startConnectInitEx(12, kDevice, "AT&F\\13[SKL][LABEL_APN_LINE]", &apn, Events::record, &e, &script), 0);
    ASSERT_TRUE(finished(e));
    EXPECT_EQ(e.events, (std::vector<int>{16, 7}));
    EXPECT_TRUE(script.isEmpty());
    EXPECT_EQ(received(), (std::vector<std::string>{"AT&F", "AT+CGDCONT=1,\"IP\",\"internet.t-d1.de\""}));

    // The semicolon, the star and the hash are outside the characters allowed for an APN.
    const std::map<QString, QString> worse{{"[LABEL_APN_LINE]", "AT+CGDCONT=1,\\34IP\\34,\\34web;D*99#\\34\\13"}};
    Events refused;
    // The refusal is the return value 0: no operation begins, so there is no event to wait for.
    EXPECT_EQ(startConnectInitEx(12, kDevice, "[LABEL_APN_LINE]", &worse, Events::record, &refused, nullptr), 0);
    EXPECT_EQ(received().size(), 2u) << "nothing is sent for an APN outside [A-Za-z0-9.-]";
    EXPECT_TRUE(refused.events.empty());
}

TEST_F(VTGsmKitTest, ABadPinIsNeverSent) {
    begin(shipped("huawei"));
    // Four characters, so the length would do; only the semicolon makes it no PIN.
    setPin("12;4");
    Events e;
    ASSERT_NE(startGroundInitEx(41, kDevice, kInit, Events::record, &e), 0);
    ASSERT_TRUE(finished(e));
    EXPECT_EQ(e.events.back(), VTGsmSimError);
    EXPECT_EQ(count(received(), "AT+CPIN="), 0);
}

TEST_F(VTGsmKitTest, AnotherProgramOnThePortMakesTheDeviceBusy) {
    begin(shipped("sierra"));
    // Stays open to the end of the case, so the initialisation and the readiness check both find
    // the port held.
    serialclock::Serial other;
    other.SetSerialPort(serialclock::SerialPortDescriptor::OnNode(kDevice, QString::fromStdString(sim_->SlavePath())));
    ASSERT_TRUE(other.Open());
    Events e;
    ASSERT_NE(startGroundInitEx(12, kDevice, kInit, Events::record, &e), 0);
    ASSERT_TRUE(finished(e));
    EXPECT_EQ(e.events, (std::vector<int>{16, 19}));
    EXPECT_EQ(isDeviceReady(kDevice), 1) << "a port held by a living process counts as ready";
}

// begin() is not called, so no link for the device exists below the root directory.
TEST_F(VTGsmKitTest, AnAbsentDeviceAsksToQuitAndIsNotReady) {
    Events e;
    ASSERT_NE(startGroundInitEx(12, kDevice, kInit, Events::record, &e), 0);
    ASSERT_TRUE(finished(e));
    EXPECT_EQ(e.events, (std::vector<int>{16, 20}));
    EXPECT_EQ(isDeviceReady(kDevice), 0);
}

TEST_F(VTGsmKitTest, ReadyWhenTheModemAnswersAt) {
    begin(shipped("sierra"));
    EXPECT_EQ(isDeviceReady(kDevice), 1);
    // The port still opens, but the AT gets no answer, and that alone makes the device not ready.
    sim_->SetSilent(true);
    EXPECT_EQ(isDeviceReady(kDevice), 0);
}

TEST_F(VTGsmKitTest, ATimedOutSearchWaitsForContinueAndEndsWhenTerminated) {
    // Overrides the fixture's 60, so that the time-out comes well within kWaitMs.
    qputenv("SKL_GSM_REGISTRATION_TIMEOUT", "1");
    Personality searching = shipped("sierra");
    searching.creg = "0,2";
    begin(searching);
    Events e;
    ASSERT_NE(startGroundInitEx(12, kDevice, kInit, Events::record, &e), 0);
    const auto timeouts = [&] { return std::count(e.events.begin(), e.events.end(), int(VTGsmRegistrationTimeout)); };
    ASSERT_TRUE(processEventsUntil([&] { return timeouts() == 1; }, kWaitMs));
    // Read while the operation is waiting, so any later query comes from the search that
    // continueGroundInit resumed.
    const size_t polls = count(received(), "AT+CREG?");
    continueGroundInit(kDevice);
    // The resumed search times out in its turn and waits again; one continue is good for one more
    // round.
    ASSERT_TRUE(processEventsUntil([&] { return timeouts() == 2; }, kWaitMs));
    EXPECT_GT(size_t(count(received(), "AT+CREG?")), polls) << "the search went on";

    // 1 says that the operation was still running. The loop after it waits for the 0 that says it
    // has ended.
    ASSERT_EQ(terminateOperation(e.operation), 1);
    ASSERT_TRUE(processEventsUntil([&] { return terminateOperation(e.operation) == 0; }, kWaitMs))
        << "the operation ends";
    const size_t seen = e.events.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(e.events.size(), seen) << "no event after the end";
    // The termination itself is not reported: the last event is still the second time-out.
    EXPECT_EQ(e.events.back(), VTGsmRegistrationTimeout);
    EXPECT_FALSE(isDeviceLocked(kDevice));
}

// pppd must not find the line open: the lock for a link is taken only once the kit's operation
// that talks on the device has ended.
TEST_F(VTGsmKitTest, ALinkTakesTheLockOnceTheOperationOnTheLineHasEnded) {
    Events e;
    // 300 ms for each answer keeps the reading on the line long enough to be met there.
    ASSERT_NO_FATAL_FAILURE(startReadingOnASlowCard(300, e));
    // The first command received proves that the reading has the port; before that the lock might
    // still be free.
    ASSERT_TRUE(processEventsUntil([&] { return !received().empty(); }, kWaitMs));
    EXPECT_EQ(acquireDeviceLockEx(kDevice, 0.01, true), 0) << "the reading is on the line";
    // Each try waits only briefly, so the event loop keeps running between the tries and the
    // reading can finish.
    ASSERT_TRUE(processEventsUntil([&] { return acquireDeviceLockEx(kDevice, 0.01, true) == 1; }, kWaitMs));
    ASSERT_TRUE(finished(e));
    EXPECT_EQ(e.events, (std::vector<int>{16, 7})) << "the reading ended as it began";
    EXPECT_EQ(unlockDeviceLock(kDevice), 1);
}

TEST_F(VTGsmKitTest, TheLockPassesToAnotherProcessOnlyAfterRelease) {
    // No modem is needed here: the lock works on the device's name alone.
    ASSERT_EQ(acquireDeviceLockEx(kDevice, 0, true), 1);
    EXPECT_TRUE(isDeviceLocked(kDevice)) << "the holder sees it locked";
    EXPECT_EQ(acquireDeviceLockEx(kDevice, 0, true), 1) << "the holder may take it again";
    // The first of two releases for the two acquisitions. The lock is still held after it, which
    // the child has to find.
    EXPECT_EQ(unlockDeviceLock(kDevice), 1);
    // Left without close-on-exec, so that the child inherits the write end under the same number.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Must be set before the spawn, which copies the environment, and is removed right after it so
    // that the helper case skips itself in this process.
    qputenv("SKL_TEST_LOCK_READY_FD", QByteArray::number(ready[1]));
    // The child is this same program, started again with a filter that leaves only the helper
    // case.
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=HelperProcessLock.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ), 0);
    qunsetenv("SKL_TEST_LOCK_READY_FD");
    ::close(ready[1]);
    char byte;
    // Waits until the child has made its checks. As this process has closed its own write end, a
    // child that dies without writing ends the read with 0 and does not leave it hanging.
    EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the child found the lock held";
    ::close(ready[0]);
    // The second release, which lets the waiting child have the lock.
    EXPECT_EQ(unlockDeviceLock(kDevice), 1);
    EXPECT_EQ(unlockDeviceLock(kDevice), 0) << "nothing more to give back";
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child took the lock within its time-out";
    EXPECT_FALSE(isDeviceLocked(kDevice)) << "the child's end drops its lock";
}

// The other process of the case above: it finds the lock held, says so, then waits for it.
TEST(HelperProcessLock, TakesTheLockOnceItIsReleased) {
    const QByteArray fd = qgetenv("SKL_TEST_LOCK_READY_FD");
    if (fd.isEmpty()) GTEST_SKIP() << "run by TheLockPassesToAnotherProcessOnlyAfterRelease";
    EXPECT_TRUE(isDeviceLocked(kDevice));
    // The short time-out has to run out, because the parent releases only after it has read the
    // byte.
    EXPECT_EQ(acquireDeviceLockEx(kDevice, 0.05, false), 0);
    const char byte = 1;
    // Written after both checks, since the parent lets go of the lock as soon as it arrives. The
    // value of the byte does not matter.
    ASSERT_EQ(::write(fd.toInt(), &byte, 1), 1);
    ::close(fd.toInt());
    EXPECT_EQ(acquireDeviceLockEx(kDevice, 15, false), 1);
}

TEST_F(VTGsmKitTest, IterationNamesThePortsOfTheTableAndTheExtraOnes) {
    begin(shipped("sierra"));
    // An extra port is given as its path, an equals sign and the name under which it is to be
    // listed.
    qputenv("SKL_EXTRA_SERIAL_PORTS", QByteArray::fromStdString(sim_->SlavePath()) + "=TestModem");
    QStringList names;
    const int found = devicesIteration(
        [](void* context, void* const* params, int count) {
            ASSERT_EQ(count, 1);
            static_cast<QStringList*>(context)->append(QString::fromUtf8(static_cast<const char*>(params[0])));
        },
        &names);
    qunsetenv("SKL_EXTRA_SERIAL_PORTS");
    // The callback runs once for each port counted. Only the extra port is looked for by name.
    EXPECT_EQ(found, names.size());
    EXPECT_TRUE(names.contains(QStringLiteral("TestModem")));
}

// The simulator takes "*" commands for basic ones, so this device is a pseudo-terminal that
// the test answers itself.
TEST_F(VTGsmKitTest, GpsModeSetAndReadBack) {
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test. The slave side
    // can be opened only after grantpt and unlockpt.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // Raw mode, because a terminal would otherwise echo the replies back and turn the carriage
    // return that ends a command into a line feed.
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ASSERT_TRUE(QFile::link(QString::fromLatin1(::ptsname(master)), root_.path() + "/dev/cu." + kDevice));
    std::vector<std::string> commands;
    // executeCommand blocks this thread until the reply has come, so the phone needs a thread of
    // its own. The list of commands is read here only after the join.
    std::thread phone([&] {
        std::string line;
        char c;
        QElapsedTimer guard;
        guard.start();
        while (commands.size() < 2 && guard.elapsed() < 20000) {
            // With no slave side open the read fails at once, so the loop pauses and tries again.
            if (::read(master, &c, 1) != 1) {  // no one has the port open between the commands
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (c != '\r') {
                line += c;
                continue;
            }
            // The carriage return ends the command and is not kept. Only the query gets a line of
            // data before its OK.
            commands.push_back(line);
            const std::string reply = line == "AT*E2GPSCTL?" ? "\r\n*E2GPSCTL: 3,5,0\r\n\r\nOK\r\n" : "\r\nOK\r\n";
            (void)!::write(master, reply.data(), reply.size());
            line.clear();
        }
    });
    CoreCommandBuilder builder;
    builder.createCmd(CoreCommandBuilder::SetGpsMode);
    builder.setGpsMode(2);
    EXPECT_TRUE(builder.executeCommand(kDevice, 5119, 2));
    builder.createCmd(CoreCommandBuilder::ReadGpsMode);
    EXPECT_TRUE(builder.executeCommand(kDevice, 5119, 2));
    phone.join();
    ::close(master);
    // The 3 is the first number of the phone's reply and not the 2 set before, which shows that
    // the mode was read from the device.
    EXPECT_EQ(builder.getGpsMode(), 3);
    EXPECT_EQ(commands, (std::vector<std::string>{"AT*E2GPSCTL=2,2,0", "AT*E2GPSCTL?"}));
    EXPECT_FALSE(isDeviceLocked(kDevice));
}

TEST_F(VTGsmKitTest, PowerOffSwitchesTheRadioOff) {
    begin(shipped("huawei"));
    // Started without a callback, so there is no event to wait for and the case watches the
    // simulator's side.
    ASSERT_NE(startPowerOffDeviceEx(41, kDevice, nullptr, nullptr), 0);
    EXPECT_TRUE(sim_->WaitForReceived(1, std::chrono::seconds(10)));
    // Nothing comes before the switch, neither an init script nor a SIM query.
    EXPECT_EQ(received(), (std::vector<std::string>{"AT+CFUN=0"}));
}

}  // namespace
