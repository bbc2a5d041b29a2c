// The host runs commands through the real bundles on a serial port over the modem simulator.
#include "TranslatorHost.h"

#include "SerialClock/Serial.h"

#include "ModemSimulator.h"
#include "Personality.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

using attranslators::Exchange;
using attranslators::TranslatorHost;
using modemsim::ModemSimulator;
using modemsim::Personality;

// Each test builds its own fixture, so the temporary root, host and timeout never carry over.
// Members are destroyed in reverse order: the port goes before the simulator it is opened on, and
// both go before the application object.
class TranslatorHostTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so mRoot already has a path here. The variable
    // and the directory are in place before Begin opens the port.
    TranslatorHostTest() {
        qputenv("SKL_ROOT", mRoot.path().toLocal8Bit());
        QDir(mRoot.path()).mkpath(QStringLiteral("run/lock"));
    }
    // This body runs before the members are destroyed, so the variable is gone before the
    // directory it names.
    ~TranslatorHostTest() override { qunsetenv("SKL_ROOT"); }

    // A shipped personality without its periodic lines, so that every piece read is the reply's.
    static Personality Shipped(const std::string& name) {
        Personality personality = Personality::Load(Personality::Find(name));
        personality.unsolicited.clear();
        return personality;
    }

    // The simulator must be running before its SlavePath is read and the port opened on it. A
    // failed ASSERT_TRUE returns from Begin only, not from the calling test.
    void Begin(Personality personality) {
        mSim = std::make_unique<ModemSimulator>(std::move(personality));
        mSim->Start();
        mPort.SetSerialPort(serialclock::SerialPortDescriptor::OnNode("modem", QString::fromStdString(mSim->SlavePath())));
        ASSERT_TRUE(mPort.Open());
    }

    Exchange Run(const std::string& family, const std::string& command, const VTATMessage& request) {
        return mHost.Run(mPort, family, command, request);
    }
    // A request without a payload has size 0 and null data.
    static VTATMessage Plain(int32_t id) { return VTATMessage{VTATMessageKindRequest, id, 0, nullptr}; }
    template <class Record>
    static const Record& Data(const Exchange& exchange) {
        // EXPECT_NE does not stop the function and the next line dereferences the reply, so tests
        // assert Complete() before they call this. The returned reference points into the reply's
        // data, so keep the exchange in a named variable while using it.
        EXPECT_NE(exchange.reply, nullptr);
        EXPECT_EQ(exchange.reply->dataSize, static_cast<int32_t>(sizeof(Record)));
        return *static_cast<const Record*>(exchange.reply->data);
    }

    QTemporaryDir mRoot;
    // QCoreApplication keeps references to argc and argv, so they are members declared before mApp
    // and outlive it.
    int mArgc = 1;
    char mName[24] = "TranslatorHostTest";
    char* mArgv[2] = {mName, nullptr};
    QCoreApplication mApp{mArgc, mArgv};
    TranslatorHost mHost{SKL_AT_TRANSLATORS_BUILD_DIR};
    std::unique_ptr<ModemSimulator> mSim;
    serialclock::Serial mPort;
};

TEST_F(TranslatorHostTest, SignalQualityInThreePieces) {
    Personality huawei = Shipped("huawei");
    // An echoed command would come before the reply and shift the piece boundaries.
    huawei.echo = false;
    huawei.chunkBytes = 8;  // "\r\n+CSQ: 15,99\r\n\r\nOK\r\n" in 8, 8 and 6 bytes
    huawei.chunkGapMs = 300;
    Begin(huawei);
    const Exchange csq = Run("at_huawei", "ETSI_SIGNAL_STRENGTH", Plain(ETSI_SIGNAL_STRENGTH));
    EXPECT_EQ(csq.sent, "AT+CSQ\r");
    // One status is expected for each piece. The first ends after "+CSQ: ", the second after the
    // carriage return that opens the blank line, and both give 4; only the third holds OK and
    // gives 2.
    EXPECT_EQ(csq.statuses, (std::vector<int32_t>{4, 4, 2}));
    ASSERT_TRUE(csq.Complete());
    // Integer division: 1500 / 32 gives 46.
    EXPECT_EQ(Data<VTATSignalStrength>(csq).signal, 15 * 100 / 32);
    // The second field of the reply is 99, which AT+CSQ uses for an unknown error rate; the record
    // has -1 for it.
    EXPECT_EQ(Data<VTATSignalStrength>(csq).bitErrorRate, -1);
    // The simulator lists commands without the carriage return that csq.sent keeps.
    EXPECT_EQ(mSim->Received(), (std::vector<std::string>{"AT+CSQ"}));
}

