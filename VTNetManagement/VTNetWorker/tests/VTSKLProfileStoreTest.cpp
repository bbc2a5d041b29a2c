// The profile store and the user repository on a real keyed store in a temporary home.
#include "VTException.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLUserRepository.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Runs the profile store against a real file in a fresh temporary home for each test. The home
// must be in XDG_DATA_HOME before the process-wide manager is fetched, and the manager is released
// before the variable is cleared, so one test's store does not reach the next. Profiles are
// reached through counted handles from the manager, and a test that needs the file read anew
// releases the manager and fetches another. The last test puts the user repository over the same
// store, so what one side writes or removes is visible to the other.
class ProfileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        setenv("XDG_DATA_HOME", home_.path().toUtf8().constData(), 1);
        manager_ = VTSKLProfilesManager::getInstance();
    }
    void TearDown() override {
        // Released while the folder still exists: home_ deletes it only when the fixture object is
        // destroyed, after TearDown.
        VTSKLProfilesManager::release(manager_);
        unsetenv("XDG_DATA_HOME");
    }
    // The store lies in its own folder below XDG_DATA_HOME; the tests use this path to look at the
    // file itself, past the manager.
    std::string storePath() const { return home_.path().toStdString() + "/skerrylink/skerrylink.rep"; }
    // A profile named `name` with the given device and IMSI, closed again.
    void makeProfile(const QString& name, const QString& device, const QString& imsi) {
        // Opening a name that is not stored yet creates the profile. The close balances this open,
        // so the tests' own handle counts start afresh.
        VTSKLProfile* p = manager_->open(name);
        p->setDeviceName(device);
        p->setIMSINumber(imsi);
        p->close();
    }
    // Gives the text of the VTException that f throws, or an empty text when f returns normally,
    // so a missing exception fails the comparison. Exceptions of other types pass through and fail
    // the test.
    template <class F>
    static std::string thrownText(F f) {
        try {
            f();
        } catch (const fnd::VTException& e) {
            return e.what();
        }
        return "";
    }

    QTemporaryDir home_;
    VTSKLProfilesManager* manager_ = nullptr;
};

