// The maker dispatch and the hand-over of the modem parameter set to the device object,
// the modem port and the main window.
#include "../../Catalogue/tests/ParameterSnapshot.h"
#include "GSM_QA_PROFILE.h"
#include "MakerDispatch.h"
#include "ModemLinkFixture.h"
#include "ModemParameterSet.h"
#include "ParameterHandOver.h"
#include "ProbeModem.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

// Replaces all four global texts that MakerDispatch reads, so nothing of an earlier case's
// identity stays behind. The default port "Modem" meets none of the port tests and leaves the
// choice to brand, model and firmware.
void identity(const char* brand, const char* model, const char* firmware = "", const char* port = "Modem") {
    G::BRAND = QString::fromLatin1(brand);
    G::MODEL = QString::fromLatin1(model);
    G::FIRMWARE = QString::fromLatin1(firmware);
    G::Port_Name = QString::fromLatin1(port);
}

class MakerDispatchTest : public Fixture {};

// Several cases satisfy more than one test, and the expected action shows which comes first. With
// brand "qualcomm incorporated" and model "183", firmware "M6250D-VM" gives Siemens and firmware
// "other" gives LG, while the same model under brand "Unknown" gets as far as Samsung. A new test
// put in at the wrong place shows up here as a changed action.
TEST_F(MakerDispatchTest, FirstHoldingTestSelectsTheAction) {
    // A line for each text of each test of the dispatch, in the dispatch's order.
    const struct {
        // An empty brand is a valid input: with model "X" it selects Siemens. Longer texts matter
        // too, since "zte incorporated" is taken but a bare "ZTE" is not.
        const char* brand;
        // The same model can lead to different actions under different brands: "129" gives
        // GetOstranModemGRP2 for OSTRAN and GetSamsungModem for Unknown.
        const char* model;
        const char* firmware;
        // Decides before the brand does: a NOKIA on port "01-BandLuxe" goes to GetBandLuxeModem,
        // not to GetNokiaModem.
        const char* port;
        // The text Select() returns. It is empty when no test holds, and "Samsung rows" stands for
        // the rows the dispatch fills in itself.
        const char* action;
    } cases[] = {
        {"NOKIA", "6230", "", "01-BandLuxe", "GetBandLuxeModem"},
        {"NOKIA", "6230", "", "BandLuxe-Modem", "GetBandLuxeModem"},
        {"Generic", "X", "", "deluxe port", "GetBandLuxeModem"},
        {"Alcatel", "One Touch", "", "Modem", "GetAlcatelModem"},
        {"zte incorporated", "MF332", "", "Modem", "GetZTEModem"},
        {"ZTE", "MF332", "", "Modem", ""},
        {"nokia siemens", "6230", "", "Modem", "GetNokiaModem"},
        {"Siemens", "S55", "", "Modem", "GetSiemensModem"},
        {"", "X", "", "Modem", "GetSiemensModem"},
        {"qualcomm incorporated", "183", "M6250D-VM", "Modem", "GetSiemensModem"},
        {"Motorola CE", "V3", "", "Modem", "GetMotorolaModem"},
        {"Kessin Mobile", "T1", "", "Modem", "GetKessinModem"},
        {"palmOne", "Treo", "", "Modem", "GetKessinModem"},
        {"Handspring", "Treo", "", "Modem", "GetKessinModem"},
        {"Telular", "Phonecell", "", "Modem", "GetKessinModem"},
        {"SAMSUNG", "SGH-Q100", "", "Modem", "Samsung rows"},
        {"Generic", "SGH-S300", "", "Modem", "Samsung rows"},
        {"SAMSUNG", "SGH-P300 v2", "", "Modem", "Samsung rows"},
        {"Generic", "SGH-D500", "", "Modem", "Samsung rows"},
        {"Generic", "SGH-E720", "", "Modem", "Samsung rows"},
        {"Generic", "NTN-000", "", "Modem", "Samsung rows"},
        {"huawei", "E220", "", "Modem", "GetHuaweiModem"},
        {"Anyone", "ROAMCREST EDGE", "", "Modem", "GetOstranModemGRP1"},
        {"Anyone", "Marvessa card", "", "Modem", "GetOstranModemGRP1"},
        // The later Roamcrest families are not the early cards'.
        {"Anyone", "Roamcrest Braiden", "", "Modem", ""},
        {"Unknown", "ROAMCREST 3G+", "", "Modem", ""},
        {"Anyone", "Roamcrest HSDPA", "", "Modem", "GetOstranModemGRP3"},
        {"Anyone", "Roamcrest HSUPA", "", "Modem", "GetOstranModemGRP3"},
        {"OSTRAN", "129", "", "Modem", "GetOstranModemGRP2"},
        {"Ostran", "Roamcrest Braiden", "", "Modem", "GetOstranModemGRP3"},
        {"Ostran", "Braiden Lite", "", "Modem", "GetOstranModemGRP3"},
        {"Ostran", "Braiden Quad Lite", "", "Modem", "GetOstranModemGRP3"},
        {"Ostran", "Roamcrest 3G+", "", "Modem", "GetOstranModemGRP3"},
        {"Ostran", "Veska", "", "Modem", "GetOstranModemGRP3"},
        {"Anyone", "Veska", "", "Modem", ""},
        {"Anyone", "RCM351W", "", "Modem", "GetOstranModemGRP3"},
        {"Anyone", "RCM378", "", "Modem", "GetOstranModemGRP3"},
        {"Anyone", "RCM380", "", "Modem", "GetOstranModemGRP3"},
        {"Anyone", "RCMxxx", "", "Modem", "GetOstranModemGRP3"},
        {"LG Electronics", "KG800", "", "Modem", "GetLGModem"},
        {"qualcomm incorporated", "183", "other", "Modem", "GetLGModem"},
        {"qualcomm incorporated", "GU1100", "", "Modem", "GetTelitModem"},
        {"Unknown", "129", "", "Modem", "GetSamsungModem"},
        {"Samsung", "X", "", "Modem", "GetSamsungModem"},
        {"Unknown", "183", "", "Modem", "GetSamsungModem"},
        {"Philips", "Fisio", "", "Modem", "GetPhilipsModem"},
        {"Panasonic", "X70", "", "Modem", "GetPanasonicModem"},
        {"Novatel Wireless", "Merlin", "", "Modem", "GetNovatelModem"},
        {"Sierra Wireless", "AC881", "", "Modem", "GetSierraModem"},
        {"Benecom", "X", "", "Modem", "GetNECModem"},
        {"Sendo", "X", "", "Modem", "GetSENDoModem"},
        {"Generic", "GSM Modem 3G", "", "Modem", ""},
    };
    // Only Select() is called here and no row is run, so the loop sets nothing but the identity
    // between cases.
    for (const auto& c : cases) {
        identity(c.brand, c.model, c.firmware, c.port);
        EXPECT_EQ(MakerDispatch::Select(), QString::fromLatin1(c.action)) << c.brand << " " << c.model;
    }
}

