// The protocol list and the band choice of the Roamcrest cards, as they reach the engine.
#include "Fenster7.h"
#include "ListBox.h"
#include "ModemChoices.h"
#include "ProtocolList.h"
#include "StartFixture.h"
#include "TestWindows.h"

namespace G = GlobalsAndUtils;

namespace {

using ModemChoicesTest = coretest::WindowsFixture<StartFixture>;

TEST_F(ModemChoicesTest, ProtocolListIsFilledOnceAndShown) {
    G::index_list = QStringLiteral("0;10;17");
    G::ModemTyp = 5;
    G::Config_Index_List();
    G::Get_Index_List();
    Fenster7& protocol = Fenster7::Get();
    ASSERT_EQ(protocol.ListBox1->ListCount(), 3);
    EXPECT_EQ(protocol.ListBox1->List(1),
              QStringLiteral("ISDN Standard GSM (V.110) \u2022 (1+1) 9.6 kbps Down / 9.6 kbps Up"));
    EXPECT_TRUE(protocol.Visible());
    EXPECT_EQ(Communication::GetBefehl(), 0);
    // a changed modem does not refill the list
    G::index_list = QStringLiteral("17");
    G::Config_Index_List();
    G::Get_Index_List();
    EXPECT_EQ(protocol.ListBox1->ListCount(), 3);
}

TEST_F(ModemChoicesTest, NothingToChooseContinuesInitialisation) {
    auto& main = static_cast<coretest::MainWindow&>(*WindowControls::get(QStringLiteral("Fenster6")));
    G::index_list = QStringLiteral("18;19");
    // The first initialisation with its display text set keeps that text.
    G::FirstRun = 1;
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

TEST_F(ModemChoicesTest, BandCommand) {
    G::OSBM = QStringLiteral("5");
    G::AT_CR = QStringLiteral("\r");
    G::AOK = QStringLiteral("OK\r");
    G::Config_RC_Band();
    EXPECT_EQ(G::SendeString, QStringLiteral("AT_OSBM=5\r"));
    EXPECT_EQ(Communication::AntwortString, QStringLiteral("OK\r"));
    EXPECT_EQ(G::Response, QStringLiteral("SERIALDATA"));
}

}  // namespace