// Each property through its own setter and getter, read back by a fresh process-wide manager.
TEST_F(ProfileStoreTest, EveryPropertyRoundTripsThroughTheStoreFile) {
    // The setter and the check are kept as a pair so that the whole list can be written first and
    // checked only after the store has been reopened.
    struct Property {
        const char* key;
        std::function<void(VTSKLProfile&)> set;
        std::function<void(VTSKLProfile&)> check;
    };
    // The value contains the key, as in "value of Modem Name ä", so two properties sharing one
    // place in the store would be noticed. The last letter is outside ASCII and tests the encoding
    // on the way to the file and back.
    auto text = [](const char* key, void (VTSKLProfile::*set)(const QString&),
                   std::optional<QString> (VTSKLProfile::*get)() const) {
        const QString value = QString("value of ") + key + " ä";
        // The lambdas copy what they use: value is a local of this helper and they run long after
        // it has returned.
        return Property{key, [=](VTSKLProfile& p) { (p.*set)(value); },
                        [=](VTSKLProfile& p) { EXPECT_EQ((p.*get)(), value) << key; }};
    };
    // The setters and getters differ in their integer types, so they are taken as auto and
    // compared as unsigned long.
    auto number = [](const char* key, unsigned long value, auto set, auto get) {
        return Property{key, [=](VTSKLProfile& p) { (p.*set)(value); },
                        [=](VTSKLProfile& p) { EXPECT_EQ((unsigned long)((p.*get)()), value) << key; }};
    };
    auto real = [](const char* key, double value, auto set, auto get) {
        return Property{key, [=](VTSKLProfile& p) { (p.*set)(value); },
                        [=](VTSKLProfile& p) { EXPECT_DOUBLE_EQ((p.*get)(), value) << key; }};
    };
    // Only true is tested, because false is also what a flag that was never stored gives.
    auto flag = [](const char* key, auto set, auto get) {
        return Property{key, [=](VTSKLProfile& p) { (p.*set)(true); },
                        [=](VTSKLProfile& p) { EXPECT_TRUE((p.*get)()) << key; }};
    };
    using P = VTSKLProfile;
    // Some values are chosen for their edges: 4000000000 is above 2147483647 and would not survive
    // a signed 32-bit number, 3600.5 needs its fraction, and the PIN "0123" would lose its leading
    // zero as a number.
    const std::vector<Property> properties = {
        text("Device Name", &P::setDeviceName, &P::getDeviceName),
        text("Monitor Device Name", &P::setMonitorDeviceName, &P::getMonitorDeviceName),
        text("Modem Name", &P::setModemName, &P::getModemName),
        text("Provider Name", &P::setNetwork, &P::getNetwork),
        text("Protocol", &P::setProtocol, &P::getProtocol),
        text("Authentication Name", &P::setAuthName, &P::getAuthName),
        text("Authentication Password", &P::setAuthPasswd, &P::getAuthPasswd),
        Property{"DNS Addresses",
                 [](P& p) {
                     p.setDNSAddrs({"10.0.0.1", "10.0.0.2"});
                 },
                 [](P& p) {
                     // The comparison includes the order of the addresses, not just their
                     // presence.
                     EXPECT_EQ(p.getDNSAddrs(), QStringList({"10.0.0.1", "10.0.0.2"}));
                 }},
        number("MAX Down Speed", 7200000, &P::setMaxDownSpeed, &P::getMaxDownSpeed),
        number("MAX Upload Speed", 384000, &P::setMaxUploadSpeed, &P::getMaxUploadSpeed),
        number("OperatorID", 26202, &P::setOperatorID, &P::getOperatorID),
        text("Dial Number", &P::setDialNumber, &P::getDialNumber),
        real("Connection time limit", 3600.5, &P::setTimeLimit, &P::getTimeLimit),
        real("Connection Idle time", 120, &P::setIdleTime, &P::getIdleTime),
        number("Connection bytes limit", 4000000000UL, &P::setBytesLimit, &P::getBytesLimit),
        number("MTU", 1500, &P::setMTU, &P::getMTU),
        text("Core Init String", &P::setCoreInitString, &P::getCoreInitString),
        text("Connect Init String", &P::setConnectInitString, &P::getConnectInitString),
        text("GPRSSetup", &P::setGPRSSetupString, &P::getGPRSSetupString),
        number("DeviceID", 5058, &P::setDeviceId, &P::getDeviceId),
        flag("RoamingSituation", &P::setRoamingSituation, &P::getRoamingSituation),
        text("Home Provider Name", &P::setHomeProviderName, &P::getHomeProviderName),
        text("Active Provider Name", &P::setActiveProviderName, &P::getActiveProviderName),
        text("Active ProviderID", &P::setActiveProviderID, &P::getActiveProviderID),
        number("Home OperatorID", 26201, &P::setHomeOperatorID, &P::getHomeOperatorID),
        Property{"Pin Number", [](P& p) { p.setPinNumber("0123"); },
                 [](P& p) { EXPECT_EQ(p.getPinNumber(), QString("0123")); }},
        flag("Manual Selected Network", &P::setManualSelectedNetwork, &P::getManualSelectedNetwork),
        text("IMSI Number", &P::setIMSINumber, &P::getIMSINumber),
        text("IMEI Number", &P::setIMEINumber, &P::getIMEINumber),
        text("LastSessionGUID", &P::setLastConnectionSessionGUID, &P::getLastConnectionSessionGUID),
        text("CurrSessionGUID", &P::setCurrConnectionSessionGUID, &P::getCurrConnectionSessionGUID),
    };
    // A property dropped from the list would otherwise go unnoticed. Change the count together
    // with the list.
    ASSERT_EQ(properties.size(), 31u);

    VTSKLProfile* p = manager_->open("Work");
    // In a new profile a text is absent, a number reads 0 and a flag false, so a caller cannot
    // tell a stored 0 from a number never set.
    EXPECT_FALSE(p->getDeviceName());
    EXPECT_EQ(p->getMTU(), 0u);
    EXPECT_FALSE(p->getRoamingSituation());
    // Every property is written before the first is checked, so a setter that overwrites another
    // property's value shows up below.
    for (const Property& property : properties) property.set(*p);
    p->close();
    VTSKLProfilesManager::release(manager_);

    // The values now have to come from the file, since the manager that held them was released.
    manager_ = VTSKLProfilesManager::getInstance();
    p = manager_->open("Work");
    for (const Property& property : properties) property.check(*p);
    p->close();

    struct stat st {};
    ASSERT_EQ(stat(storePath().c_str(), &st), 0);
    // The mask removes the file-type bits; what is left must be read and write for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(storePath(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The password and the PIN were both stored above, and neither may be readable in the raw
    // bytes.
    EXPECT_EQ(bytes.find("value of Authentication Password"), std::string::npos);
    EXPECT_EQ(bytes.find("0123"), std::string::npos);
}