// Goes one step further than the selection test: Run() carries out the selected action, which
// writes to the globals. That is why each round first puts the device object, the set and the
// found flag back.
TEST_F(MakerDispatchTest, EveryPhoneMakersRowRunsItsCatalogue) {
    const struct {
        const char* brand;
        const char* model;
        const char* firmware;
        // The name the row writes, which need not repeat the model text: "N616V" becomes "NEC
        // 616", and a Handspring "Y101m" becomes "Kessin Y101m".
        const char* name;
    } cases[] = {
        {"Nokia", "Nokia 6230i", "", "Nokia 6230i"},
        {"SIEMENS", "S55", "", "Siemens S55"},
        {"", "S55", "", "Siemens S55"},
        // The Siemens firmware marker comes before the LG and Telit tests.
        {"QUALCOMM INCORPORATED", "183 GU1100", "M6250D-VM", "BenQ-Siemens S81"},
        {"QUALCOMM INCORPORATED", "183 GU1100", "", "LG U8290"},
        {"QUALCOMM INCORPORATED", "GU1100", "", "Telit GU1100"},
        {"Motorola CE, Copyright 2000", "MODEL=V3", "", "Motorola V3"},
        {"LG Electronics Inc.", "KG800", "", "LG KG800"},
        {"SAMSUNG", "SGH-U700", "", "Samsung SGH-U700"},
        {"Unknown", "129", "Z140", "3G Device"},
        {"Philips", "Fisio 820", "", "Philips Fisio 820"},
        {"Panasonic", "X70", "", "Panasonic X70"},
        {"NEC", "N616V", "", "NEC 616"},
        {"Sendo", "Sendo X", "", "SENDO X"},
        {"Kessin Mobile Communications AB", "Kessin Y145i", "", "Kessin Y145i"},
        {"palmOne", "Treo 650", "", "PalmOne Treo 650"},
        {"Handspring", "Y101m", "", "Kessin Y101m"},
        {"Telular", "SX5e", "", "Telular SX5e"},
    };
    for (const auto& c : cases) {
        App::mPhone = std::make_shared<klPhone>();
        ModemParameterSet::ResetForProbe();
        // Cleared by hand, so that the 1 expected below can only come from this round's Run().
        G::Modem_found = 0;
        identity(c.brand, c.model, c.firmware);
        MakerDispatch::Run();
        EXPECT_EQ(G::Modem_Name, QString::fromLatin1(c.name)) << c.brand << " " << c.model;
        EXPECT_EQ(G::Modem_found, 1) << c.brand << " " << c.model;
        EXPECT_FALSE(MakerDispatch::Refused());
    }
    // A model its maker's table does not know: refused, with nothing written.
    ModemParameterSet::ResetForProbe();
    // The last round of the loop left 1 here. Without this line the check for 0 after the refusal
    // would fail even if the refused run wrote nothing.
    G::Modem_found = 0;
    identity("Nokia", "Nokia 1100");
    MakerDispatch::Run();
    EXPECT_TRUE(MakerDispatch::Refused());
    EXPECT_EQ(G::Modem_found, 0);
    // In Qt a null QString equals an empty one, so this asks for no name at all, whichever of the
    // two it is.
    EXPECT_EQ(G::Modem_Name, QString());
    // Compares the whole list, so it also proves that none of the catalogue rows run above raised
    // a message.
    EXPECT_EQ(responder.Messages(), QStringList{text(402)});
    // Nothing written and no message: not refused, the probe reports it.
    identity("NEC", "N900");
    MakerDispatch::Run();
    // The Nokia run before this one was refused and nothing was reset in between, so the refusal
    // must not carry over from one Run() to the next.
    EXPECT_FALSE(MakerDispatch::Refused());
    // The one message is still that of the Nokia 1100; the NEC run added none.
    EXPECT_EQ(responder.Messages().size(), 1);
}

