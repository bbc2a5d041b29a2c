// at_zte: ZTE's network selection mode.
#include "Translator.h"

using namespace attranslators;

extern "C" {

char* oZTE_SET_NET_SEL_MOD(const VTATMessage* request, int32_t* status) {
    const auto* mode = RequestData<VTATNetSelMode>(request, ZTE_SET_NET_SEL_MOD, status);
    if (!mode) return nullptr;
    // Modes 0, 0 and 2 give "AT+ZSNT=0,0,2" and a carriage return. Text too long for the buffer is
    // refused, not cut.
    return FormattedCommand(status, kTextBuffer, "AT+ZSNT=%d,%d,%d\r", mode->cmMode, mode->netSelMode, mode->prefAcq);
}

VTATMessage* iZTE_SET_NET_SEL_MOD(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusIncomplete);
}

char* oZTE_GET_NET_SEL_MOD(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ZTE_GET_NET_SEL_MOD, status, "AT+ZSNT?\r");
}

VTATMessage* iZTE_GET_NET_SEL_MOD(const char* reply, int32_t* status) {
    VTATNetSelMode* mode = nullptr;
    // Fills the first three int32 values of a zeroed record, so a number the reply lacks stays 0.
    // As onError keeps its default, an "ERROR" reply ends the query as complete but without a
    // message, and mode is then null.
    VTATMessage* message = NumbersReply(reply, status, VTATStatusIncomplete, "+ZSNT:", ZTE_GET_NET_SEL_MOD, mode, 3);
    if (message) Trace("cm_mode:%d net_sel_mode:%d pref_acq:%d\n", mode->cmMode, mode->netSelMode, mode->prefAcq);
    return message;
}

char* oZTE_DISP_OPER(const VTATMessage*, int32_t* status) { return EmptyCommand(status); }
VTATMessage* iZTE_DISP_OPER(const char*, int32_t* status) { return EmptyReply(status); }

}  // extern "C"