TEST_F(ProfileStoreTest, HandlesAreSharedPerNameAndCounted) {
    VTSKLProfile* a = manager_->open("A");
    VTSKLProfile* again = manager_->open("A");
    EXPECT_EQ(a, again);
    // Each open adds one to the count and needs its own close: two opens give 2, and the first
    // close leaves the other pointer usable with 1.
    EXPECT_EQ(a->retainCount(), 2u);
    a->close();
    EXPECT_EQ(again->retainCount(), 1u);
    again->close();
    // An explicit empty name is refused; it does not mean the default profile, as open() without
    // an argument does. A slash is refused because it separates the parts of a key path in the
    // store.
    EXPECT_EQ(thrownText([&] { manager_->open(QString()); }), "Profile name not valid");
    EXPECT_EQ(thrownText([&] { manager_->open("a/b"); }), "Profile name not valid");
    // The constructor makes its own check, with its own text. As it throws, the language frees the
    // memory from new and there is nothing to delete.
    EXPECT_EQ(thrownText([] { (void)new VTSKLProfile(QString(), nullptr, nullptr); }), "Invalid profile name");
}

TEST_F(ProfileStoreTest, TheDefaultProfileIsNamedByItsLink) {
    // Without a name both calls mean the default profile. Before one is chosen, opening throws
    // while asking just answers false.
    EXPECT_EQ(thrownText([&] { manager_->open(); }), "Default profile does not exists");
    EXPECT_FALSE(manager_->isProfileExists());
    makeProfile("A", "ttyUSB0", "262011234567890");
    makeProfile("B", "ttyUSB1", "262017654321098");
    EXPECT_TRUE(manager_->changeDefault("B"));
    EXPECT_TRUE(manager_->isProfileExists());
    EXPECT_TRUE(manager_->isDefault("B"));
    EXPECT_FALSE(manager_->isDefault("A"));
    VTSKLProfile* b = manager_->open();
    EXPECT_EQ(b->getDeviceName(), QString("ttyUSB1"));
    VTSKLProfile* a = manager_->open("A");
    // The default can be moved by handle here or by name with changeDefault; both set the same
    // link, so A now replaces B.
    manager_->setDefault(*a);
    EXPECT_EQ(manager_->copyDefaultProfileName(), QString("A"));
    // With the remembered default, changing to it writes nothing: the file stays as it is.
    struct stat before {
    }, after{};
    stat(storePath().c_str(), &before);
    EXPECT_TRUE(manager_->changeDefault("A"));
    stat(storePath().c_str(), &after);
    // A store file that was replaced would have another inode, and one written in place another
    // modification time.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    a->close();
    b->close();
    // Existence by name has nothing to do with being the default.
    EXPECT_TRUE(manager_->isProfileExists("A"));
    EXPECT_FALSE(manager_->isProfileExists("C"));
}

