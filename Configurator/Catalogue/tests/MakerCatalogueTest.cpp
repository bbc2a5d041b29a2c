// The data-card makers' tables, run through their procedures on the identity texts of
// the cases that matter, checked member by member.
#include "CatalogueFixture.h"
#include "PhoneOstran3G.h"
#include "ProbeModemCatalogue.h"

namespace {

using Outcome = ProbeModem::CatalogueOutcome;
constexpr auto R = Outcome::Recognised;
constexpr auto N = Outcome::NotRecognised;
constexpr auto U = Outcome::Unsupported;

struct Case {
    Outcome (*procedure)();
    const char* brand;
    const char* model;
    const char* firmware;
    const char* port;
    const char* modelAdd;
    Outcome outcome;
    CatalogueFixture::Expected expected;
};

class MakerCatalogueTest : public CatalogueFixture {
protected:
    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            startProbe(std::make_shared<klPhone>());
            identity(c.brand, c.model, c.firmware, c.port);
            GlobalsAndUtils::MODEL_ADD = QString::fromUtf8(c.modelAdd);
            const std::string what = std::string(c.model) + " / " + c.firmware + " / " + c.port + " / " + c.modelAdd;
            EXPECT_EQ(c.procedure(), c.outcome) << what;
            expectSet(c.expected, what);
        }
    }
};

// What a refused or unrecognised device leaves: the set as the reset made it.
const CatalogueFixture::Expected kUntouched{
    {"Modem_found", "0"}, {"ModemTyp", "0"}, {"Modem_Name", "(before)"}, {"DeviceId", "5000"},
    {"mModemID", "77"},   {"MGF", "1"},      {"COPS", "true"},           {"GQMIN", "0,0,0,0,0"}};

TEST_F(MakerCatalogueTest, Huawei) {
    const auto G = &ProbeModem::GetHuaweiModem;
    const Expected defaults{{"Modem_found", "1"}, {"DeviceId", "5009"}, {"ModemInitString", "E1"}, {"ModemTyp", "29"},
                            {"MGF", "0"}, {"XOn", "true"}, {"CTS", "true"}, {"DTR", "false"},
                            {"Modem_Baud", "460800"}, {"CBST7", "false"}, {"GDCONT_CID", "1"}, {"GDIAL", "*99***1#"},
                            {"GDCONT_PDP_Type", "IP"}, {"GDCONT_PDP_ADDR", ",,"}, {"GDCONT_D_COMP", "0"},
                            {"GDCONT_H_COMP", "0"}, {"GQMIN", "2,4,3,5,1"}, {"GQREQ", "2,4,3,5,10"},
                            {"OPS_Count_max", "120"}, {"CSQ", "true"}};
    runCases({
        {G, "huawei", "E220", "11.117.09.04.00", "", "", R, defaults},
        {G, "huawei", "E220", "", "", "", R,
         {{"Modem_Name", "HUAWEI E220 HSDPA USB MODEM"}, {"mModemID", "2905"}, {"mModemMaxHSDPASpeed", "3600"},
          {"index_list", "17;18;19;20;"}, {"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"}, {"Roaming", "true"},
          {"CPIN", "true"}, {"COPS", "true"}, {"Force_OPS_Num", "true"}}},
        {G, "HUAWEI", "X1759", "11.07.01", "", "", R,
         {{"Modem_Name", "HUAWEI E600 Data Card"}, {"mModemID", "2901"}, {"index_list", "17;18;"},
          {"GSM_Typ", "GPRS&UMTS"}, {"mModemMaxHSDPASpeed", "99"}, {"Roaming", "true"}, {"CPIN", "true"},
          {"COPS", "true"}, {"Force_OPS_Num", "true"}}},
        // Newer firmware is current too: the first field that differs decides.
        {G, "HUAWEI", "E600", "12.01.01", "", "", R, {{"Roaming", "true"}, {"CPIN", "true"}, {"COPS", "true"}}},
        {G, "HUAWEI", "E600", "11.06.05", "", "", R,
         {{"Roaming", "false"}, {"CPIN", "false"}, {"COPS", "false"}, {"Force_OPS_Num", "false"}}},
        {G, "HUAWEI", "E600", "11.07", "", "", R, {{"CPIN", "false"}, {"COPS", "false"}, {"Roaming", "false"}}},
        {G, "HUAWEI", "E600", "no digits", "", "", R, {{"CPIN", "false"}, {"COPS", "false"}}},
        {G, "HUAWEI", "E618", "m6250c-x", "", "", R,
         {{"Modem_Name", "HUAWEI E618 Data Card"}, {"COPS", "false"}, {"CPIN", "true"}, {"Roaming", "true"},
          {"Force_OPS_Num", "true"}, {"index_list", "17;18;19;20;"}, {"GSM_Typ", "GPRS&UMTS"}}},
        {G, "HUAWEI", "E612", "11.0", "", "", R, {{"Modem_Name", "HUAWEI E612 Data Card"}, {"COPS", "true"}}},
        {G, "HUAWEI", "E618 E620", "", "", "", R, {{"Modem_Name", "HUAWEI E618 Data Card"}, {"GSM_Typ", "GPRS&UMTS"}}},
        {G, "HUAWEI", "E220 E270", "", "", "", R,
         {{"Modem_Name", "HUAWEI E220 HSDPA USB MODEM"}, {"mModemMaxHSDPASpeed", "3600"}}},
        {G, "HUAWEI", "e17x", "", "", "", R, {{"Modem_Name", "HUAWEI USB Stick E170 "}, {"mModemID", "2908"}}},
        {G, "HUAWEI", "E660a", "", "", "", R, {{"Modem_Name", "HUAWEI E660A Data Card"}, {"mModemMaxHSDPASpeed", "7200"}}},
        {G, "HUAWEI", "E272", "", "", "", R, {{"Modem_Name", "Marvessa E272 USB MODEM"}, {"mModemID", "2909"}}},
        {G, "HUAWEI", "E660", "", "", "", R,
         {{"Modem_found", "1"}, {"Modem_Name", "(before)"}, {"mModemID", "2903"}, {"index_list", "17;18;"},
          {"CPIN", "false"}, {"COPS", "false"}, {"mModemMaxHSDPASpeed", "99"}}},
        {G, "HUAWEI", "E630", "", "", "", R,
         {{"index_list", "0;17;18;20;"}, {"GSM_Typ", "GSM&GPRS&EDGE&UMTS&HSDPA"}, {"mModemID", "2904"},
          {"mModemMaxHSDPASpeed", "3600"}}},
        {G, "HUAWEI", "E180", "", "", "", R, {{"Modem_Name", "Huawei E180"}, {"mModemID", "2911"}}},
        {G, "HUAWEI", "E1550", "", "", "", U, kUntouched},
    });
}

