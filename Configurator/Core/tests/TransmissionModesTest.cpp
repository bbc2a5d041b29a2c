#include "CoreFixture.h"
#include "ScriptedResponder.h"
#include "TestWindows.h"
#include "klPhone.h"
#include "klResourceManager.h"

namespace G = GlobalsAndUtils;

namespace {

class TransmissionModesTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        coretest::provideWindows();
    }
    void TearDown() override {
        rb::Window::DestroyAll();
        CoreFixture::TearDown();
    }
    QStringList modesOf(const QStringList& select) {
        QStringList modes;
        for (const QString& e : select) modes.append(e.section(QLatin1Char(';'), 1, 1));
        return modes;
    }
};

TEST_F(TransmissionModesTest, ConfigIndexList) {
    struct Case {
        const char* indexList;
        int modemTyp;
        QStringList modes;
    } cases[] = {
        {"0;10;17", 5, {"00", "10", "17"}},
        {"0;10;17;", 5, {"00", "10", "17"}},
        {"1;2;3;4;11;12", 0, {"01", "02", "03", "11", "12", "04"}},
        {"", 0, {"00"}},
        {"10;0;17", 0, {"10"}},
        {"10;10;17", 0, {"10"}},
        {"18;19", 0, {}},
        {"17", 10, {"17"}},
    };
    for (const auto& c : cases) {
        G::index_list = QString::fromLatin1(c.indexList);
        G::ModemTyp = c.modemTyp;
        G::Config_Index_List();
        EXPECT_EQ(G::Param_Array.size(), 18);
        EXPECT_EQ(modesOf(G::Param_Select), c.modes) << c.indexList;
        EXPECT_EQ(G::Param_Select_Shadow, G::Param_Select);
    }
    G::index_list = QStringLiteral("0;10;17");
    G::ModemTyp = 5;
    G::Config_Index_List();
    const QStringList expected = {
        QStringLiteral("00;00;Analog Standard GSM (V.32) \u2022 (1+1) 9.6 kbps Down / 9.6 kbps Up;"),
        QStringLiteral("06;10;ISDN Standard GSM (V.110) \u2022 (1+1) 9.6 kbps Down / 9.6 kbps Up;"),
        QStringLiteral("17;17;GPRS \u2022 (4+2) max. 52.8 kbps Down / max. 26.4 kbps Up;")};
    EXPECT_EQ(G::Param_Select, expected);
    G::ModemTyp = 3;
    G::Config_Index_List();
    EXPECT_EQ(G::Param_Select.last(), QStringLiteral("17;17;GPRS \u2022 (4+1) max. 52,8 kbps Down / max. 13,2 kbps Up;"));
}

TEST_F(TransmissionModesTest, ProtocolListIsFilledOnceAndShown) {
    G::index_list = QStringLiteral("0;10;17");
    G::ModemTyp = 5;
    G::Config_Index_List();
    G::Get_Index_List();
    auto& protocol = static_cast<coretest::ProtocolWindow&>(*WindowControls::find(QStringLiteral("Fenster7")));
    ASSERT_EQ(protocol.list->ListCount(), 3);
    EXPECT_EQ(protocol.list->List(1), QStringLiteral("ISDN Standard GSM (V.110) \u2022 (1+1) 9.6 kbps Down / 9.6 kbps Up"));
    EXPECT_TRUE(protocol.Visible());
    EXPECT_EQ(Communication::GetBefehl(), 0);
    // a changed modem does not refill the list
    G::index_list = QStringLiteral("17");
    G::Config_Index_List();
    G::Get_Index_List();
    EXPECT_EQ(protocol.list->ListCount(), 3);
}