// Runs three probes in a row without any reset by the test. The first phone sets xDMA, the second
// switches both QoS profiles off, and the third needs the opposite of each, so a value left over
// from an earlier phone would show.
TEST_F(MakerDispatchTest, APhoneProbedAfterACdmaAndAQosOffPhoneGetsItsBearerCommandAndQos) {
    // This index and FirstRun are set once, ahead of all three probes, so the test itself changes
    // only the identity between the two init commands it compares.
    G::UebertragungsparameterIndex = 0;
    G::FirstRun = 1;
    identity("Motorola", "V60c");
    ProbeModem::Make_ModemParameters();
    ASSERT_EQ(G::Modem_Name, QStringLiteral("Motorola V60c"));
    // An assertion that ends the test, because the later check that xDMA is false proves nothing
    // unless it was true here.
    ASSERT_TRUE(G::xDMA);
    // Has to follow Make_ModemParameters(), since it builds the command from the set that call has
    // filled.
    ProbeModem::Make_AT_ADD_INIT();
    EXPECT_FALSE(G::AT_ADD_INIT.contains(QLatin1String("CBST"))) << G::AT_ADD_INIT.toStdString();

    identity("Nokia", "Nokia 6650");
    ProbeModem::Make_ModemParameters();
    ASSERT_EQ(G::Modem_Name, QStringLiteral("Nokia 6650"));
    // Both flags must be off at this point; otherwise finding them on for the S55 would not show
    // that the probe restored them.
    ASSERT_FALSE(G::GQMIN->bUsed || G::GQREQ->bUsed);

    identity("SIEMENS", "S55");
    ProbeModem::Make_ModemParameters();
    ASSERT_EQ(G::Modem_Name, QStringLiteral("Siemens S55"));
    EXPECT_FALSE(G::xDMA);
    EXPECT_TRUE(G::GQMIN->bUsed && G::GQREQ->bUsed);
    EXPECT_EQ(G::GQREQ->MEAN, 10);
    ProbeModem::Make_AT_ADD_INIT();
    EXPECT_TRUE(G::AT_ADD_INIT.contains(QLatin1String("+CBST=7"))) << G::AT_ADD_INIT.toStdString();
}