TEST_F(MakerCatalogueTest, ZTE) {
    const auto G = &ProbeModem::GetZTEModem;
    runCases({
        {G, "ZTE INCORPORATED", "mf332-xyz", "", "", "", R,
         {{"Modem_Name", "Zoruded Turbo Data Card"}, {"DeviceId", "5046"}, {"mModemID", "2904"}, {"ModemTyp", "30"},
          {"ModemInitString", "E0V1"}, {"Modem_Baud", "460800"}, {"XOn", "true"}, {"CTS", "true"}, {"DTR", "false"},
          {"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"}, {"CPIN", "true"}, {"COPS", "true"}, {"Roaming", "true"},
          {"Force_OPS_Num", "true"}, {"CBST7", "false"}, {"MGF", "0"}, {"CSQ", "true"},
          {"index_list", "17;18;19;20;"}, {"mModemMaxHSDPASpeed", "3600"}, {"GDCONT_CID", "1"},
          {"GDIAL", "*99***1#"}, {"GDCONT_PDP_ADDR", ",,"}, {"GQMIN", "2,4,3,5,1"}, {"GQREQ", "2,4,3,5,10"},
          {"OPS_Count_max", "120"}, {"Modem_found", "1"}}},
        {G, "ZTE INCORPORATED", "MF330", "", "", "", U, kUntouched},
    });
}