TEST_F(TranslatorHostTest, PinStateWrongPinRightPin) {
    Begin(Shipped("huawei"));
    const Exchange asked = Run("at_huawei", "ETSI_PIN_REQUEST", Plain(ETSI_PIN_REQUEST));
    ASSERT_TRUE(asked.Complete());
    // State 2 is expected while the PIN is still to be entered, and state 1 after the right one.
    EXPECT_EQ(Data<VTATPinState>(asked).state, 2);

    VTATSetPin pin{};
    std::strcpy(pin.pin, "1111");
    // The request holds a pointer to pin, so copying "1234" into it later changes what the second
    // Run sends without a new request.
    const VTATMessage request{VTATMessageKindRequest, ETSI_SET_PIN, sizeof pin, &pin};
    const Exchange refused = Run("at_huawei", "ETSI_SET_PIN", request);
    EXPECT_EQ(refused.status, VTATStatusError);
    EXPECT_EQ(refused.reply, nullptr);

    std::strcpy(pin.pin, "1234");
    const Exchange entered = Run("at_huawei", "ETSI_SET_PIN", request);
    EXPECT_EQ(entered.status, VTATStatusComplete);
    const Exchange ready = Run("at_huawei", "ETSI_PIN_REQUEST", Plain(ETSI_PIN_REQUEST));
    ASSERT_TRUE(ready.Complete());
    EXPECT_EQ(Data<VTATPinState>(ready).state, 1);
    // Four runs give exactly four lines, so the refused PIN was not sent a second time.
    EXPECT_EQ(mSim->Received(),
              (std::vector<std::string>{"AT+CPIN?", "AT+CPIN=\"1111\"", "AT+CPIN=\"1234\"", "AT+CPIN?"}));
}

TEST_F(TranslatorHostTest, HuaweiSystemConfiguration) {
    Begin(Shipped("huawei"));
    // The expected fields come from the shipped personality's answer, so a change to that
    // personality has to be matched here.
    const Exchange syscfg = Run("at_huawei", "HUAWEI_GET_SYS_CONF_REF_SET", Plain(HUAWEI_GET_SYS_CONF_REF_SET));
    ASSERT_TRUE(syscfg.Complete());
    const auto& c = Data<VTATSysConfig>(syscfg);
    EXPECT_EQ(c.mode, 2);
    EXPECT_EQ(c.acquisitionOrder, 2);
    EXPECT_EQ(c.band, 0x3FFFFFFFu);
    EXPECT_EQ(c.roaming, 1);
    EXPECT_EQ(c.serviceDomain, 2);
    EXPECT_EQ(mSim->Received(), (std::vector<std::string>{"AT^SYSCFG?"}));
}

TEST_F(TranslatorHostTest, OperatorScanOfAGenericModem) {
    Begin(Shipped("generic"));
    // An empty family names no maker's bundle, so the command has to be found in the common ones.
    const Exchange scan = Run("", "ETSI_GET_EX_PLMN_SELECTION", Plain(ETSI_GET_EX_PLMN_SELECTION));
    EXPECT_EQ(scan.sent, "at+cops=?\r");
    ASSERT_TRUE(scan.Complete());
    const auto& list = Data<VTATOperatorList>(scan);
    EXPECT_STREQ(list.entries[0].longName, "T-Mobile D");
    // In the standard's operator list, 2 marks the current network and 3 a forbidden one.
    EXPECT_EQ(list.entries[0].status, 2);
    EXPECT_STREQ(list.entries[1].numericName, "26202");
    EXPECT_STREQ(list.entries[2].shortName, "E-Plus");
    EXPECT_EQ(list.entries[2].status, 3);
    EXPECT_EQ(list.entries[3].status, 0);
    EXPECT_EQ(mSim->Received(), (std::vector<std::string>{"at+cops=?"}));
}

