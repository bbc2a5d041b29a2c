// The maker dispatch and the hand-over of the modem parameter set to the device object,
// the modem port and the main window.
#include "ModemLinkFixture.h"
#include "GSM_QA_PROFILE.h"
#include "MakerDispatch.h"
#include "ParameterHandOver.h"
#include "ProbeModem.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

void identity(const char* brand, const char* model, const char* firmware = "", const char* port = "Modem") {
    G::BRAND = QString::fromLatin1(brand);
    G::MODEL = QString::fromLatin1(model);
    G::FIRMWARE = QString::fromLatin1(firmware);
    G::Port_Name = QString::fromLatin1(port);
}

class MakerDispatchTest : public Fixture {};

TEST_F(MakerDispatchTest, FirstHoldingTestSelectsTheAction) {
    const struct {
        const char* brand;
        const char* model;
        const char* firmware;
        const char* port;
        const char* action;
    } cases[] = {
        {"NOKIA", "6230", "", "01-BandLuxe", "GetBandLuxeModem"},
        {"NOKIA", "6230", "", "BandLuxe-Modem", "GetBandLuxeModem"},
        {"nokia siemens", "6230", "", "Modem", "GetNokiaModem"},
        {"", "X", "", "Modem", "GetSiemensModem"},
        {"qualcomm incorporated", "183", "M6250D-VM", "Modem", "GetSiemensModem"},
        {"qualcomm incorporated", "183", "other", "Modem", "GetLGModem"},
        {"qualcomm incorporated", "GU1100", "", "Modem", "GetTelitModem"},
        {"OSTRAN", "129", "", "Modem", "GetOstranModemGRP2"},
        {"Unknown", "129", "", "Modem", "GetSamsungModem"},
        {"Unknown", "ROAMCREST 3G+", "", "Modem", ""},
        {"Ostran", "Roamcrest 3G+", "", "Modem", "GetOstranModemGRP3"},
        {"Anyone", "Roamcrest HSDPA", "", "Modem", "GetOstranModemGRP3"},
        {"Anyone", "ROAMCREST EDGE", "", "Modem", "GetOstranModemGRP1"},
        {"SAMSUNG", "SGH-P300 v2", "", "Modem", "Samsung rows"},
        {"huawei", "E220", "", "Modem", "GetHuaweiModem"},
        {"Benecom", "X", "", "Modem", "GetNECModem"},
        {"ZTE INCORPORATED", "MF332", "", "Modem", "GetZTEModem"},
        {"Generic", "GSM Modem 3G", "", "Modem", ""},
    };
    for (const auto& c : cases) {
        identity(c.brand, c.model, c.firmware, c.port);
        EXPECT_EQ(MakerDispatch::Select(), QString::fromLatin1(c.action)) << c.brand << " " << c.model;
    }
}

TEST_F(MakerDispatchTest, OnlyTheWholeTextY107IsTakenForKessin) {
    identity("y107", "");
    MakerDispatch::CorrectBrand();
    EXPECT_EQ(G::BRAND, QStringLiteral("KESSIN"));
    EXPECT_EQ(MakerDispatch::Select(), QStringLiteral("GetKessinModem"));
    identity("Y107 phone", "");
    MakerDispatch::CorrectBrand();
    EXPECT_EQ(G::BRAND, QStringLiteral("Y107 phone"));
}

