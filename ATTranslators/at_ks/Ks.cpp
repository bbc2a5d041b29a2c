// at_ks: the indicator list and the Kessin device family's network capability and GPS control.
#include "Translator.h"

using namespace attranslators;

extern "C" {

char* oETSI_GET_EX_INDICATOR_CTRL(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_EX_INDICATOR_CTRL, status, "AT+CIND=?\r");
}

// Entries ("name",(lowest-highest)) or ("name",(lowest,highest)), at most 16; the list ends after
// an entry not followed by a comma or at one that cannot be read whole.
VTATMessage* iETSI_GET_EX_INDICATOR_CTRL(const char* reply, int32_t* status) {
    const int32_t start = ReplyText(reply).Contains("CIND") ? VTATStatusIncomplete : VTATStatusNotMine;
    // The prefix has a colon, so the echoed "AT+CIND=?" does not count as the answer.
    if (!QueryComplete(reply, status, start, "+CIND:", VTATStatusError, VTATStatusError)) return nullptr;
    VTATIndicatorRanges* ranges = nullptr;
    VTATMessage* message = NewReply(ETSI_GET_EX_INDICATOR_CTRL, ranges);
    if (!message) return nullptr;
    // Steps inside the first entry's bracket, so an answer without one leaves nothing for the loop
    // to read.
    ReplyCursor cursor = ReplyText(reply).After("+CIND:").SkipPast('(');
    for (VTATIndicatorRange& r : ranges->entries) {
        // Each round jumps to the next opening quote, which also passes the "(" of the second and
        // later entries. From ("signal",(0-5)) the name is signal, lowest is 0 and highest is 5.
        cursor.SkipPast('"').Until("\"", r.name, sizeof r.name).Literal("\",(").Unsigned(r.lowest);
        // RunOf accepts the dash and the comma alike, which lets one path read both notations; the
        // two closing brackets end the range and the entry.
        cursor.RunOf("-,").Unsigned(r.highest).Literal("))");
        // The entries read so far are kept and the message is still returned. Nothing resets an
        // entry that failed halfway, so its name may be filled without a valid range.
        if (!cursor.Ok() || !cursor.Next(',')) break;
        cursor.Literal(",");
    }
    return message;
}

char* oKS_GET_NETWORK_CAPABILITY(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, KS_GET_NETWORK_CAPABILITY, status, "AT*ERINFO?\r");
}

VTATMessage* iKS_GET_NETWORK_CAPABILITY(const char* reply, int32_t* status) {
    VTATNetworkCapability* capability = nullptr;
    // The three numbers are stored as they come, with no check of their range here.
    return NumbersReply(reply, status, VTATStatusIncomplete, "*ERINFO:", KS_GET_NETWORK_CAPABILITY, capability, 3);
}

char* oKS_GET_E2GPSCTL(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, KS_GET_E2GPSCTL, status, "AT*E2GPSCTL?\r");
}

VTATMessage* iKS_GET_E2GPSCTL(const char* reply, int32_t* status) {
    VTATE2GpsCtl* gps = nullptr;
    VTATMessage* message = NumbersReply(reply, status, VTATStatusIncomplete, "*E2GPSCTL:", KS_GET_E2GPSCTL, gps, 3);
    // The trace leaves out the third value, although it is read with the other two.
    if (message) Trace("GET E2GPSCTL mode:%d fix_interval:%d\n", gps->mode, gps->fixInterval);
    return message;
}

char* oKS_SET_E2GPSCTL(const VTATMessage* request, int32_t* status) {
    const auto* gps = RequestData<VTATE2GpsCtl>(request, KS_SET_E2GPSCTL, status);
    if (!gps) return nullptr;
    // All three values are sent each time, in the order in which iKS_GET_E2GPSCTL reads them, so a
    // record that was read can be sent back unchanged.
    return FormattedCommand(status, kTextBuffer, "AT*E2GPSCTL=%d,%d,%d\r", gps->mode, gps->fixInterval, gps->third);
}

VTATMessage* iKS_SET_E2GPSCTL(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusIncomplete);
}

}  // extern "C"
