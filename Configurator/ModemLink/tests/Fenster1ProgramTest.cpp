// The hidden modem settings window's buttons that hand on to probing and the network
// service check, joined as at program start.
#include "App.h"
#include "PtyFixture.h"
#include "PushButton.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

class Fenster1Test : public PtyFixture {
  protected:
    void SetUp() override {
        PtyFixture::SetUp();
        App::connectSubsystems();
    }
};

TEST_F(Fenster1Test, ManualOperatorSelectionTakesTheOperatorQueryPath) {
    settingsWindow->Show();
    G::OPS_Manually = true;
    G::COPS = true;
    G::OPS_ID_Info = QStringLiteral("1,26201");
    settingsWindow->Find<rb::PushButton>(QStringLiteral("Label_Netzdienst"))->Push();
    EXPECT_TRUE(G::OPS_ID_Info.isEmpty());
    EXPECT_EQ(G::Status, 99);
    EXPECT_EQ(Communication::GetBefehl(), 6);  // the next event measures the signal again
    EXPECT_EQ(Communication::GetBefehlStep(), 0);
}

}  // namespace
