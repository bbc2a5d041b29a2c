// The main window's bearer and speed captions of the identified device.
#include "BearerCaptions.h"
#include "CoreFixture.h"
#include "TestWindows.h"
#include "klPhone.h"
#include "klResourceManager.h"

namespace G = GlobalsAndUtils;

namespace {

// Checks the caption texts built from the bearer string, the modem id, the EDGE class and the
// HSDPA speed. Each case describes a device through device(), which sets the global bearer string
// and puts a new phone object in place, so no field carries over from the case before. The caption
// function or the window set-up then runs on those globals, and the text is compared character by
// character.
class BearerCaptionsTest : public coretest::WindowsFixture<CoreFixture> {
  protected:
    void device(const char* gsmTyp, int modemId, int edgeClass, int hsdpa) {
        G::GSM_Typ = QString::fromLatin1(gsmTyp);
        App::mPhone = std::make_shared<klPhone>();
        App::mPhone->mModemID = modemId;
        App::mPhone->edge_class = edgeClass;
        App::mPhone->mModemMaxHSDPASpeed = hsdpa;
    }
};

TEST_F(BearerCaptionsTest, ProtocolString) {
    // The fastest bearer comes first and sets the speed: HSDPA without a known speed gives 1800,
    // while 7200 is shown as given. The timeslot text 4+2 counts for plain GPRS only; with EDGE
    // and no class the caption says 160 Kbps. Modem 1801 has a speed of its own, and the
    // lower-case row shows that case does not matter.
    struct Case {
        const char* gsmTyp;
        int modemId, edgeClass, hsdpa;
        const char* timeslot;
        const char* caption;
    } cases[] = {
        {"GPRS", 0, 0, 0, "", "GPRS"},
        {"GPRS", 0, 0, 0, "4+2", "GPRS (max. 4+2)"},
        {"GPRS&EDGE", 0, 0, 0, "4+2", "EDGE/GPRS (max. 160 Kbps)"},
        {"gprs&edge", 1801, 0, 0, "", "EDGE/GPRS (max. 214.4 Kbps (4+1))"},
        {"GPRS&EDGE", 2903, 12, 0, "", "EDGE/GPRS (max. 236.8 Kbps)"},
        {"GPRS&EDGE", 2906, 12, 0, "", "EDGE/GPRS (max. 384 Kbps)"},
        {"GPRS&EDGE", 0, 10, 0, "", "EDGE/GPRS (max. 236 Kbps)"},
        {"GPRS&UMTS", 0, 0, 0, "", "UMTS/GPRS (max. 384 Kbps)"},
        {"GPRS&HSDPA", 0, 0, 0, "", "HSDPA/GPRS (max. 1800 Kbps)"},
        {"GPRS&EDGE&UMTS&HSDPA", 0, 0, 7200, "", "HSDPA/UMTS/EDGE/GPRS (max. 7200 Kbps)"},
        {"GPRS&UMTS&HSDPA", 0, 0, 3600, "", "HSDPA/UMTS/GPRS (max. 3600 Kbps)"},
    };
    for (const auto& c : cases) {
        device(c.gsmTyp, c.modemId, c.edgeClass, c.hsdpa);
        EXPECT_EQ(G::build_protocol_string(QString::fromLatin1(c.timeslot)), QString::fromLatin1(c.caption))
            << c.gsmTyp;
    }
    // This function goes by the modem id: all rows have EDGE class 12, yet id 0 still gives 160.
    // For 2906 it says 236.8, where the protocol string above says 384. Double blanks and the
    // spelling of kbps are part of the expected text.
    struct Edge {
        int modemId;
        const char* caption;
    } edges[] = {{1802, "EDGE  max. 214.4 kbps (4+1)"},
                 {2903, "EDGE max. 236.8 Kbps"},
                 {2906, "EDGE max. 236.8 Kbps"},
                 {2908, "EDGE max. 236.8 Kbps"},
                 {0, "EDGE max. 160 kbps"}};
    for (const auto& e : edges) {
        device("GPRS&EDGE", e.modemId, 12, 0);
        // The text before and the text after must both survive around the inserted EDGE part.
        EXPECT_EQ(G::GUI_SetEdgeSpeed(QStringLiteral("GPRS (max. 4+2) / "), QStringLiteral("!")),
                  QStringLiteral("GPRS (max. 4+2) / ") + QString::fromLatin1(e.caption) + QStringLiteral("!"));
    }
}

TEST_F(BearerCaptionsTest, SpeedButtonsFollowTheDevice) {
    // Written before the resource manager is created, so that text 801 can be found when the
    // captions are set.
    writeFile(resources() + QStringLiteral("/English.lproj/Tessaline.res"), "801=3G (HSDPA)\r");
    App::mResourceManager = std::make_shared<klResourceManager>();
    auto& main = static_cast<coretest::MainWindow&>(*WindowControls::get(QStringLiteral("Fenster6")));
    main.speed[18]->SetCaption(QStringLiteral("3G"));
    main.speed[19]->SetCaption(QStringLiteral("2G GPRS only"));
    device("GPRS&EDGE&UMTS&HSDPA", 0, 0, 0);
    G::ModemTyp = 21;
    G::EinstellungHSCSDUebertragungsart = 19;
    // Run twice to show that the change is not applied again: 2G GPRS only becomes 2G EDGE/GPRS
    // only and gains no second EDGE.
    G::Config_Fenster();
    G::Config_Fenster();
    EXPECT_EQ(main.speed[17]->Caption(), QStringLiteral("HSDPA/UMTS/EDGE/GPRS (max. 1800 Kbps)"));
    EXPECT_EQ(main.speed[18]->Caption(), QStringLiteral("3G (HSDPA)"));
    EXPECT_EQ(main.speed[19]->Caption(), QStringLiteral("2G EDGE/GPRS only"));
    // The stored setting 19 selects the button with the same index.
    EXPECT_TRUE(main.speed[19]->Value());

    device("GPRS", 0, 0, 0);
    // Setting 3 ticks the expert button instead, and the earlier choice of button 19 has to go.
    // The new device has GPRS alone, so the first caption drops the faster bearers as well.
    G::EinstellungHSCSDUebertragungsart = 3;
    G::Config_Fenster();
    EXPECT_EQ(main.speed[17]->Caption(), QStringLiteral("GPRS (max. 4+2)"));
    EXPECT_TRUE(main.expert->Value());
    EXPECT_FALSE(main.speed[19]->Value());
}

}  // namespace
