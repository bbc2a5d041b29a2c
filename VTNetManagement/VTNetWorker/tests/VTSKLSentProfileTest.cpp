// A sent profile stored through the one routine, read back through the profile store.
#include "VTException.h"
#include "VTRegistry.h"
#include "VTSKLControlInterface.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSentProfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Fills in a sent profile and follows it two ways. The store tests pass it to storeSentProfile and
// read the result back as the default profile, with the name, the monitor port and the DNS list
// derived from the sent values. The last test needs no store: it turns the fields into the
// hand-over's argument list and back, and then reads them from plain texts. The order of the
// fields is shared by these conversions, so a changed field list must also change the positions
// and the signature checked there.
VTSKLSentProfile sent() {
    VTSKLSentProfile v;
    v.providerName = "Telekom";
    v.deviceName = "HUAWEIMobile-Modem";
    v.protocol = "GPRS/UMTS";
    v.userName = "t-mobile";
    v.password = "tm";
    v.dnsAddresses = "10.74.210.210,10.74.210.211";
    v.dialNumber = "*99#";
    v.readSpeed = 7200000;
    v.writeSpeed = 384000;
    v.modemName = "E220";
    v.coreInitString = "AT&F";
    v.connectInitString = "AT+CGDCONT=1,\"IP\",\"internet.t-mobile\"";
    v.deviceId = 5058;
    v.gprsSetup = "1";
    v.operatorID = 26201;
    v.roamingSituation = true;
    v.homeProviderName = "T-Mobile D";
    v.homeOperatorID = 26201;
    v.pinNumber = "0123";
    v.manualSelectedNetwork = true;
    v.imsiNumber = "262011234567890";
    v.imeiNumber = "351234567890123";
    return v;
}

class SentProfileTest : public ::testing::Test {
  protected:
    // Set before anything fetches the manager, so the store is made in this test's own home.
    void SetUp() override { ::setenv("XDG_DATA_HOME", home_.path().toUtf8().constData(), 1); }
    void TearDown() override {
        // Storing and reading went through the process-wide manager, so it is released here and
        // the next test starts with its own home.
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        ::unsetenv("XDG_DATA_HOME");
    }
    QTemporaryDir home_;
};

TEST_F(SentProfileTest, TheValuesBecomeTheDefaultProfile) {
    // The name is made from device, IMSI and protocol, with the slash replaced: GPRS/UMTS becomes
    // GPRS_UMTS.
    EXPECT_EQ(storeSentProfile(sent(), false), "_HUAWEIMobile-Modem_262011234567890_GPRS_UMTS");
    // Opened without a name: storing must also have made the profile the default.
    VTSKLProfile* p = VTSKLProfilesManager::getInstance()->open();
    EXPECT_EQ(p->getProfileName(), "_HUAWEIMobile-Modem_262011234567890_GPRS_UMTS");
    EXPECT_EQ(p->getNetwork(), QString("Telekom"));
    EXPECT_EQ(p->getDeviceName(), QString("HUAWEIMobile-Modem"));
    EXPECT_EQ(p->getMonitorDeviceName(), QString("HUAWEIMobile-Modem"));
    // The slash is replaced only in the profile's name; the stored protocol keeps it.
    EXPECT_EQ(p->getProtocol(), QString("GPRS/UMTS"));
    EXPECT_EQ(p->getAuthName(), QString("t-mobile"));
    EXPECT_EQ(p->getAuthPasswd(), QString("tm"));
    // The addresses were sent as one text and are split at the comma.
    EXPECT_EQ(p->getDNSAddrs(), QStringList({"10.74.210.210", "10.74.210.211"}));
    EXPECT_EQ(p->getDialNumber(), QString("*99#"));
    EXPECT_EQ(p->getMaxDownSpeed(), 7200000u);
    EXPECT_EQ(p->getMaxUploadSpeed(), 384000u);
    EXPECT_EQ(p->getModemName(), QString("E220"));
    EXPECT_EQ(p->getCoreInitString(), QString("AT&F"));
    EXPECT_EQ(p->getConnectInitString(), QString("AT+CGDCONT=1,\"IP\",\"internet.t-mobile\""));
    EXPECT_EQ(p->getDeviceId(), 5058u);
    EXPECT_EQ(p->getGPRSSetupString(), QString("1"));
    EXPECT_EQ(p->getOperatorID(), 26201u);
    EXPECT_TRUE(p->getRoamingSituation());
    EXPECT_EQ(p->getHomeProviderName(), QString("T-Mobile D"));
    EXPECT_EQ(p->getHomeOperatorID(), 26201u);
    EXPECT_EQ(p->getPinNumber(), QString("0123"));
    EXPECT_TRUE(p->getManualSelectedNetwork());
    EXPECT_EQ(p->getIMSINumber(), QString("262011234567890"));
    EXPECT_EQ(p->getIMEINumber(), QString("351234567890123"));
    p->close();
}