TEST_F(MakerCatalogueTest, SierraWireless) {
    const auto G = &ProbeModem::GetSierraModem;
    const Expected common{{"ModemInitString", "V1"}, {"Modem_Baud", "115200"}, {"XOn", "true"}, {"CTS", "true"},
                          {"DTR", "true"}, {"COPS", "true"}, {"Force_OPS_Num", "true"}, {"MGF", "1"},
                          {"GDIAL", "*99***1#"}, {"GDCONT_PDP_ADDR", "0.0.0.0"}, {"GDCONT_D_COMP", "0"},
                          {"GQMIN", "3,4,5,9,19"}, {"GQREQ", "3,4,5,9,19"}, {"Modem_found", "1"}};
    runCases({
        {G, "Sierra Wireless", "AC750", "", "", "", R, common},
        {G, "Sierra Wireless", "AC750", "", "", "", R,
         {{"Modem_Name", "Sierra Wireless AC750"}, {"DeviceId", "1120"}, {"ModemTyp", "14"}, {"GSM_Typ", "GPRS"},
          {"index_list", "0;10;17"}, {"Roaming", "false"}, {"mModemMaxHSDPASpeed", "99"}, {"CPIN", "true"}}},
        {G, "Sierra Wireless", "AC775 AC750", "", "", "", R, {{"Modem_Name", "Sierra Wireless AC750"}}},
        {G, "Sierra Wireless", "AC775", "", "", "", R,
         {{"Modem_Name", "Sierra Wireless AC775"}, {"GSM_Typ", "GPRS&EDGE"}, {"Roaming", "true"}}},
        {G, "sierra wireless", "ac860", "", "", "", R,
         {{"Modem_Name", "Sierra Wireless AC860"}, {"DeviceId", "5002"}, {"ModemTyp", "17"},
          {"index_list", "17;18;19;20;"}}},
        {G, "Sierra Wireless", "AC860 850", "", "", "", R, {{"Modem_Name", "Sierra Wireless AC850"}, {"DeviceId", "5001"}}},
        {G, "Sierra Wireless", "AC875", "", "", "", R,
         {{"Modem_Name", "Sierra Wireless AC875"}, {"OPS_Count_max", "120"}, {"DeviceId", "5059"},
          {"mModemMaxHSDPASpeed", "3600"}}},
        {G, "Acme", "AC875", "", "", "", N, kUntouched},
        {G, "Sierra Wireless", "MC8755", "", "", "", R,
         {{"Modem_Name", "Sierra Wireless Aircard USB-Modem (8755)"}, {"mModemMaxHSDPASpeed", "1800"}}},
        {G, "Sierra Wireless", "MC8775 AC881", "", "", "", R,
         {{"Modem_Name", "Sierra Wireless AirCard 875U"}, {"CSQ", "true"}, {"OPS_Count_max", "6"}}},
        {G, "Sierra Wireless", "MC8781", "", "", "", R,
         {{"Modem_Name", "Sierra Wireless AirCard 881U"}, {"CSQ", "false"}, {"DeviceId", "5059"}}},
        {G, "Sierra Wireless", "AC881E", "", "", "", R, {{"Modem_Name", "Sierra Wireless AirCard 881E"}}},
        {G, "Sierra Wireless", "AC880E", "", "", "", R, {{"Modem_Name", "Sierra Wireless AirCard 880E"}}},
        {G, "Sierra Wireless", "AC881", "", "", "", R, {{"Modem_Name", "Sierra Wireless AirCard 881"}}},
        {G, "Sierra Wireless", "AC880U", "", "", "", R, {{"Modem_Name", "Sierra Wireless AirCard 880"}}},
        {G, "Sierra Wireless", "MC7700", "", "", "", N, kUntouched},
    });
}

TEST_F(MakerCatalogueTest, Novatel) {
    const auto G = &ProbeModem::GetNovatelModem;
    const Expected defaults{{"ModemInitString", "E0V1"}, {"ModemTyp", "15"}, {"MGF", "0"}, {"XOn", "true"},
                            {"CTS", "true"}, {"DTR", "false"}, {"Modem_Baud", "460800"}, {"CBST7", "false"},
                            {"Modem_found", "1"}, {"GDIAL", "*99***1#"}, {"GDCONT_PDP_ADDR", ",,"},
                            {"GQMIN", "2,4,3,5,1"}, {"GQREQ", "2,4,3,5,10"}};
    runCases({
        {G, "Novatel Wireless", "Merlin XU870", "", "", "", R, defaults},
        {G, "Novatel Wireless", "TU510", "", "", "", R,
         {{"Modem_Name", "Novatel Merlin TU510"}, {"DeviceId", "1117"}, {"CPIN", "false"}, {"COPS", "false"},
          {"mResetSequence", ""}, {"index_list", "0;10;17"}, {"GSM_Typ", "GPRS&UMTS"}, {"Force_OPS_Num", "false"},
          {"mModemID", "77"}}},
        {G, "Novatel Wireless", "TU510 U530", "", "", "", R, {{"Modem_Name", "Novatel Merlin TU510"}}},
        {G, "Novatel Wireless", "U530", "", "", "", R,
         {{"mModemID", "15"}, {"index_list", "10;17;18;"}, {"OPS_Count_max", "30"}, {"Roaming", "false"},
          {"mResetSequence", ""}, {"DeviceId", "198"}}},
        {G, "Novatel Wireless", "U630", "", "", "", R,
         {{"index_list", "17;18;"}, {"GSM_Typ", "GPRS&UMTS"}, {"mGSM_Type", "GPRS&UMTS"}, {"mModemID", "1503"},
          {"mResetSequence", "&F"}, {"DeviceId", "197"}}},
        {G, "Novatel Wireless", "U730", "", "", "", R,
         {{"Modem_Name", "Novatel Merlin U730"}, {"DeviceId", "5004"}, {"index_list", "0;17;18;"},
          {"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"}, {"Roaming", "true"}, {"OPS_Count_max", "120"}}},
        {G, "Novatel Wireless", "merlin xu870", "", "", "", R,
         {{"Modem_Name", "Novatel Merlin XU870"}, {"mModemMaxHSDPASpeed", "3600"}, {"DeviceId", "5022"}}},
        {G, "Novatel Wireless", "MC950D", "", "", "", R,
         {{"Modem_Name", "Novatel Merlin MC950D USB Modem"}, {"mModemMaxHSDPASpeed", "7200"}}},
        {G, "Novatel Wireless", "X950D", "", "", "", R, {{"Modem_Name", "Novatel Merlin X950D ExpressCard"}}},
        {G, "Novatel Wireless", "S870", "", "", "", R,
         {{"Modem_Name", "(before)"}, {"Modem_found", "1"}, {"mModemID", "77"}, {"COPS", "true"},
          {"OPS_Count_max", "6"}, {"index_list", "0;10;17"}}},
        {G, "Novatel Wireless", "", "", "", "", U, kUntouched},
    });
}

