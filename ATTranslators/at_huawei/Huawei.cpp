// at_huawei: Huawei's system configuration (mode, acquisition order, band mask, roaming, domain).
#include "Translator.h"

using namespace attranslators;

extern "C" {

char* oHUAWEI_SET_SYS_CONF_REF_SET(const VTATMessage* request, int32_t* status) {
    const auto* c = RequestData<VTATSysConfig>(request, HUAWEI_SET_SYS_CONF_REF_SET, status);
    if (!c) return nullptr;
    // The band mask goes out in hexadecimal without a "0x", the other values in decimal: mode 2,
    // order 0, band 255, roaming 1 and domain 2 give "AT^SYSCFG=2,0,ff,1,2".
    return FormattedCommand(status, kTextBuffer, "AT^SYSCFG=%d,%d,%x,%d,%d\r", c->mode, c->acquisitionOrder, c->band,
                            c->roaming, c->serviceDomain);
}

VTATMessage* iHUAWEI_SET_SYS_CONF_REF_SET(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusIncomplete);
}

char* oHUAWEI_GET_SYS_CONF_REF_SET(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, HUAWEI_GET_SYS_CONF_REF_SET, status, "AT^SYSCFG?\r");
}

VTATMessage* iHUAWEI_GET_SYS_CONF_REF_SET(const char* reply, int32_t* status) {
    // The colon in the prefix keeps the echoed "AT^SYSCFG?" from being taken for the answer.
    if (!QueryComplete(reply, status, VTATStatusIncomplete, "SYSCFG:")) return nullptr;
    VTATSysConfig* c = nullptr;
    VTATMessage* message = NewReply(HUAWEI_GET_SYS_CONF_REF_SET, c);
    if (!message) return nullptr;
    // Reads the five values in the order in which the set command writes them, the band again as
    // hexadecimal. The outcome is not checked: a shortened line still gives a message.
    ReplyText(reply).After("SYSCFG:").Int(c->mode).Literal(",").Int(c->acquisitionOrder).Literal(",").Hex(c->band)
        .Literal(",").Int(c->roaming).Literal(",").Int(c->serviceDomain);
    // The trace shows the band in decimal, so "ff" appears as 255.
    Trace("system mode:%d acqorder:%d band:%d roam:%d srvdomain:%d \n", c->mode, c->acquisitionOrder,
          static_cast<int>(c->band), c->roaming, c->serviceDomain);
    return message;
}

}  // extern "C"