TEST_F(SentProfileTest, NamesFollowTheEditionAndTheDevicesSecondPort) {
    VTSKLSentProfile v = sent();
    v.imsiNumber.clear();
    // Without an IMSI the modem name E220 takes its place, so the name still tells devices apart.
    EXPECT_EQ(sentProfileName(v, false), "_HUAWEIMobile-Modem_E220_GPRS_UMTS");
    // With the flag set the name is fixed and none of the sent values enter it.
    EXPECT_EQ(sentProfileName(v, true), "SINGLE_KONFIG_NAME");
    v.deviceId = 5106;
    v.deviceName = "Modem1";
    storeSentProfile(v, true);
    VTSKLProfile* p = VTSKLProfilesManager::getInstance()->open();
    // For device 5106 the monitor port is the one after the sent port, Modem1 to Modem2. Device
    // 5058 in the test above uses one name for both.
    EXPECT_EQ(p->getMonitorDeviceName(), QString("Modem2"));
    p->close();
    // A slash in any part of the name would nest the store's key path.
    v.deviceName = "usb/1";
    v.modemName = "E/220";
    EXPECT_EQ(sentProfileName(v, false), "_usb_1_E_220_GPRS_UMTS");
    v.deviceName = "Modem1";
    v.pinNumber = "12a4";
    try {
        storeSentProfile(v, false);
        ADD_FAILURE() << "a PIN with a letter was stored";
    } catch (const fnd::VTException& e) {
        // The store routine must refuse the PIN "12a4" by throwing, with the code for a bad value.
        EXPECT_EQ(e.code(), kVTRegistryErrValue);
    }
}

}  // namespace

namespace {

// The D-Bus signature of a list of arguments.
std::string signatureOf(const QVariantList& arguments) {
    // Gives one letter for each argument, in order. A type outside the three gives '?', so it
    // shows as a mismatch instead of shortening the signature.
    std::string signature;
    for (const QVariant& a : arguments)
        signature += a.typeId() == QMetaType::QString ? 's'
                     : a.typeId() == QMetaType::UInt  ? 'u'
                     : a.typeId() == QMetaType::Bool  ? 'b'
                                                      : '?';
    return signature;
}

}  // namespace

// The hand-over's arguments are made from the one field list: the main application's
// signature, the fields' own order, and every value back as it went.
TEST(SentProfileFields, ArgumentsCarryEveryFieldInTheHandOversOrderAndTypes) {
    VTSKLSentProfile v = sent();
    // The one field sent() leaves empty; with it, all 23 arguments carry a value. The slash in it
    // must travel unchanged.
    v.profileName = "_HUAWEIMobile-Modem_262011234567890_GPRS/UMTS";
    const QVariantList arguments = sentProfileArguments(v);
    EXPECT_EQ(signatureOf(arguments), kVTSKLAddProfileNameSignature);
    // The profile name is argument 0, and the others follow in the order sent() sets them, which
    // puts the device ID at 13 and the PIN at 19.
    EXPECT_EQ(arguments[1].toString(), "Telekom");
    EXPECT_EQ(arguments[13].toUInt(), 5058u);
    EXPECT_EQ(arguments[16].toBool(), true);
    EXPECT_EQ(arguments[19].toString(), "0123");
    EXPECT_EQ(arguments[22].toString(), "351234567890123");
    // The lists are compared rather than the structures, so a field lost on the way back would
    // differ here.
    EXPECT_EQ(sentProfileArguments(sentProfileFromArguments(arguments)), arguments);

    std::array<std::string, 23> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = arguments[qsizetype(i)].toString().toStdString();
    // QVariant writes a flag as "true" or "false", so both flags are replaced with the upper-case
    // spelling the reader is to accept.
    texts[16] = "TRUE";
    // The opposite of what v holds, so the test sees a flag read as false as well as one read as
    // true.
    texts[20] = "FALSE";
    // The caller supplies the readers: one gets the field's position and its text and may decline,
    // the other turns a text into a number.
    const auto read = sentProfileFromTexts(
        texts, [](std::size_t, const std::string& t) { return std::optional(QString::fromStdString(t)); },
        [](const std::string& t) { return std::stoul(t); });
    ASSERT_TRUE(read);
    VTSKLSentProfile expected = v;
    expected.manualSelectedNetwork = false;
    EXPECT_EQ(sentProfileArguments(*read), sentProfileArguments(expected));
    // A text that does not read refuses the whole profile.
    EXPECT_FALSE(sentProfileFromTexts(
        texts,
        [](std::size_t field, const std::string& t) {
            // Only field 17, the home provider's name, is declined; the other texts read as
            // before, yet no profile may come back.
            return field == 17 ? std::nullopt : std::optional(QString::fromStdString(t));
        },
        [](const std::string& t) { return std::stoul(t); }));
}