TEST_F(MakerCatalogueTest, OstranEarlyCards) {
    const auto G1 = &ProbeModem::GetOstranModemGRP1;
    const auto G2 = &ProbeModem::GetOstranModemGRP2;
    const Expected grp1{{"ModemInitString", "V1"}, {"Modem_Baud", "115200"}, {"OPS_Count_max", "15"},
                        {"index_list", "0;10;17;"}, {"GDCONT_CID", "9"}, {"GDIAL", "*99***9#"},
                        {"GDCONT_PDP_ADDR", "\"\""}, {"GDCONT_D_COMP", ""}, {"GDCONT_H_COMP", ""},
                        {"GQMIN", "3,4,5,9,19"}, {"GQREQ", "3,4,5,9,19"}, {"Roaming", "true"}, {"XOn", "true"},
                        {"CPIN", "true"}, {"MGF", "1"}, {"Modem_found", "1"}};
    runCases({
        {G1, "Ostran", "Roamcrest GPRS", "", "", "", R, grp1},
        {G1, "Ostran", "Roamcrest GPRS", "", "", "", R,
         {{"Modem_Name", "OSTRAN Roamcrest"}, {"DeviceId", "608"}, {"ModemTyp", "10"}, {"GSM_Typ", "GPRS"},
          {"mModemID", "77"}, {"mGSM_Type", ""}}},
        {G1, "", "marvessa card", "", "", "", R, {{"Modem_Name", "Marvessa Tidelink Card"}, {"DeviceId", "612"}}},
        {G1, "", "MARVESSA EDGE", "", "", "", R,
         {{"Modem_Name", "Ostran Roamcrest EDGE"}, {"DeviceId", "1100"}, {"ModemTyp", "14"}, {"mModemID", "1901"},
          {"GSM_Typ", "GPRS&EDGE"}, {"mGSM_Type", "GPRS&EDGE"}}},
        {G1, "", "Roamcrest EDGE COMBO", "", "RC EDGE MODEM 1", "", R,
         {{"Modem_Name", "Ostran Roamcrest COMBO EDGE"}, {"DeviceId", "1101"}}},
        {G1, "", "Roamcrest EDGE COMBO", "", "modem", "", R, {{"Modem_Name", "Ostran Roamcrest EDGE"}}},
        {G1, "", "Roamcrest EDGE", "", "RC EDGE MODEM", "", R, {{"Modem_Name", "Ostran Roamcrest EDGE"}}},
        {G2, "OSTRAN", "129", "", "", "", R,
         {{"Modem_Name", "Marvessa Tidelink Card 3G"}, {"DeviceId", "1123"}, {"ModemTyp", "20"}, {"mModemID", "1003"},
          {"OPS_Count_max", "20"}, {"GSM_Typ", "GPRS&UMTS"}, {"Modem_Baud", "460800"},
          {"index_list", "0;4;10;17;18;"}, {"GDIAL", "*99***1#"}, {"GDCONT_PDP_ADDR", ",,"}, {"GDCONT_D_COMP", "0"},
          {"GQMIN", "3,4,5,9,19"}, {"CPIN", "true"}, {"Modem_found", "1"}}},
    });
}