TEST_F(TranslatorHostTest, MakerQueries) {
    struct Case {
        const char* personality;
        const char* family;
        const char* command;
        int32_t id;
        const char* sent;
        // The leading 32-bit values of the reply's data, in order. The length of this list decides
        // how many are read, so it must not exceed what the reply holds.
        std::vector<int32_t> values;
    };
    const std::vector<Case> cases{
        {"novatel", "at_novatel", "NOVATEL_GET_PREF_CUR_ACT", NOVATEL_GET_PREF_CUR_ACT, "AT$NWRAT?", {0, 2, 3}},
        {"zte", "at_zte", "ZTE_GET_NET_SEL_MOD", ZTE_GET_NET_SEL_MOD, "AT+ZSNT?", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.personality);
        // On the second pass the port is still open on the first simulator, which Begin is about
        // to replace, so it is closed first.
        mPort.Close();
        Begin(Shipped(c.personality));
        const Exchange query = Run(c.family, c.command, Plain(c.id));
        ASSERT_TRUE(query.Complete());
        ASSERT_NE(query.reply, nullptr);
        // The two commands answer with different records, so the data is read as a plain run of
        // integers and not through Data, which also means that its size is not checked.
        const auto* values = static_cast<const int32_t*>(query.reply->data);
        EXPECT_EQ(std::vector<int32_t>(values, values + c.values.size()), c.values);
        EXPECT_EQ(mSim->Received(), (std::vector<std::string>{c.sent}));
    }
}

TEST_F(TranslatorHostTest, IndicatorRangesOfAKessinPhone) {
    Begin(Shipped("kessin-cind"));
    const Exchange ranges = Run("at_ks", "ETSI_GET_EX_INDICATOR_CTRL", Plain(ETSI_GET_EX_INDICATOR_CTRL));
    ASSERT_TRUE(ranges.Complete());
    const auto& r = Data<VTATIndicatorRanges>(ranges);
    // The order matters: name i is compared with entry i, so "signal" is entry 1 and "smsfull"
    // entry 7. Entry 8, just past these eight, must have an empty name.
    const std::vector<std::string> names{"battchg", "signal", "service", "sounder", "message", "call", "roam", "smsfull"};
    for (size_t i = 0; i < names.size(); ++i) EXPECT_STREQ(r.entries[i].name, names[i].c_str());
    EXPECT_EQ(r.entries[1].highest, 5u);
    EXPECT_EQ(r.entries[7].highest, 1u);
    EXPECT_STREQ(r.entries[8].name, "");
    EXPECT_EQ(mSim->Received(), (std::vector<std::string>{"AT+CIND=?"}));
}

TEST_F(TranslatorHostTest, SilentModemTimesOut) {
    Personality silent = Shipped("generic");
    silent.silent = true;
    Begin(silent);
    // The short limit keeps the test quick, as it has to wait until the time runs out.
    mHost.SetTimeoutMs(300);
    const Exchange csq = Run("", "ETSI_SIGNAL_STRENGTH", Plain(ETSI_SIGNAL_STRENGTH));
    EXPECT_TRUE(csq.timedOut);
    EXPECT_FALSE(csq.Complete());
    EXPECT_EQ(csq.reply, nullptr);
    // The command did reach the modem, so what timed out was the wait for its reply.
    EXPECT_EQ(mSim->Received(), (std::vector<std::string>{"AT+CSQ"}));
}

TEST_F(TranslatorHostTest, UnpluggedModemEndsTheExchange) {
    Personality silent = Shipped("generic");
    silent.silent = true;
    Begin(silent);
    // The timer fires only while events are processed, which here happens inside Run, so the modem
    // vanishes during the wait. No timeout is set, so the default must exceed these 100 ms for the
    // loss to come first.
    QTimer::singleShot(100, [this] { mSim->Stop(); });
    const Exchange csq = Run("", "ETSI_SIGNAL_STRENGTH", Plain(ETSI_SIGNAL_STRENGTH));
    EXPECT_TRUE(csq.lost);
    EXPECT_FALSE(csq.timedOut);
    EXPECT_EQ(csq.reply, nullptr);
}