TEST_F(ProfileStoreTest, SearchMatchesEveryCriterionAndNeverListsDefault) {
    makeProfile("A", "ttyUSB0", "1");
    makeProfile("B", "ttyUSB0", "2");
    makeProfile("C", "ttyACM0", "2");
    manager_->changeDefault("A");
    // Null criteria list every profile. The default link set just above must not appear as a
    // fourth name.
    EXPECT_EQ(manager_->findAndCopyAll(nullptr), QStringList({"A", "B", "C"}));
    // A key is the path of a property inside the profile. A and B share the device, B and C share
    // the IMSI, so only B meets both criteria.
    fnd::PlistValue::Dictionary criteria{{"Device/Device Name", "ttyUSB0"}, {"Profile/IMSI Number", "2"}};
    EXPECT_EQ(manager_->find(&criteria), QString("B"));
    fnd::PlistValue::Dictionary device{{"Device/Device Name", "ttyUSB0"}};
    EXPECT_EQ(manager_->findAndCopyAll(&device), QStringList({"A", "B"}));
    fnd::PlistValue::Dictionary missing{{"Device/Modem Name", "E220"}};
    EXPECT_FALSE(manager_->find(&missing));
    // With profiles in the store but no match, the result is an empty list; with no profiles at
    // all, as after removeAll in the next test, there is no list.
    EXPECT_EQ(manager_->findAndCopyAll(&missing), QStringList());
    // Unlike the listing, a search for one profile needs criteria and finds nothing without them.
    EXPECT_FALSE(manager_->find(nullptr));
}

TEST_F(ProfileStoreTest, RemovedProfilesInvalidateTheirHandlesUntilOpenedAgain) {
    makeProfile("A", "ttyUSB0", "1");
    VTSKLProfile* a = manager_->open("A");
    ASSERT_TRUE(manager_->removeAll());
    // The handle is still held, so the object exists, but even its name can no longer be read.
    EXPECT_EQ(thrownText([&] { a->getDeviceName(); }), "Profile not valid anymore");
    EXPECT_EQ(thrownText([&] { a->getProfileName(); }), "Profile not valid anymore");
    EXPECT_FALSE(manager_->findAndCopyAll(nullptr));
    VTSKLProfile* revived = manager_->open("A");
    // Opening the name again revives the object already held instead of making a second one. The
    // old pointer is valid again, but the profile starts empty: its device name is gone.
    EXPECT_EQ(revived, a);
    EXPECT_TRUE(a->isValid());
    EXPECT_FALSE(a->getDeviceName());
    a->setDeviceName("ttyUSB2");
    EXPECT_TRUE(a->remove());
    EXPECT_FALSE(a->isValid());
    EXPECT_FALSE(manager_->isProfileExists("A"));
    // Two closes for the two opens of this test; the handle must still be closed after its profile
    // was removed.
    a->close();
    a->close();
}

TEST_F(ProfileStoreTest, ACopiedProfileChangesAlone) {
    makeProfile("A", "ttyUSB0", "111");
    VTSKLProfile* a = manager_->open("A");
    VTSKLProfile* copy = manager_->open("Copy");
    *copy = *a;
    // The assignment copied the stored values, not the identity: "Copy" keeps the device name it
    // took over, and its new IMSI leaves A's 111 alone.
    copy->setIMSINumber("222");
    EXPECT_EQ(copy->getDeviceName(), QString("ttyUSB0"));
    EXPECT_EQ(copy->getIMSINumber(), QString("222"));
    EXPECT_EQ(a->getIMSINumber(), QString("111"));
    a->remove();
    // The source is checked at the assignment. A's handle is still open, but its profile has been
    // removed.
    EXPECT_EQ(thrownText([&] { *copy = *a; }), "Copy operation failed. Source profile is not valid");
    a->close();
    copy->close();
}

TEST_F(ProfileStoreTest, TheLastSessionGuidFollowsTheCurrentOne) {
    VTSKLProfile* p = manager_->open("A");
    // With no current GUID there is nothing to take over, and the last one stays absent rather
    // than becoming an empty text.
    p->syncLastSessionGUID();
    EXPECT_FALSE(p->getLastConnectionSessionGUID());
    p->setCurrConnectionSessionGUID("G1");
    p->syncLastSessionGUID();
    EXPECT_EQ(p->getLastConnectionSessionGUID(), QString("G1"));
    p->close();
}