TEST_F(TransmissionModesTest, NothingToChooseContinuesInitialisation) {
    auto& main = static_cast<coretest::MainWindow&>(*WindowControls::get(QStringLiteral("Fenster6")));
    G::index_list = QStringLiteral("18;19");
    G::Anzeige = QStringLiteral("HSDPA/UMTS");
    G::Config_Index_List();
    G::Get_Index_List();
    EXPECT_FALSE(WindowControls::find(QStringLiteral("Fenster7"))->Visible());
    // The initialisation ended: the engine waits in the signal-quality group.
    EXPECT_EQ(G::Status, 99);
    EXPECT_EQ(Communication::GetBefehl(), 6);
    EXPECT_EQ(Communication::GetBefehlStep(), 0);
    EXPECT_FALSE(main.arrows->Visible());
    EXPECT_EQ(main.protocol->Text(), QStringLiteral("HSDPA/UMTS"));
}

class BearerCaptionsTest : public TransmissionModesTest {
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
        EXPECT_EQ(G::build_protocol_string(QString::fromLatin1(c.timeslot)), QString::fromLatin1(c.caption)) << c.gsmTyp;
    }
    struct Edge {
        int modemId;
        const char* caption;
    } edges[] = {{1802, "EDGE  max. 214.4 kbps (4+1)"}, {2903, "EDGE max. 236.8 Kbps"}, {2906, "EDGE max. 236.8 Kbps"},
                 {2908, "EDGE max. 236.8 Kbps"}, {0, "EDGE max. 160 kbps"}};
    for (const auto& e : edges) {
        device("GPRS&EDGE", e.modemId, 12, 0);
        EXPECT_EQ(G::GUI_SetEdgeSpeed(QStringLiteral("GPRS (max. 4+2) / "), QStringLiteral("!")),
                  QStringLiteral("GPRS (max. 4+2) / ") + QString::fromLatin1(e.caption) + QStringLiteral("!"));
    }
}

TEST_F(BearerCaptionsTest, SpeedButtonsFollowTheDevice) {
    writeFile(resources() + QStringLiteral("/English.lproj/Tessaline.res"), "801=3G (HSDPA)\r");
    App::mResourceManager = std::make_shared<klResourceManager>();
    auto& main = static_cast<coretest::MainWindow&>(*WindowControls::get(QStringLiteral("Fenster6")));
    main.speed[18]->SetCaption(QStringLiteral("3G"));
    main.speed[19]->SetCaption(QStringLiteral("2G GPRS only"));
    device("GPRS&EDGE&UMTS&HSDPA", 0, 0, 0);
    G::ModemTyp = 21;
    G::EinstellungHSCSDUebertragungsart = 19;
    G::Config_Fenster();
    G::Config_Fenster();
    EXPECT_EQ(main.speed[17]->Caption(), QStringLiteral("HSDPA/UMTS/EDGE/GPRS (max. 1800 Kbps)"));
    EXPECT_EQ(main.speed[18]->Caption(), QStringLiteral("3G (HSDPA)"));
    EXPECT_EQ(main.speed[19]->Caption(), QStringLiteral("2G EDGE/GPRS only"));
    EXPECT_TRUE(main.speed[19]->Value());

    device("GPRS", 0, 0, 0);
    G::EinstellungHSCSDUebertragungsart = 3;
    G::Config_Fenster();
    EXPECT_EQ(main.speed[17]->Caption(), QStringLiteral("GPRS (max. 4+2)"));
    EXPECT_TRUE(main.expert->Value());
    EXPECT_FALSE(main.speed[19]->Value());
}

TEST_F(BearerCaptionsTest, BandCommand) {
    G::OSBM = QStringLiteral("5");
    G::AT_CR = QStringLiteral("\r");
    G::AOK = QStringLiteral("OK\r");
    G::Config_RC_Band();
    EXPECT_EQ(G::SendeString, QStringLiteral("AT_OSBM=5\r"));
    EXPECT_EQ(Communication::AntwortString, QStringLiteral("OK\r"));
    EXPECT_EQ(G::Response, QStringLiteral("SERIALDATA"));
}

}  // namespace