TEST(TranslatorHostResolve, FamilyBundleFirstThenTheCommonOnes) {
    TranslatorHost host(SKL_AT_TRANSLATORS_BUILD_DIR);
    // Each row is family, command and the bundle expected to supply it. at_novatel has its own
    // ETSI_GET_PHONE_FUNCTION, which wins over the one in at_etsi; at_huawei has none, so the same
    // command falls through to at_etsi.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"at_novatel", "ETSI_GET_PHONE_FUNCTION", "at_novatel"},
        {"", "ETSI_GET_PHONE_FUNCTION", "at_etsi"},
        {"at_huawei", "ETSI_GET_PHONE_FUNCTION", "at_etsi"},
        {"at_huawei", "ITU_REQ_MODEL_ID", "at_itu"},
        {"at_zte", "VT_PLAIN_RAW", "at_vt"},
        {"at_ks", "ETSI_GET_EX_INDICATOR_CTRL", "at_ks"},
    };
    for (const auto& [family, command, bundle] : cases) {
        const auto found = host.Resolve(family, command);
        ASSERT_TRUE(found.has_value()) << family << " " << command;
        EXPECT_EQ(found->bundle->Name(), bundle) << family << " " << command;
    }
    // at_ks supplies this command when it is the family, but without a family the makers' bundles
    // are not searched.
    EXPECT_FALSE(host.Resolve("", "ETSI_GET_EX_INDICATOR_CTRL").has_value());
    EXPECT_FALSE(host.Resolve("", "NO_SUCH_COMMAND").has_value());
    // A family name that is not a bundle's name loads nothing of its own.
    EXPECT_EQ(host.Resolve("../at_etsi", "ETSI_SIGNAL_STRENGTH")->bundle->Name(), "at_etsi");
    // The failed load is recorded under the name exactly as it was passed, even though the command
    // itself was resolved.
    EXPECT_EQ(host.LoadErrors().count("../at_etsi"), 1u);
}

// Code that another user could have replaced is not loaded.
TEST(TranslatorHostResolve, RefusesBundlesOthersMayWrite) {
    // The test works on a copy, so the modes of the built bundle stay as they are.
    QTemporaryDir folder;
    const std::filesystem::path copy = std::filesystem::path(folder.path().toStdString()) / "at_zte.bundle";
    std::filesystem::copy(std::string(SKL_AT_TRANSLATORS_BUILD_DIR) + "/at_zte.bundle", copy,
                          std::filesystem::copy_options::recursive);
    const std::string code = (copy / "Contents/MacOS/at_zte.so").string();
    // 0775 adds write permission for the group and 0757 for others; either one alone must be
    // enough for a refusal.
    for (const mode_t mode : {0775, 0757}) {
        ASSERT_EQ(::chmod(code.c_str(), mode), 0);
        // A new host for each mode, so no result can be left from an earlier load.
        TranslatorHost host(folder.path().toStdString());
        EXPECT_EQ(host.Bundle("at_zte"), nullptr) << std::oct << mode;
        EXPECT_NE(host.LoadErrors().at("at_zte").find("writable"), std::string::npos);
    }
    // The same file loads once only its owner may write it, which shows that the mode alone caused
    // the refusals.
    ASSERT_EQ(::chmod(code.c_str(), 0755), 0);
    TranslatorHost host(folder.path().toStdString());
    EXPECT_NE(host.Bundle("at_zte"), nullptr);
    // Only at_zte was copied, so this also shows that the host does not fall back to the build's
    // folder.
    EXPECT_EQ(host.Bundle("at_etsi"), nullptr);
}

TEST(TranslatorHostResolve, FolderFromTheEnvironmentElseTheBuilds) {
    ::setenv("SKL_AT_TRANSLATORS", "/nowhere/translators", 1);
    // The variable must be set before the default-constructed host below, which takes its folder
    // from it.
    EXPECT_EQ(TranslatorHost::DefaultFolder(), "/nowhere/translators");
    TranslatorHost elsewhere;
    // A folder that does not exist gives an empty result, not an exception.
    EXPECT_FALSE(elsewhere.Resolve("", "ETSI_SIGNAL_STRENGTH").has_value());
    ::unsetenv("SKL_AT_TRANSLATORS");
    EXPECT_EQ(TranslatorHost::DefaultFolder(), SKL_AT_TRANSLATORS_BUILD_DIR);
    TranslatorHost built;
    EXPECT_TRUE(built.Resolve("", "ETSI_SIGNAL_STRENGTH").has_value());
}

}  // namespace