TEST_F(MakerCatalogueTest, Ostran3G) {
    const auto G = &ProbeModem::GetOstranModemGRP3;
    const Expected common{{"ModemInitString", "V1"}, {"OPS_Count_max", "24"}, {"ModemTyp", "20"},
                          {"Modem_Baud", "460800"}, {"Force_OPS_Num", "true"}, {"DTR", "true"}, {"Roaming", "true"},
                          {"Modem_found", "1"}, {"mModemID", "1004"}, {"GDIAL", "*99***1#"},
                          {"GDCONT_PDP_ADDR", ",,"}, {"GQMIN", "3,4,5,9,19"}, {"GQREQ", "3,4,5,9,19"}};
    runCases({
        {G, "OSTRAN", "Roamcrest Braiden Lite", "", "", "", R, common},
        {G, "OSTRAN", "Roamcrest Braiden Lite", "", "", "", R,
         {{"Modem_Name", "OSTRAN Roamcrest BRAIDEN LITE"}, {"DeviceId", "1103"}, {"GSM_Typ", "GPRS&UMTS"},
          {"index_list", "0;4;10;17;18;19;20;"}}},
        {G, "OSTRAN", "Braiden Quad Lite", "", "", "", R, {{"Modem_Name", "Ostran Roamcrest 3G QUAD"}, {"DeviceId", "1109"}}},
        {G, "OSTRAN", "roamcrest braiden", "", "", " QUAD", R, {{"Modem_Name", "OSTRAN Roamcrest BRAIDEN QUAD"}}},
        {G, "OSTRAN", "ROAMCREST BRAIDEN", "", "", "", R, {{"Modem_Name", "OSTRAN Roamcrest BRAIDEN"}}},
        {G, "OSTRAN", "Roamcrest 3G+", "", "", "", R,
         {{"Modem_Name", "OSTRAN Roamcrest 3G+"}, {"DeviceId", "5056"}, {"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"},
          {"mModemMaxHSDPASpeed", "99"}}},
        {G, "OSTRAN", "Roamcrest 3G+", "", "", "%RC MAX", R, {{"Modem_Name", "OSTRAN Roamcrest RC MAX"}}},
        {G, "OSTRAN", "Roamcrest 3G+", "", "", "Max 7.2", R, {{"Modem_Name", "OSTRAN Roamcrest Max 7.2"}}},
        {G, "OSTRAN", "veska RCM378 Roamcrest HSDPA Modem", "", "", "x", R,
         {{"Modem_Name", "OSTRAN Vantrel VESKA"}, {"DeviceId", "5111"}}},
        {G, "OSTRAN", "RCM351E", "", "", "", R, {{"Modem_Name", "Ostran RCM351E"}, {"mModemMaxHSDPASpeed", "99"}}},
        {G, "OSTRAN", "RCM351", "", "", "", R, {{"Modem_Name", "Ostran RCM351W"}}},
        {G, "", "RCMxxx", "", "", "Module", R,
         {{"Modem_Name", "Module"}, {"DeviceId", "5111"}, {"mModemMaxHSDPASpeed", "7200"}}},
        {G, "", "Roamcrest HSUPA Modem", "", "", "", R, {{"Modem_Name", ""}, {"DeviceId", "5057"}}},
        // Line breaks in the device's text do not reach the name.
        {G, "", "RCM380", "", "", "Card\r\n", R, {{"Modem_Name", "Card"}, {"DeviceId", "5111"}}},
        // A plain device model knows no HSDPA modem name or id: both stay.
        {G, "", "Roamcrest HSDPA Modem", "", "", "", R,
         {{"Modem_Name", "(before)"}, {"DeviceId", "5000"}, {"mModemMaxHSDPASpeed", "7200"},
          {"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"}}},
        {G, "", "Roamcrest HSDPA", "", "", "", R,
         {{"Modem_Name", "(before)"}, {"DeviceId", "5000"}, {"mModemMaxHSDPASpeed", "99"}, {"GSM_Typ", "GPRS&UMTS"},
          {"ModemTyp", "20"}, {"Modem_found", "1"}}},
    });
}

TEST_F(MakerCatalogueTest, Ostran3GHsdpaModemTakesItsDeviceModelsNameAndId) {
    auto phone = std::make_shared<PhoneOstran3G>();
    phone->mOstranGeraeteNamen = QStringLiteral("Roamcrest Express 7.2");
    phone->mDeviceID_gsmCore = 5057;
    startProbe(phone);
    identity("", "Roamcrest HSDPA Modem");
    EXPECT_EQ(ProbeModem::GetOstranModemGRP3(), R);
    expectSet({{"Modem_Name", "Roamcrest Express 7.2"}, {"DeviceId", "5057"}, {"mModemMaxHSDPASpeed", "7200"}},
              "PhoneOstran3G");
}

}  // namespace
