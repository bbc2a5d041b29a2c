// The manager's singleton, its initialisation from the profile store, and the PIN it hands to
// the kit, seen in what the modem simulator receives.
#include "ConnectionFixture.h"
#include "EventWait.h"
#include "NamedCases.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTException.h"

#include <gtest/gtest.h>

namespace {

using namedcases::PrintTo;

class VTConnectionManagerTest : public ConnectionFixture {
  protected:
    // getInstance(0) creates nothing, so this releases the singleton a test left or passes null.
    // It runs before the base class releases the profile store, because the manager's connection
    // was built on a profile from that store.
    void TearDown() override {
        VTConnectionManager::release(VTConnectionManager::getInstance(0));
        ConnectionFixture::TearDown();
    }
    // The first call in a test creates the singleton with type 2, and later calls return that same
    // object.
    static VTConnectionManager& manager() { return *VTConnectionManager::getInstance(2); }

    // Stands in for the application's side of init. The object travels as the context pointer, so
    // the static call can count itself, note the request and give the prepared answer. The effect
    // runs before the answer is returned, so a profile it makes is there when init goes on.
    struct Helper {
        explicit Helper(int answer) : answer(answer) {}
        int answer;
        int calls = 0;
        int request = 0;
        std::function<void()> effect;
        static int call(int request, void**, void* context) {
            auto* self = static_cast<Helper*>(context);
            ++self->calls;
            self->request = request;
            if (self->effect) self->effect();
            return self->answer;
        }
    };
    // Returns the exception's text, or an empty string when the action throws nothing. Exceptions
    // of another type pass through and fail the test.
    static std::string thrown(const std::function<void()>& action) {
        try {
            action();
        } catch (const fnd::VTException& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(VTConnectionManagerTest, TheSingletonIsMadeOnlyWithAnApplicationType) {
    EXPECT_EQ(VTConnectionManager::getInstance(0), nullptr);
    VTConnectionManager* made = VTConnectionManager::getInstance(2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->applicationType(), 2);
    EXPECT_EQ(VTConnectionManager::getInstance(0), made);
    // An existing singleton ignores the type, so asking with 5 neither replaces it nor changes its
    // type 2.
    EXPECT_EQ(VTConnectionManager::getInstance(5), made);

    VTConnectionManager::resetInstance();
    VTConnectionManager* second = VTConnectionManager::getInstance(3);
    // The first manager is still alive here, so its address cannot have been reused and the
    // comparison is meaningful.
    EXPECT_NE(second, made);
    VTConnectionManager::release(made);  // not the singleton: it stays
    EXPECT_EQ(VTConnectionManager::getInstance(0), second);
    VTConnectionManager::release(second);
    EXPECT_EQ(VTConnectionManager::getInstance(0), nullptr);
    delete made;  // forgotten, so the test's to end
}

TEST_F(VTConnectionManagerTest, AnExistingDefaultProfileNeedsNoHelper) {
    makeDefaultProfile();
    // An answer of 2 would make init throw, so a helper called by mistake shows up twice: in the
    // exception and in the count.
    Helper helper{2};
    EXPECT_EQ(manager().init(Helper::call, &helper), 3) << "the device is not there";
    EXPECT_EQ(helper.calls, 0);
    ASSERT_NE(manager().getConnection(), nullptr);
    startModem("sierra");
    // The second init builds a new connection in place of the first, and with the simulator's port
    // now present the result changes from 3 to 1.
    EXPECT_EQ(manager().init(Helper::call, &helper), 1);
    EXPECT_EQ(manager().getConnection()->getDeviceName(), LinkedModem::kDevice);
}

TEST_F(VTConnectionManagerTest, WithoutADefaultProfileTheHelperDecides) {
    EXPECT_EQ(thrown([] { manager().init(nullptr, nullptr); }),
              "Profile does not exists. Undefined initialization helper");

    Helper fails{2};
    EXPECT_EQ(thrown([&] { manager().init(Helper::call, &fails); }), "Initialization error. Profile does not exists.");
    EXPECT_EQ(fails.request, 1);

    Helper makes{1};
    // The profile comes into being inside the helper call. Init then opens it and gets as far as
    // the device check, which gives 3 because no modem was started.
    makes.effect = [this] { makeDefaultProfile(); };
    EXPECT_EQ(manager().init(Helper::call, &makes), 3);
    VTConnection* made = manager().getConnection();
    ASSERT_NE(made, nullptr);

    // Emptying the store makes init ask the helper again. The answer 4 returns before the old
    // connection is replaced, so the same pointer must still be held.
    VTSKLProfilesManager::getInstance()->removeAll();
    Helper stops{4};
    EXPECT_EQ(manager().init(Helper::call, &stops), 4);
    EXPECT_EQ(manager().getConnection(), made) << "the connection stays";
    EXPECT_TRUE(manager().removeConnection(nullptr));
    EXPECT_EQ(manager().getConnection(), nullptr);
    EXPECT_TRUE(manager().removeConnection(nullptr)) << "also with none";
    EXPECT_FALSE(manager().addConnection(nullptr));
}

// The profile's PIN and the SIM's PIN are separate, so a case can leave the SIM waiting for a PIN
// that the profile does not supply.
struct PinCase {
    const char* name;
    QString profilePin;
    std::string simPin;
    const char* sent;  // the +CPIN= command, or none
    int last;          // the ground initialisation's last event
};

class ProfilePin : public VTConnectionManagerTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(ProfilePin, ReachesTheSimAsDigits) {
    const PinCase& c = GetParam();
    ASSERT_TRUE(modem_.start(root_.path(), [&](modemsim::Personality& huawei) { huawei.pin = c.simPin; }));
    // The PIN has to be stored before init, which reads it from the profile once and passes it to
    // the kit.
    makeDefaultProfile()->setPinNumber(c.profilePin);
    ASSERT_EQ(manager().init(nullptr, nullptr), 1);

    std::vector<int> events;
    const auto record = [](VTGsmStatusEvents event, void* context, void* const*, int) {
        static_cast<std::vector<int>*>(context)->push_back(event);
    };
    ASSERT_EQ(manager().getConnection()->startGroundInit(record, &events), 0);
    // Both endings stop the wait, 7 for a finished initialisation and 18 for the cases without a
    // PIN, so a wrong ending fails at the comparison below instead of running into the time limit.
    processEventsUntil([&] { return !events.empty() && (events.back() == 7 || events.back() == 18); }, 20000);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), c.last);
    std::vector<std::string> pins;
    // Matching up to the equals sign leaves out the query AT+CPIN?. The whole list is compared, so
    // a PIN sent twice fails too.
    for (const std::string& line : modem_.simulator().Received())
        if (line.rfind("AT+CPIN=", 0) == 0) pins.push_back(line);
    EXPECT_EQ(pins, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Profiles, ProfilePin, ::testing::Values(
    PinCase{"FourDigits", "1234", "1234", "AT+CPIN=\"1234\"", 7},
    PinCase{"LeadingZeroKept", "0123", "0123", "AT+CPIN=\"0123\"", 7},
    PinCase{"ZeroIsNone", "0", "1234", nullptr, 18},
    PinCase{"EmptyIsNone", "", "1234", nullptr, 18}),
    namedcases::byName);
// clang-format on

}  // namespace
