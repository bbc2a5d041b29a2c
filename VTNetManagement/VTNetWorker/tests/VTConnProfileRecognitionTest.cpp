// Profile recognition against a real profile store, the user repository's SIM number and the
// modem simulator's ports.
#include "VTConnProfileRecognition.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLUserRepository.h"

#include "ModemSimulator.h"
#include "Personality.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a profile store in a temporary folder by pointing XDG_DATA_HOME and SKL_ROOT at
// it. addProfile and simNumber fill that store through the real profile and repository classes,
// and plugIn offers simulated modems as serial ports, so a test sets up profiles, SIM and devices
// and then asks the recognition.
class Recognition : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        ::setenv("XDG_DATA_HOME", home_.path().toUtf8().constData(), 1);
        ::setenv("SKL_ROOT", home_.path().toUtf8().constData(), 1);
    }
    void TearDown() override {
        for (auto& sim : sims_) sim->Stop();
        ::unsetenv("SKL_EXTRA_SERIAL_PORTS");
        // Released while both variables still point to the temporary folder, before the next test
        // sets another one.
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("SKL_ROOT");
    }
    static VTSKLProfilesManager& store() { return *VTSKLProfilesManager::getInstance(); }
    // Every profile gets the PIN "1234" and the session GUID "OLD-GUID", so that the clone test
    // can tell fields that were reset from fields that were copied.
    static void addProfile(const QString& name, const QString& device, const QString& imsi, bool isDefault = false) {
        VTSKLProfile* p = store().open(name);
        p->setDeviceName(device);
        if (!imsi.isEmpty()) p->setIMSINumber(imsi);
        p->setProtocol(QStringLiteral("UMTS/GPRS"));
        p->setPinNumber(QStringLiteral("1234"));
        p->setLastConnectionSessionGUID(QStringLiteral("OLD-GUID"));
        if (isDefault) store().setDefault(*p);
        p->close();
    }
    static void simNumber(const QString& imsi) {
        auto repository = VTSKLUserRepository::sharedUserRepository();
        // beginSession answers false while no store exists, so a test adds a profile before it
        // sets a SIM number.
        ASSERT_TRUE(repository->beginSession());
        repository->setValue(fnd::PlistValue(imsi.toStdString()),
                             QStringLiteral("/Application Info/GSM Network Info/SimNumber"));
        repository->endSession();
    }
    static QString defaultName() { return store().copyDefaultProfileName().value_or(QString()); }
    // Simulators whose ports the port list names as given.
    void plugIn(const QStringList& names) {
        QStringList entries;
        for (const QString& name : names) {
            sims_.push_back(std::make_unique<modemsim::ModemSimulator>(
                modemsim::Personality::Load(modemsim::Personality::Find("generic"))));
            // The simulator is started before its port path is asked for; each entry then reads
            // "<path>=<name>", and the entries are joined by ";".
            sims_.back()->Start();
            entries << QString::fromStdString(sims_.back()->SlavePath()) + "=" + name;
        }
        ::setenv("SKL_EXTRA_SERIAL_PORTS", entries.join(';').toUtf8().constData(), 1);
    }

    QTemporaryDir home_;
    std::vector<std::unique_ptr<modemsim::ModemSimulator>> sims_;
};

// The default must change only if another profile has the SIM's number and the default's device.
// The three profiles cover the default itself, a match, and a SIM whose profile names another
// device.
TEST_F(Recognition, ByImsiTheSimsProfileOfTheSameDeviceBecomesTheDefault) {
    addProfile("Home SIM", "HUAWEIMobile-Modem", "262021111111111", true);
    addProfile("Second SIM", "HUAWEIMobile-Modem", "262022222222222");
    addProfile("Other device", "SierraDataModem", "262023333333333");
    auto recognition = VTConnProfileRecognition::profileRecognition();

    simNumber("262021111111111");
    EXPECT_FALSE(recognition->recognizeProfileByCurrentIMSI()) << "the default is the SIM's";
    simNumber("262023333333333");
    EXPECT_FALSE(recognition->recognizeProfileByCurrentIMSI()) << "that SIM's profile is of another device";
    EXPECT_EQ(defaultName(), "Home SIM");
    simNumber("");
    EXPECT_FALSE(recognition->recognizeProfileByCurrentIMSI());
    simNumber("262022222222222");
    EXPECT_TRUE(recognition->recognizeProfileByCurrentIMSI());
    EXPECT_EQ(defaultName(), "Second SIM");
}

// With neither profile nor SIM number, the call must also leave no profile behind.
TEST_F(Recognition, NoSimNumberAnswersThreeWithoutAProfile) {
    EXPECT_EQ(VTConnProfileRecognition::profileRecognition()->duplicateProfileForCurrentIMSI(), 3);
    EXPECT_FALSE(store().isProfileExists());
}