TEST_F(MakerDispatchTest, DispatchRowsOfSamsungPhonesAndTheWebbox) {
    const struct {
        const char* model;
        const char* name;
        int modemTyp;
        bool cpin, csq, cops, forceOps, roaming;
        const char* cid;
        const char* dial;
        const char* address;
        const char* compression;
    } cases[] = {
        {"SGH-Q100", "Samsung Q-100", 8, false, false, false, false, false, "1", "*99#", "0.0.0.0", "0"},
        {"x SGH-P300 y", "Samsung SGH-P300", 8, false, false, true, true, false, "5", "*99***5#", "\"\"", "0"},
        {"SGH-S300 SGH-P300", "Samsung SGH-S300", 8, false, false, true, true, false, "5", "*99***5#", "\"\"", "0"},
        {"SGH-D500", "Samsung SGH-D500", 8, true, true, false, true, false, "1", "*99***1#", "\"\"", "0"},
        {"SGH-E720", "Samsung SGH-E720", 8, false, false, false, true, false, "1", "*99***1#", "\"\"", "0"},
        {"NTN-000", "Webbox S10", 17, true, true, true, true, true, "1", "*99***1#", "\"\"", ""},
    };
    for (const auto& c : cases) {
        App::mPhone = std::make_shared<klPhone>();
        identity("Samsung", c.model);
        ProbeModem::Make_ModemParameters();
        const std::string what = c.model;
        EXPECT_EQ(G::Modem_found, 1) << what;
        EXPECT_EQ(G::Modem_Name, QString::fromLatin1(c.name)) << what;
        EXPECT_EQ(G::ModemTyp, c.modemTyp) << what;
        EXPECT_EQ(G::CPIN, c.cpin) << what;
        EXPECT_EQ(G::CSQ, c.csq) << what;
        EXPECT_EQ(G::COPS, c.cops) << what;
        EXPECT_EQ(G::Force_OPS_Num, c.forceOps) << what;
        EXPECT_EQ(G::Roaming, c.roaming) << what;
        EXPECT_EQ(G::GDCONT_CID, QString::fromLatin1(c.cid)) << what;
        EXPECT_EQ(G::GDIAL, QString::fromLatin1(c.dial)) << what;
        EXPECT_EQ(G::GDCONT_PDP_ADDR, QString::fromLatin1(c.address)) << what;
        EXPECT_EQ(G::GDCONT_D_COMP, QString::fromLatin1(c.compression)) << what;
        EXPECT_EQ(G::index_list, QStringLiteral("0;10;17")) << what;
        EXPECT_EQ(G::Modem_Baud, QStringLiteral("57600")) << what;
        EXPECT_TRUE(G::XOn && G::CTS && G::DTR) << what;
        EXPECT_EQ(G::GQMIN->MEAN, 19) << what;
        EXPECT_EQ(G::GQREQ->RELIA, 5) << what;
    }
}

TEST_F(MakerDispatchTest, NoHoldingTestLeavesTheResetSet) {
    G::ModemTyp = 29;
    G::COPS = false;
    G::MGF = QStringLiteral("0");
    G::Force_OPS_Num = true;
    auto before = G::GQMIN;
    identity("Generic", "GSM Modem 3G");
    ProbeModem::Make_ModemParameters();
    EXPECT_EQ(G::Modem_found, 0);
    EXPECT_EQ(G::ModemTyp, 0);
    EXPECT_TRUE(G::COPS && G::CPIN && G::CSQ);
    EXPECT_FALSE(G::Force_OPS_Num);
    EXPECT_EQ(G::MGF, QStringLiteral("1"));
    ASSERT_TRUE(G::GQMIN);
    EXPECT_NE(G::GQMIN, before);
    EXPECT_TRUE(G::GQMIN->bUsed);
    EXPECT_EQ(G::GQMIN->PRECE, 0);
    EXPECT_EQ(App::mPhone->mModemName, QStringLiteral("Not Set yet!"));
    // The operator selection follows the device's capabilities whether or not a row applied.
    EXPECT_TRUE(mainWindow().opsManually->Enabled());
}

