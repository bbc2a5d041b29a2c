// The row engine and the procedure frame: order of tests and writes, derived values,
// the three endings, and what a refused device or an error leaves behind.
#include "CatalogueFixture.h"
#include "GSM_QA_PROFILE.h"
#include "PhoneKessinCIND_Device.h"
#include "ProbeModemCatalogue.h"
#include "RuntimeExceptions.h"

namespace {

using namespace cataloguetest;

using namespace Catalogue;
using F = Field;
namespace G = GlobalsAndUtils;

class CatalogueRowTest : public CatalogueFixture {};

// A small procedure with every form of row: maker defaults, single rows, a family with
// defaults, members and a tail, a choice, and a common tail.
Procedure sample(NoRow noRow) {
    return {QStringLiteral("sample"),
            {{F::Modem_found, 1}, {F::GSM_Typ, "GPRS"}},
            {
                {"1", AllOf({Has("alpha"), Not(Has("beta"))}), {{F::Modem_Name, "Alpha"}}},
                {"2",
                 HasAny({"gamma", "delta"}),
                 {{F::Modem_Name, "Family"}, {F::ModemTyp, 8}, {F::MGF, "0"}},
                 {
                     {"2a", Has("gamma one"), {{F::Modem_Name, "Gamma One"}, {F::ModemTyp, 9}, {F::OPS_Count_max, 10}}},
                     {"2b", AnyOf(Source::FIRMWARE, {"FW2"}), {{F::Modem_Name, "Firmware Two"}}},
                 },
                 {{F::OPS_Count_max, 20}}},
                {"3",
                 Has("dial"),
                 {{F::GDCONT_CID, "2"},
                  Compute(F::GDIAL, Derived::DialFromCid),
                  {F::GDCONT_CID, "3"},
                  Compute(F::GDCONT_PDP_ADDR, Derived::QuotedEmpty),
                  ConvertToList(0),
                  DeviceKey("device_huawei_e620"),
                  If(AnyOf(Source::Port_Name, {"usb"}), {{F::CTS, false}}, {{F::CTS, true}})}},
            },
            {{F::Roaming, true}},
            noRow};
}

TEST_F(CatalogueRowTest, OrderOfTestsAndWrites) {
    struct Case {
        const char* model;
        const char* firmware;
        const char* port;
        Expected expected;
    } cases[] = {
        {"ALPHA", "", "", {{"Modem_Name", "Alpha"}, {"GSM_Typ", "GPRS"}, {"Roaming", "true"}, {"ModemTyp", "0"}}},
        // "beta" vetoes row 1; the family takes it by "delta", and no member holds.
        {"alpha beta delta",
         "",
         "",
         {{"Modem_Name", "Family"}, {"ModemTyp", "8"}, {"MGF", "0"}, {"OPS_Count_max", "20"}, {"Roaming", "true"}}},
        // A member's writes follow the family defaults; the tail overrides the member.
        {"Gamma One", "", "", {{"Modem_Name", "Gamma One"}, {"ModemTyp", "9"}, {"OPS_Count_max", "20"}}},
        {"delta", "x fw2", "", {{"Modem_Name", "Firmware Two"}, {"ModemTyp", "8"}}},
        // The dial string takes the context id current at its write; a key is found in any case.
        {"dial",
         "",
         "USB-Modem",
         {{"GDCONT_CID", "3"},
          {"GDIAL", "*99***2#"},
          {"GDCONT_PDP_ADDR", "\"\""},
          {"index_list", ""},
          {"DeviceId", "5009"},
          {"CTS", "false"}}},
        {"dial", "", "serial", {{"CTS", "true"}}},
    };
    for (const Case& c : cases) {
        startProbe(std::make_shared<klPhone>());
        identity("", c.model, c.firmware, c.port);
        EXPECT_EQ(ProbeModem::RunCatalogue(sample(NoRow::Unsupported)), CatalogueOutcome::Recognised) << c.model;
        expectSet(c.expected, c.model);
    }
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(CatalogueRowTest, EndingsWhenNoRowHolds) {
    struct Case {
        NoRow noRow;
        CatalogueOutcome outcome;
        Expected expected;
        int messages;
    } cases[] = {
        {NoRow::Accept,
         CatalogueOutcome::Recognised,
         {{"Modem_found", "1"}, {"GSM_Typ", "GPRS"}, {"Roaming", "true"}, {"Modem_Name", "(before)"}},
         0},
        {NoRow::NothingWritten,
         CatalogueOutcome::NotRecognised,
         {{"Modem_found", "0"}, {"GSM_Typ", ""}, {"Roaming", "false"}},
         0},
        {NoRow::Unsupported, CatalogueOutcome::Unsupported, {{"Modem_found", "0"}, {"GSM_Typ", ""}}, 1},
    };
    for (const Case& c : cases) {
        rb::ScriptedResponder messages;
        rb::Application application;
        startProbe(std::make_shared<klPhone>());
        identity("", "");
        const std::string what = std::to_string(static_cast<int>(c.noRow));
        EXPECT_EQ(ProbeModem::RunCatalogue(sample(c.noRow)), c.outcome) << what;
        expectSet(c.expected, what);
        ASSERT_EQ(messages.Messages().size(), c.messages) << what;
        EXPECT_EQ(application.Quitting(), c.messages == 1) << what;
        if (c.messages == 1) {
            EXPECT_EQ(messages.Messages().front(), QStringLiteral("(before) is not supported."));
            EXPECT_EQ(application.ExitCode(), 0);
        }
    }
}

TEST_F(CatalogueRowTest, AnErrorLeavesTheSetAsItWas) {
    const Procedure broken{QStringLiteral("broken"),
                           {{F::Modem_found, 1}, {F::Modem_Name, "Half"}, {F::mModemID, 5}, DeviceKey("DEVICE_NONE")},
                           {},
                           {},
                           NoRow::Accept};
    identity("", "any");
    EXPECT_THROW(ProbeModem::RunCatalogue(broken), rb::KeyNotFoundException);
    expectSet({{"Modem_found", "0"}, {"Modem_Name", "(before)"}, {"mModemID", "77"}}, "unknown key");

    // A value of the wrong kind for its member is a table error, raised the same way.
    const Procedure mistyped{
        QStringLiteral("mistyped"), {{F::Modem_Name, "x"}, {F::ModemTyp, "29"}}, {}, {}, NoRow::Accept};
    EXPECT_THROW(ProbeModem::RunCatalogue(mistyped), rb::TypeMismatchException);
    expectSet({{"Modem_Name", "(before)"}, {"ModemTyp", "0"}}, "mistyped");

    // A new device model takes App.mPhone's place only with the set.
    const auto phone = App::mPhone;
    const Procedure replacing{QStringLiteral("replacing"),
                              {{F::Modem_found, 1},
                               NewModel([](const klPhone& p) -> std::shared_ptr<klPhone> {
                                   return std::make_shared<PhoneKessinCIND_Device>(p);
                               }),
                               {F::mModemPrettyName, "New"},
                               DeviceKey("DEVICE_NONE")},
                              {},
                              {},
                              NoRow::Accept};
    EXPECT_THROW(ProbeModem::RunCatalogue(replacing), rb::KeyNotFoundException);
    EXPECT_EQ(App::mPhone, phone);
    EXPECT_EQ(App::mPhone->mModemPrettyName, QString());

    App::mPhone.reset();
    EXPECT_THROW(ProbeModem::GetZTEModem(), rb::NilObjectException);
    EXPECT_EQ(G::Modem_found, 0);
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(CatalogueRowTest, AProbeStartsFromTheStartValues) {
    identity("ZTE INCORPORATED", "MF332");
    ASSERT_EQ(ProbeModem::GetZTEModem(), CatalogueOutcome::Recognised);
    identity("Novatel", "TU510");
    ASSERT_EQ(ProbeModem::GetNovatelModem(), CatalogueOutcome::Recognised);
    ASSERT_EQ(App::mPhone->mResetSequence, QString());
    G::xDMA = G::cfun = G::CIMI = true;
    G::OPS_Manually = true;
    G::XOn = true;
    G::Modem_Baud = QStringLiteral("57600");

    ModemParameterSet::ResetForProbe();
    identity("HUAWEI", "E660");
    ASSERT_EQ(ProbeModem::GetHuaweiModem(), CatalogueOutcome::Recognised);
    // Nothing of the ZTE and Novatel rows that Huawei does not write is left over.
    expectSet({{"Modem_Name", ""},
               {"Roaming", "false"},
               {"Force_OPS_Num", "false"},
               {"mModemMaxHSDPASpeed", "0"},
               {"mResetSequence", "&F"},
               {"mModemID", "2903"},
               {"Modem_Baud", "460800"}},
              "after reset");
    EXPECT_FALSE(G::xDMA || G::cfun || G::CIMI);
    EXPECT_EQ(G::recvStrFilter, nullptr);
    // The user's choice stays.
    EXPECT_TRUE(G::OPS_Manually);
    ModemParameterSet::ResetForProbe();
    EXPECT_EQ(G::OPS_Count_max, 6);
    EXPECT_TRUE(G::CBST7);
    EXPECT_EQ(G::GQMIN->PRECE, 0);
    EXPECT_TRUE(G::GQMIN->bUsed && G::GQREQ->bUsed);
    EXPECT_EQ(App::mPhone->sklDev->DeviceId, 5000);
}

}  // namespace
