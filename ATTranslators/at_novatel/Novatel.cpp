// at_novatel: Novatel's preferred and current radio access technology, and the phone-function
// query as Novatel devices take it.
#include "Translator.h"

using namespace attranslators;

extern "C" {

char* oNOVATEL_SET_PREF_ACT(const VTATMessage* request, int32_t* status) {
    const auto* act = RequestData<VTATSetPrefAct>(request, NOVATEL_SET_PREF_ACT, status);
    if (!act) return nullptr;
    // Only mode and domain can be set; the query's answer adds a third value, state, and so uses a
    // record type of its own.
    return FormattedCommand(status, kTextBuffer, "AT$NWRAT=%d,%d\r", act->mode, act->domain);
}

VTATMessage* iNOVATEL_SET_PREF_ACT(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusIncomplete);
}

char* oNOVATEL_GET_PREF_CUR_ACT(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, NOVATEL_GET_PREF_CUR_ACT, status, "AT$NWRAT?\r");
}

VTATMessage* iNOVATEL_GET_PREF_CUR_ACT(const char* reply, int32_t* status) {
    VTATPrefCurAct* act = nullptr;
    // For "$NWRAT: 0,2,1" mode is 0, domain 2 and state 1.
    VTATMessage* message = NumbersReply(reply, status, VTATStatusIncomplete, "$NWRAT:", NOVATEL_GET_PREF_CUR_ACT, act, 3);
    if (message) Trace("rat status mode:%d domain:%d state:%d\n", act->mode, act->domain, act->state);
    return message;
}

// Novatel devices are asked with a plain "AT"; any "OK" means full functionality.
char* oETSI_GET_PHONE_FUNCTION(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_PHONE_FUNCTION, status, "AT\r");
}

// Has the same C name as the function in at_etsi, so the two files cannot be linked into one
// binary.
VTATMessage* iETSI_GET_PHONE_FUNCTION(const char* reply, int32_t* status) {
    // A plain "AT" is answered without an information line, so there is no prefix to ask for.
    if (!QueryComplete(reply, status, VTATStatusIncomplete, nullptr)) return nullptr;
    VTATPhoneFunction* function = nullptr;
    VTATMessage* message = NewReply(ETSI_GET_PHONE_FUNCTION, function);
    if (!message) return nullptr;
    // The value is fixed and not read from the reply; a reply that QueryComplete turns down never
    // gets this far.
    function->fun = 1;
    Trace("device function fun:%d\n", function->fun);
    return message;
}

}  // extern "C"