// A store that does not open with the password (another password, or a flipped byte: the cipher
// cannot tell them apart) is set aside whole, and the manager goes on with an empty store.
TEST_F(ProfileStoreTest, AStoreThatDoesNotOpenWithThePasswordIsSetAsideWhole) {
    makeProfile("A", "ttyUSB0", "1");
    // The old manager has to go first, so that the next one opens the file with the other
    // password.
    VTSKLProfilesManager::release(manager_);
    struct stat before {};
    ASSERT_EQ(stat(storePath().c_str(), &before), 0);
    setenv("SKL_REPOSITORY_PASSWORD", "another-password", 1);
    manager_ = VTSKLProfilesManager::getInstance();
    // The capture starts before the first question to the manager, because that question opens the
    // store and writes the message checked below.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(manager_->isProfileExists("A"));
    const std::string log = testing::internal::GetCapturedStderr();
    // The variable is process-wide, and later tests need the usual password again.
    unsetenv("SKL_REPOSITORY_PASSWORD");
    // The end of the new name varies, so the file is looked up by pattern, and exactly one must be
    // there.
    const QStringList asides = QDir(home_.path() + "/skerrylink").entryList({"skerrylink.rep.damaged-*"});
    ASSERT_EQ(asides.size(), 1);
    struct stat aside {};
    ASSERT_EQ(stat((home_.path() + "/skerrylink/" + asides[0]).toStdString().c_str(), &aside), 0);
    EXPECT_EQ(aside.st_ino, before.st_ino) << "the same file, renamed";
    EXPECT_NE(log.find("Damaged profile repository " + storePath() + " (Wrong repository key or damaged repository)"),
              std::string::npos)
        << log;
}

TEST_F(ProfileStoreTest, UserRepositoryValuesAndPerImsiGuids) {
    std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
    // A session needs an existing store, and no profile has been written yet. The same call
    // succeeds further down, after makeProfile.
    EXPECT_FALSE(repository->beginSession());
    // Outside a session both reading and writing throw, so a caller cannot mistake a closed
    // session for a missing value.
    EXPECT_THROW(repository->valueForPath("/Application Info/GSM Network Info/SimNumber"), fnd::VTException);
    try {
        repository->setValue(fnd::PlistValue("x"), "/x");
        FAIL();
    } catch (const fnd::VTException& e) {
        EXPECT_EQ(e.name(), "NSException");
        EXPECT_EQ(e.reason(), "Failed to store value for path. Repository session not opened");
    }

    makeProfile("A", "ttyUSB0", "262011234567890");
    manager_->changeDefault("A");
    ASSERT_TRUE(repository->beginSession());
    // An empty dictionary leaves nothing at its path: reading it back gives no value, not an empty
    // dictionary.
    repository->setDictionary({}, "/Application Info/GSM Network Info");
    EXPECT_FALSE(repository->valueForPath("/Application Info/GSM Network Info"));
    repository->setDictionary({{"SimNumber", "262011234567890"}, {"SignalStrength", 17}},
                              "/Application Info/GSM Network Info");
    // The entries of a stored dictionary can be read one by one, with their key added to the path,
    // and keep their text or integer type.
    EXPECT_EQ(repository->valueForPath("/Application Info/GSM Network Info/SimNumber")->stringValue(),
              "262011234567890");
    EXPECT_EQ(repository->valueForPath("/Application Info/GSM Network Info/SignalStrength")->intValue(), 17);
    EXPECT_FALSE(repository->lastSessionGUID());
    EXPECT_TRUE(repository->endSession());
    // The second call has no session left to end and says so with false instead of throwing.
    EXPECT_FALSE(repository->endSession());

    // Both updates run without an open session. Afterwards GUID-1 stands under the IMSI of the
    // default profile and as both the current and the last GUID in that profile, which is why A
    // was made the default first.
    repository->updateCurrSessionGUID(QString("GUID-1"));
    repository->updateLastSessionGUID();
    ASSERT_TRUE(repository->beginSession());
    EXPECT_EQ(repository->lastSessionGUID(), QString("GUID-1"));
    EXPECT_EQ(repository->valueForPath("/Application Info/262011234567890")->stringValue(), "GUID-1");
    repository->endSession();
    VTSKLProfile* a = manager_->open();
    EXPECT_EQ(a->getCurrConnectionSessionGUID(), QString("GUID-1"));
    EXPECT_EQ(a->getLastConnectionSessionGUID(), QString("GUID-1"));
    a->close();

    // The manager looks at the same store, so it must see that the repository is gone.
    EXPECT_TRUE(VTSKLUserRepository::removeSharedUserRepository());
    EXPECT_FALSE(manager_->isRepositoryExists());
}

}  // namespace