// The phone gives its model as its maker. The full probe has to correct the brand before it
// selects a row, or the Kessin catalogue would not be reached.
TEST_F(MakerDispatchTest, AMakerAnswerOfY107IsProbedAsKessin) {
    identity("Y107", "Y107");
    ProbeModem::Make_ModemParameters();
    EXPECT_EQ(G::Modem_found, 1);
    // Read from the device object and not from the globals, so it also covers the hand-over at the
    // end of the probe.
    EXPECT_EQ(App::mPhone->mModemName, QStringLiteral("Kessin Y107"));
    // A reset set has CSQ true, so the false comes from the phone's row.
    EXPECT_FALSE(G::CSQ);
}

TEST_F(MakerDispatchTest, OnlyTheWholeTextY107IsTakenForKessin) {
    // Lower case shows that the comparison ignores case. The model is left empty so that the
    // selection below can rest on the corrected brand alone.
    identity("y107", "");
    MakerDispatch::CorrectBrand();
    EXPECT_EQ(G::BRAND, QStringLiteral("KESSIN"));
    EXPECT_EQ(MakerDispatch::Select(), QStringLiteral("GetKessinModem"));
    // Text after the "Y107" is enough to leave the brand as it was, because the whole answer is
    // compared and not just its beginning.
    identity("Y107 phone", "");
    MakerDispatch::CorrectBrand();
    EXPECT_EQ(G::BRAND, QStringLiteral("Y107 phone"));
}

// A row of the dispatch's own: its columns, and the values every row writes.
cataloguetest::Expected dispatchRow(const char* name, const char* init, const char* family, const char* cpin,
                                    const char* csq, const char* cops, const char* mgf, const char* forceOps,
                                    const char* roaming, const char* cid, const char* dial, const char* address,
                                    const char* compression, const char* deviceId) {
    // clang-format off
    return cataloguetest::join(
        cataloguetest::Expected{{"Modem_Name", name}, {"ModemInitString", init}, {"ModemTyp", family},
                                {"CPIN", cpin}, {"CSQ", csq}, {"COPS", cops}, {"MGF", mgf},
                                {"Force_OPS_Num", forceOps}, {"Roaming", roaming}, {"GDCONT_CID", cid},
                                {"GDIAL", dial}, {"GDCONT_PDP_ADDR", address}, {"GDCONT_D_COMP", compression},
                                {"GDCONT_H_COMP", compression}, {"DeviceId", deviceId}},
        cataloguetest::Expected{{"Modem_Baud", "57600"}, {"XOn", "true"}, {"CTS", "true"}, {"DTR", "true"},
                                {"GSM_Typ", "GPRS"}, {"index_list", "0;10;17"}, {"GDCONT_PDP_Type", "IP"},
                                {"Modem_found", "1"}, {"GQMIN", "3,4,5,9,19"}, {"GQREQ", "3,4,5,9,19"}});
    // clang-format on
}