TEST_F(MakerDispatchTest, ErrorWhileFillingTheSetCountsAsAnUnsupportedDevice) {
    // Without a device object the catalogue cannot write the set.
    App::mPhone.reset();
    identity("SAMSUNG", "SGH-Q100");
    ProbeModem::Make_ModemParameters();
    EXPECT_EQ(G::Modem_found, 0);
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(MakerDispatchTest, SetFlowsIntoTheDeviceObjectAndShowsTheDevice) {
    auto* status = new rb::StaticText(mainWindow(), {QStringLiteral("StaticTextModemstatus"), {0, 0, 200, 20}});
    auto* portLabel = new rb::StaticText(mainWindow(), {QStringLiteral("StaticTextPort"), {0, 30, 200, 20}});
    identity("SAMSUNG", "SGH-Q100", "", "HUAWEIMobile-Modem");
    ProbeModem::Make_ModemParameters();
    const klPhone& phone = *App::mPhone;
    EXPECT_EQ(phone.mModemTyp, 8);
    EXPECT_EQ(phone.mModemBaud, 57600);
    EXPECT_EQ(phone.mGDCONT_CID, 1);
    EXPECT_EQ(phone.mGQMin_Mean, QStringLiteral("19"));
    EXPECT_EQ(phone.mGQReq_Mean, QStringLiteral("19"));
    EXPECT_EQ(phone.mModemPrettyName, QStringLiteral("Samsung Q-100"));
    EXPECT_EQ(status->Text(), QStringLiteral("Samsung Q-100"));
    EXPECT_EQ(portLabel->Text(), QStringLiteral("HUAWEIMobile-Modem"));
    EXPECT_TRUE(G::Save_COPS == G::COPS);
    // No operator selection and no signal query on this phone.
    EXPECT_FALSE(mainWindow().opsManually->Enabled());
    EXPECT_FALSE(mainWindow().quality->Visible());

    // A probe of another phone with the same device object takes the new phone's values.
    identity("SAMSUNG", "NTN-000");
    ProbeModem::Make_ModemParameters();
    EXPECT_EQ(App::mPhone->mModemTyp, 17);
    EXPECT_EQ(G::ModemTyp, 17);
    EXPECT_EQ(G::Modem_Name, QStringLiteral("Webbox S10"));
    // A name the device object already carries stays on show.
    EXPECT_EQ(status->Text(), QStringLiteral("Samsung Q-100"));
}

TEST_F(MakerDispatchTest, InitCommandOfTheProbedDeviceGoesIntoTheGlobals) {
    G::ModemTyp = 20;
    G::UebertragungsparameterIndex = 18;
    G::ModemInitString = QStringLiteral("E0V1&C1&D2");
    G::GSM_Typ = QStringLiteral("GPRS&UMTS&HSDPA");
    G::strOPS_ID = QStringLiteral("26202");
    G::FirstRun = 1;
    G::Sichernsettings = 0;
    ProbeModem::Make_AT_ADD_INIT();
    EXPECT_EQ(G::AT_ADD_INIT, QStringLiteral("_OSSYS=1;_OPSYS=1,2"));
    EXPECT_EQ(G::Anzeige, QStringLiteral("HSDPA/UMTS"));
    EXPECT_EQ(G::SendeString, QStringLiteral("AT+cnmi=1,0;E0V1&C1&D2_OSSYS=1\r\n"));
    EXPECT_EQ(G::AT_MI_OT, QStringLiteral("ATE0V1&C1&D2_OSSYS=1;_OPSYS=1,2"));
    // Nothing is saved during the first initialisation pass.
    EXPECT_EQ(G::Sichernsettings, 0);
}

TEST_F(MakerDispatchTest, ExchangeBetweenSetAndDeviceObjectRoundTrips) {
    klPhone phone;
    G::Modem_Baud.clear();
    G::GDCONT_CID = QStringLiteral("3x");
    G::GQMIN = std::make_shared<GSM_QA_PROFILE>();
    G::GQREQ = std::make_shared<GSM_QA_PROFILE>();
    G::GQREQ->PEAK = 9;
    ParameterHandOver::SetToDevice(phone);
    EXPECT_EQ(phone.mModemBaud, 0);
    EXPECT_EQ(phone.mGDCONT_CID, 3);
    EXPECT_EQ(phone.mGQReq_Peak, QStringLiteral("9"));
    G::GQREQ->PEAK = 0;
    ParameterHandOver::DeviceToSet(phone);
    EXPECT_EQ(G::Modem_Baud, QStringLiteral("0"));
    EXPECT_EQ(G::GDCONT_CID, QStringLiteral("3"));
    EXPECT_EQ(G::GQREQ->PEAK, 9);
}

TEST_F(MakerDispatchTest, RoamingPreferenceControlsFollowTheFamilyAndThePreference) {
    mainWindow().roamingPref->SetVisible(false);
    mainWindow().roomer->SetVisible(true);
    identity("SAMSUNG", "SGH-Q100");
    ProbeModem::Make_ModemParameters();
    EXPECT_FALSE(mainWindow().roamingPref->Visible());
    EXPECT_FALSE(mainWindow().roomer->Visible());
}

}  // namespace
