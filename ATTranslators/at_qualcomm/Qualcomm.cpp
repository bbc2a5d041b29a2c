// at_qualcomm: Qualcomm's PDP authentication. It prints no diagnostic line: the command and its
// echo carry the password.
#include "Translator.h"

using namespace attranslators;

extern "C" {

char* oQUALCOM_SET_PDP_PASSWORD(const VTATMessage* request, int32_t* status) {
    // The size passed ends before result, a field that the command does not use and the reply
    // function fills.
    const auto* pdp = RequestData<VTATPdpPassword>(request, QUALCOM_SET_PDP_PASSWORD, status,
                                                   offsetof(VTATPdpPassword, result));
    if (!pdp) return nullptr;
    // Type 0 sends no strings, so they are not checked either.
    if (pdp->authType == 0) return FormattedCommand(status, kLongTextBuffer, "AT$QCPDPP=%d,%d\r", pdp->contextId, 0);
    // Termination is tested first because %s reads up to the terminator; the text must also fit
    // between the quotes of the command.
    if (!Terminated(pdp->first) || !Terminated(pdp->second) || !IsQuotable(pdp->first) || !IsQuotable(pdp->second))
        return Refused(status);
    return FormattedCommand(status, kLongTextBuffer, "AT$QCPDPP=%d,%d,\"%s\",\"%s\"\r", pdp->contextId, pdp->authType,
                            pdp->first, pdp->second);
}

VTATMessage* iQUALCOM_SET_PDP_PASSWORD(const char* reply, int32_t* status) {
    if (!reply) {
        *status = VTATStatusNotMine;
        return nullptr;
    }
    const ReplyText text(reply);
    const bool ok = text.HasOk();
    const bool error = text.HasError();
    // Without a final result, only the echoed command marks the text as the start of this reply.
    if (!ok && !error) {
        *status = text.Contains("AT$QCPDPP") ? VTATStatusIncomplete : VTATStatusNotMine;
        return nullptr;
    }
    *status = VTATStatusComplete;
    VTATPdpPassword* pdp = nullptr;
    VTATMessage* message = NewReply(QUALCOM_SET_PDP_PASSWORD, pdp);
    if (!message) return nullptr;
    // An error outweighs an "OK" when both are present.
    pdp->result = error ? 10000 : 10001;
    return message;
}

}  // extern "C"