// Checks these rows column by column against a snapshot, so a value written by mistake counts as
// much as one left out.
TEST_F(MakerDispatchTest, DispatchRowsOfSamsungPhonesAndTheWebbox) {
    const char* const init = "E1V1&C1&D2";
    const char* const n = nullptr;  // not written
    const char* const q = "\"\"";
    const struct {
        // The text is searched for anywhere in the model, as "x SGH-P300 y" shows. When both
        // "SGH-S300" and "SGH-P300" occur, S300 wins.
        const char* model;
        // The dial text has to agree with the context number: 5 goes with *99***5# and 1 with
        // *99***1#. The Q-100 is the exception, with number 1 and the short form *99#.
        cataloguetest::Expected expected;
    } cases[] = {
        {"SGH-Q100",
         dispatchRow("Samsung Q-100", init, "8", "false", "false", "false", "0", n, n, "1", "*99#", "0.0.0.0", "0", n)},
        {"x SGH-P300 y", dispatchRow("Samsung SGH-P300", init, "8", "false", "false", "true", "0", "true", n, "5",
                                     "*99***5#", q, "0", "5153")},
        {"SGH-S300", dispatchRow("Samsung SGH-S300", init, "8", "false", "false", "true", "0", "true", n, "5",
                                 "*99***5#", q, "0", "5153")},
        {"SGH-S300 SGH-P300", dispatchRow("Samsung SGH-S300", init, "8", "false", "false", "true", "0", "true", n, "5",
                                          "*99***5#", q, "0", "5153")},
        {"SGH-D500", dispatchRow("Samsung SGH-D500", init, "8", "true", "true", "false", "0", "true", n, "1",
                                 "*99***1#", q, "0", n)},
        {"SGH-E720", dispatchRow("Samsung SGH-E720", init, "8", "false", "false", "false", "0", "true", n, "1",
                                 "*99***1#", q, "0", n)},
        {"NTN-000",
         dispatchRow("Webbox S10", "E0V1", "17", n, "true", "true", "1", "true", "true", "1", "*99***1#", q, "", n)},
    };
    for (const auto& c : cases) {
        App::mPhone = std::make_shared<klPhone>();
        ModemParameterSet::ResetForProbe();
        // What the port classification and an earlier probe left.
        G::Modem_Name = QStringLiteral("(before)");
        // Differs from the 57600 each of these rows writes, so a row that did not set the speed
        // would be noticed.
        G::Modem_Baud = QStringLiteral("115200");
        App::mPhone->mModemID = 77;
        G::Modem_found = 0;
        identity("Samsung", c.model);
        // Taken after the markers and the identity are in place and directly before Run(), so that
        // any difference found afterwards is the work of Run() alone.
        const auto entry = cataloguetest::snapshot();
        MakerDispatch::Run();
        cataloguetest::expectWhole(entry, c.expected, c.model);
    }
}