// An answer of 1 or 3 must leave the store as it was. The operator shows in the first five digits:
// 26202 for the default against 26201 in the second case, while "2620" has only four.
TEST_F(Recognition, DuplicationByOperator) {
    addProfile("Home SIM", "HUAWEIMobile-Modem", "262021111111111", true);
    auto recognition = VTConnProfileRecognition::profileRecognition();
    struct Case {
        const char* sim;
        int answer;
    };
    // clang-format off
    for (const Case c : {Case{"262021111111111", 1},  // the default's own SIM
                         Case{"262011111111111", 3},  // another operator
                         Case{"2620", 3},             // too short to name an operator
                         Case{"", 3}}) {
        // clang-format on
        SCOPED_TRACE(c.sim);
        simNumber(c.sim);
        EXPECT_EQ(recognition->duplicateProfileForCurrentIMSI(), c.answer);
        EXPECT_EQ(defaultName(), "Home SIM");
        // Still one profile: no case here may leave a clone.
        EXPECT_EQ(store().findAndCopyAll(nullptr)->size(), 1);
    }
}

TEST_F(Recognition, ANewSimOfTheSameOperatorGetsAClone) {
    addProfile("Home SIM", "HUAWEIMobile-Modem", "262021111111111", true);
    simNumber("262029999999999");
    auto recognition = VTConnProfileRecognition::profileRecognition();
    EXPECT_EQ(recognition->duplicateProfileForCurrentIMSI(), 2);
    // The name is made of device, IMSI and protocol, with the "/" of "UMTS/GPRS" turned into "_".
    const QString clone = QStringLiteral("_HUAWEIMobile-Modem_262029999999999_UMTS_GPRS");
    EXPECT_EQ(defaultName(), clone);
    VTSKLProfile* p = store().open(clone);
    EXPECT_EQ(p->getIMSINumber(), QStringLiteral("262029999999999"));
    EXPECT_EQ(p->getDeviceName(), QStringLiteral("HUAWEIMobile-Modem"));
    EXPECT_EQ(p->getProtocol(), QStringLiteral("UMTS/GPRS"));
    // What belongs to the old SIM does not pass to the clone: the PIN "1234" becomes "0" and
    // "OLD-GUID" becomes empty, while device and protocol are copied.
    EXPECT_EQ(p->getPinNumber(), QStringLiteral("0"));
    EXPECT_EQ(p->getLastConnectionSessionGUID(), QString(""));
    EXPECT_EQ(p->getCurrConnectionSessionGUID(), QString(""));
    p->close();

    // Back on the first SIM, then the new one again: the clone is found, not made twice.
    ASSERT_TRUE(store().changeDefault("Home SIM"));
    // The answer is 2 again although nothing is created, so 2 tells that the default moved to the
    // new SIM's profile; the count of 2 profiles below proves that there is no second clone.
    EXPECT_EQ(recognition->duplicateProfileForCurrentIMSI(), 2);
    EXPECT_EQ(defaultName(), clone);
    EXPECT_EQ(store().findAndCopyAll(nullptr)->size(), 2);
}

// The answer follows the number of devices with profiles, not the number of profiles: 0 for none,
// 1 for one device even with two profiles, 2 for two devices.
TEST_F(Recognition, ByDevicesOverSimulatorPorts) {
    auto recognition = VTConnProfileRecognition::profileRecognition();
    plugIn({"HUAWEIMobile-Modem"});
    EXPECT_EQ(recognition->recognizeProfileByCurrentDevices(), 0) << "no profile of the device";

    addProfile("A Huawei", "HUAWEIMobile-Modem", "262021111111111");
    addProfile("B Huawei", "HUAWEIMobile-Modem", "262022222222222");
    // The default starts on the device that is not plugged in, so the recognition has to move it.
    addProfile("C Sierra", "SierraDataModem", "262023333333333", true);
    EXPECT_EQ(recognition->recognizeProfileByCurrentDevices(), 1);
    const QStringList found = recognition->copyRecognizedProfiles();
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found.contains("A Huawei") && found.contains("B Huawei"));
    // Either Huawei profile may come first in the list, so the default is compared with the list's
    // first and not with a fixed name.
    EXPECT_EQ(defaultName(), found.first());

    // plugIn appends to sims_ and writes the port list anew, so the old simulators are stopped and
    // dropped first.
    for (auto& sim : sims_) sim->Stop();
    sims_.clear();
    plugIn({"HUAWEIMobile-Modem", "SierraDataModem"});
    EXPECT_EQ(recognition->recognizeProfileByCurrentDevices(), 2);
    // Two Huawei profiles and one Sierra profile; with two devices present the default stays where
    // the first recognition put it.
    EXPECT_EQ(recognition->copyRecognizedProfiles().size(), 3);
    EXPECT_EQ(defaultName(), found.first()) << "the user chooses";
}

}  // namespace
