// The PIN handling hands a modem back to probing, joined as at program start.
#include "App.h"
#include "PinFixture.h"

namespace {

using namespace modemlinktest;
namespace G = GlobalsAndUtils;

class PinHandlingTest : public PinFixture {
  protected:
    void SetUp() override {
        PinFixture::SetUp();
        App::connectSubsystems();
    }
};

TEST_F(PinHandlingTest, AnErrorAfterAUsableSimProbesAgain) {
    G::PIN_Count = -1;
    startGroup(2);
    modem.take();
    reply("\r\nERROR\r\n");
    EXPECT_EQ(Communication::GetBefehl(), 1);
    EXPECT_EQ(modem.take(), "AT+CFUN=1\r");
}

}  // namespace