TEST_F(MakerDispatchTest, NoHoldingTestLeavesTheResetSet) {
    // This and the next three values are the opposite of what a reset gives (0, true, "1" and
    // false), so a probe that skipped the reset could not pass.
    G::ModemTyp = 29;
    G::COPS = false;
    G::MGF = QStringLiteral("0");
    G::Force_OPS_Num = true;
    // Holding the old profile keeps it alive, so a new one cannot be given the same address and
    // the pointer comparison below stays meaningful.
    auto before = G::GQMIN;
    identity("Generic", "GSM Modem 3G");
    ProbeModem::Make_ModemParameters();
    EXPECT_EQ(G::Modem_found, 0);
    EXPECT_EQ(G::ModemTyp, 0);
    EXPECT_TRUE(G::COPS && G::CPIN && G::CSQ);
    EXPECT_FALSE(G::Force_OPS_Num);
    EXPECT_EQ(G::MGF, QStringLiteral("1"));
    // Stops the test on a null pointer, because the next checks read through it.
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
    // The same identity is filled in without trouble in other tests, so the absent device object
    // is the only cause of the failure here.
    identity("SAMSUNG", "SGH-Q100");
    ProbeModem::Make_ModemParameters();
    // The error must stay inside Make_ModemParameters(): the caller sees only a found flag of 0,
    // as for a device no row matches.
    EXPECT_EQ(G::Modem_found, 0);
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(MakerDispatchTest, SetFlowsIntoTheDeviceObjectAndShowsTheDevice) {
    // Neither label's pointer is passed to the probe. The window given as parent and the control's
    // name are what tie them to it, so both must exist before the probe runs and the names must
    // stay as they are.
    auto* status = new rb::StaticText(mainWindow(), {QStringLiteral("StaticTextModemstatus"), {0, 0, 200, 20}});
    auto* portLabel = new rb::StaticText(mainWindow(), {QStringLiteral("StaticTextPort"), {0, 30, 200, 20}});
    identity("SAMSUNG", "SGH-Q100", "", "HUAWEIMobile-Modem");
    ProbeModem::Make_ModemParameters();
    const klPhone& phone = *App::mPhone;
    EXPECT_EQ(phone.mModemTyp, 8);
    // The set holds the speed as the text "57600" and the device object holds it as a number, so
    // the hand-over converts it. The QoS values go the other way, from the number 19 to the text
    // "19".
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
    // The test resets nothing before this second probe, so the old type 8 has to be replaced by
    // the probe itself, in the globals and in the device object alike.
    ProbeModem::Make_ModemParameters();
    EXPECT_EQ(App::mPhone->mModemTyp, 17);
    EXPECT_EQ(G::ModemTyp, 17);
    EXPECT_EQ(G::Modem_Name, QStringLiteral("Webbox S10"));
    // A name the device object already carries stays on show.
    EXPECT_EQ(status->Text(), QStringLiteral("Samsung Q-100"));
}

// Fills the globals by hand instead of probing, so the commands can be traced from known parts.
// AT_MI_OT is "AT", then ModemInitString, then all of AT_ADD_INIT. SendeString takes only the part
// of AT_ADD_INIT before the semicolon, "_OSSYS=1", and ends the line with a carriage return and
// line feed.
TEST_F(MakerDispatchTest, InitCommandOfTheProbedDeviceGoesIntoTheGlobals) {
    G::ModemTyp = 20;
    G::UebertragungsparameterIndex = 18;
    G::ModemInitString = QStringLiteral("E0V1&C1&D2");
    G::GSM_Typ = QStringLiteral("GPRS&UMTS&HSDPA");
    G::strOPS_ID = QStringLiteral("26202");
    // The last check depends on this value together with the 0 in Sichernsettings: during the
    // first pass the call must leave that 0 alone.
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

// The round trip need not give back the same text. Numbers pass through an integer, so an empty
// speed returns as "0" and "3x" returns as "3".
TEST_F(MakerDispatchTest, ExchangeBetweenSetAndDeviceObjectRoundTrips) {
    // A local object, which shows that the hand-over works on the phone it is given and not on
    // App::mPhone.
    klPhone phone;
    G::Modem_Baud.clear();
    G::GDCONT_CID = QStringLiteral("3x");
    // Both profiles are created new, so the exchange has objects to read from and write to, with
    // no values from an earlier probe.
    G::GQMIN = std::make_shared<GSM_QA_PROFILE>();
    G::GQREQ = std::make_shared<GSM_QA_PROFILE>();
    G::GQREQ->PEAK = 9;
    ParameterHandOver::SetToDevice(phone);
    EXPECT_EQ(phone.mModemBaud, 0);
    EXPECT_EQ(phone.mGDCONT_CID, 3);
    EXPECT_EQ(phone.mGQReq_Peak, QStringLiteral("9"));
    // Wiped between the two directions, so that the 9 found at the end must have come back from
    // the device object.
    G::GQREQ->PEAK = 0;
    ParameterHandOver::DeviceToSet(phone);
    EXPECT_EQ(G::Modem_Baud, QStringLiteral("0"));
    EXPECT_EQ(G::GDCONT_CID, QStringLiteral("3"));
    EXPECT_EQ(G::GQREQ->PEAK, 9);
}

TEST_F(MakerDispatchTest, RoamingPreferenceControlsFollowTheFamilyAndThePreference) {
    // The two controls start out different, one hidden and one shown, and both must end hidden.
    // For this phone the probe has to leave the first as it is and actively hide the second.
    mainWindow().roamingPref->SetVisible(false);
    mainWindow().roomer->SetVisible(true);
    identity("SAMSUNG", "SGH-Q100");
    ProbeModem::Make_ModemParameters();
    EXPECT_FALSE(mainWindow().roamingPref->Visible());
    EXPECT_FALSE(mainWindow().roomer->Visible());
}

}  // namespace
