#include "KlStateControlerSerial.h"

#include "Text.h"
#include "klStatedSerial.h"

namespace {
bool onInfrared(const KlSerialState& step) {
    return step.getSerial() && rb::InStr(step.getSerial()->PortName(), QStringLiteral("Irda")) > 0;
}
}  // namespace

void KlStateControlerSerial::initKlStateControlerSerial(const Steps& steps, int32_t stoptimeoutsec) {
    initStatecontroler(steps, stoptimeoutsec);
}

void KlStateControlerSerial::klStateControlerSerialtemp(const Steps& steps, int32_t seconds) {
    if (steps.empty()) return;
    if (!onInfrared(*steps.front())) {
        initStatecontroler(steps, seconds);
        return;
    }
    for (const auto& step : steps)
        if (onInfrared(*step)) step->mTimeout *= 4;
    initStatecontroler(steps, seconds * 4);
}
