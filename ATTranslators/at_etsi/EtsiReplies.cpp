// The i-functions of at_etsi: 3GPP TS 27.007 replies judged and read into reply records.
#include "Translator.h"

#include <array>
#include <cstdio>
#include <optional>

using namespace attranslators;

namespace {

// The parsers of the subscriber number and the negotiated quality of service refuse longer texts.
constexpr size_t kLongestListReply = 2000;

// The percentage of a signal or bit error value: 99 (not known) becomes -1.
int32_t Scaled(int32_t value) {
    // The "not known" value is tested before the scaling, which would otherwise turn 99 into 309.
    if (value == 99) return -1;
    // The product is formed in 64 bits so that a large value cannot overflow, and the division
    // drops the fraction: 16 gives 50, 31 gives 96 and 1 gives 3. Zero and negative values pass
    // through unchanged.
    return value > 0 ? static_cast<int32_t>(static_cast<int64_t>(value) * 100 / 32) : value;
}

// The PIN states, tested in this order; a later match wins ("SIM PIN2" holds "SIM PIN").
constexpr std::array<const char*, 16> kPinStates{
    "READY",      "SIM PIN",    "SIM PUK",    "PH-SIM PIN",    "PH-FSIM PIN",   "PH-FSIM PUK",
    "SIM PIN2",   "SIM PUK2",   "PH-NET PIN", "PH-NET PUK",    "PH-NETSUB PIN", "PH-NETSUB PUK",
    "PH-SP PIN",  "PH-SP PUK",  "PH-CORP PIN", "PH-CORP PUK"};

// The comma-separated fields of a reply line: a field ends at a comma or the line's end; a
// field in double quotes may hold commas.
class FieldReader {
public:
    // The reader keeps a view and no copy, so the reply text must outlive it.
    explicit FieldReader(std::string_view rest) : mRest(rest) {}

    // Takes one field off the front of mRest, quotes included; nothing is returned once the line
    // has ended. For "a,b",129 the calls give "a,b" with its quotes, then 129, then nothing. An
    // empty field still counts: a trailing comma yields one last empty field, and an empty text
    // yields a single empty field.
    std::optional<std::string_view> Next() {
        if (mDone) return std::nullopt;
        size_t end = 0;
        if (!mRest.empty() && mRest.front() == '"') {
            const size_t close = mRest.find('"', 1);
            // Without a closing quote the field takes the whole remaining text, line ends
            // included.
            end = close == std::string_view::npos ? mRest.size() : close + 1;
        }
        // The search starts behind the closing quote, which is what keeps quoted commas out of it.
        // When no delimiter is found, npos is the largest size_t, so std::min falls back to the
        // end of the text.
        end = std::min(mRest.find_first_of(",\r\n", end), mRest.size());
        const std::string_view field = mRest.substr(0, end);
        // Only a comma promises another field. A line end finishes the reader for good, so a
        // second reply line is never taken for more fields of the first.
        mDone = end == mRest.size() || mRest[end] != ',';
        mRest = mDone ? std::string_view() : mRest.substr(end + 1);
        return field;
    }
    // Reads the next field as a number. False means either that no field was left or that it held
    // no readable number; in the second case the field is used up all the same.
    bool Int(int32_t& value) {
        const auto field = Next();
        if (!field) return false;
        ReplyCursor cursor(*field, 0, true);
        return cursor.Int(value).Ok();
    }
    // True means that a field was there, even an empty one. When none is left, the buffer is not
    // touched.
    bool Text(char* out, size_t size) {
        const auto field = Next();
        if (field) CopyUnquoted(*field, out, size);
        return field.has_value();
    }

private:
    std::string_view mRest;
    bool mDone = false;
};

// The start of the fields after a reply prefix and the blanks that follow it.
std::string_view FieldsAfter(const ReplyText& text, std::string_view prefix) {
    return text.After(prefix).Skip(" ").Rest();
}

}  // namespace

extern "C" {

// NumbersReply judges the reply and fills the two values, which are then turned into percentages
// in place: "+CSQ: 16,99" ends as signal 50 and bit error rate -1.
VTATMessage* iETSI_SIGNAL_STRENGTH(const char* reply, int32_t* status) {
    const int32_t start = ReplyText(reply).Contains("CSQ") ? VTATStatusIncomplete : VTATStatusNotMine;
    VTATSignalStrength* signal = nullptr;
    VTATMessage* message = NumbersReply(reply, status, start, "+CSQ:", ETSI_SIGNAL_STRENGTH, signal, 2,
                                        VTATStatusError, VTATStatusError);
    if (!message) return nullptr;
    signal->signal = Scaled(signal->signal);
    signal->bitErrorRate = Scaled(signal->bitErrorRate);
    return message;
}

VTATMessage* iETSI_PIN_REQUEST(const char* reply, int32_t* status) {
    const ReplyText text(reply);
    // Text that mentions the command starts as incomplete, any other as not belonging to this
    // request; QueryComplete settles the final status from there.
    const int32_t start = text.Contains("CPIN") ? VTATStatusIncomplete : VTATStatusNotMine;
    if (!QueryComplete(reply, status, start, "+CPIN:", VTATStatusError)) return nullptr;
    VTATPinState* pin = nullptr;
    VTATMessage* message = NewReply(ETSI_PIN_REQUEST, pin);
    if (!message) return nullptr;
    // Only the text behind the prefix is searched, so nothing ahead of the answer can match a
    // state name.
    const ReplyText state(text.After("+CPIN:").Rest());
    // The loop has no early exit because shorter names come first: for "SIM PIN2" the state is set
    // to 2 by "SIM PIN" and then to 7 by the full name. States count from 1, and an unlisted text
    // leaves the field as NewReply made it.
    for (size_t i = 0; i < kPinStates.size(); ++i)
        if (state.Contains(kPinStates[i])) pin->state = static_cast<int32_t>(i + 1);
    return message;
}

VTATMessage* iETSI_SET_PIN(const char* reply, int32_t* status) {
    // The "=" matters: it ties the reply to the echo of the set command, where the echo of the
    // query "AT+CPIN?" would not match.
    return SetReply(reply, status, ReplyText(reply).Contains("AT+CPIN=") ? VTATStatusIncomplete : VTATStatusNotMine);
}

// Hands the judging to SetReply with "incomplete" as the starting status, without looking for the
// command's name in the text as iETSI_SET_PIN does.
VTATMessage* iETSI_SET_NETWORK_REG(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusIncomplete);
}

VTATMessage* iETSI_SET_PLMN_SELECTION(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusIncomplete);
}

VTATMessage* iETSI_SET_REP_MOB_TERM_ERROR(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusIncomplete);
}

// Here SetReply starts from "not mine" whatever the text holds, unlike the registration and
// operator setters above.
VTATMessage* iETSI_SET_PHONE_FUNCTION(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusNotMine);
}

VTATMessage* iETSI_SET_BEARER_SERVICE_TYPE(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusNotMine);
}

VTATMessage* iETSI_SET_HSCSD_NONTRANS_CALL_CONF(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusNotMine);
}

VTATMessage* iETSI_GET_NETWORK_REG(const char* reply, int32_t* status) {
    VTATNetworkReg* reg = nullptr;
    return NumbersReply(reply, status, VTATStatusIncomplete, "+CREG:", ETSI_GET_NETWORK_REG, reg, 2);
}

VTATMessage* iETSI_GET_PHONE_FUNCTION(const char* reply, int32_t* status) {
    const int32_t start = ReplyText(reply).Contains("CFUN") ? VTATStatusIncomplete : VTATStatusNotMine;
    VTATPhoneFunction* function = nullptr;
    VTATMessage* message = NumbersReply(reply, status, start, "+CFUN:", ETSI_GET_PHONE_FUNCTION, function, 1);
    // The record pointer is null until NumbersReply sets it, so it may be read only when there is
    // a message.
    if (message) Trace("device function fun:%d\n", function->fun);
    return message;
}

// Reads mode, format, operator and access technology in that order. The cursor is not checked at
// the end, so a short answer such as "+COPS: 0" still gives a message, with the later fields
// missing.
VTATMessage* iETSI_GET_PLMN_SELECTION(const char* reply, int32_t* status) {
    if (!QueryComplete(reply, status, VTATStatusIncomplete, "+COPS:")) return nullptr;
    VTATPlmnSelection* selection = nullptr;
    VTATMessage* message = NewReply(ETSI_GET_PLMN_SELECTION, selection);
    if (!message) return nullptr;
    ReplyCursor cursor = ReplyText(reply).After("+COPS:");
    cursor.Int(selection->mode).Literal(",").Int(selection->format).Literal(",").Skip(" ");
    // Next only looks at the coming character; Quoted needs the quote still in place.
    if (cursor.Next('"')) {
        // The whole quoted name, blanks included ("T-Mobile D").
        cursor.Quoted(selection->oper, sizeof selection->oper);
    } else {
        int32_t numeric = 0;
        // An unquoted numeric operator is stored as text, so that oper is a string in either
        // format: 26201 becomes "26201". If no number can be read, oper is left alone.
        if (cursor.Int(numeric).Ok()) std::snprintf(selection->oper, sizeof selection->oper, "%d", numeric);
    }
    cursor.Literal(",").Int(selection->accessTechnology);
    return message;
}

// Fills the fixed array of entries one operator at a time. Entries beyond its length are dropped,
// and the message is returned even if the first entry cannot be read.
VTATMessage* iETSI_GET_EX_PLMN_SELECTION(const char* reply, int32_t* status) {
    if (!QueryComplete(reply, status, VTATStatusIncomplete, "+COPS:")) return nullptr;
    VTATOperatorList* list = nullptr;
    VTATMessage* message = NewReply(ETSI_GET_EX_PLMN_SELECTION, list);
    if (!message) return nullptr;
    Trace("stat   longOper:    shortOper: numOper  Act:\n");
    ReplyCursor cursor = ReplyText(reply).After("+COPS:");
    // Entries with or without the access technology, names possibly empty; a list broken over
    // several lines may repeat the prefix. The list ends where no entry follows a comma.
    for (VTATOperatorEntry& e : list->entries) {
        // Blanks and line ends between entries go first, or the tests for a repeated prefix and an
        // opening bracket would miss.
        cursor.Skip(" \r\n");
        if (cursor.Rest().starts_with("+COPS:")) cursor.Literal("+COPS: ");
        cursor.Literal("(").Int(e.status).Literal(",").Quoted(e.longName, sizeof e.longName).Literal(",");
        cursor.Quoted(e.shortName, sizeof e.shortName).Literal(",").Quoted(e.numericName, sizeof e.numericName);
        // A comma here, inside the brackets, announces the access technology; an older four-field
        // entry goes straight to its closing bracket.
        if (cursor.Next(',')) cursor.Literal(",").Int(e.accessTechnology);
        cursor.Literal(")");
        // This is the usual way out when ranges follow the operators: in ...,"26202"),,(0-4) the
        // comma behind the entry is consumed, the next round meets a second comma instead of "("
        // and the cursor fails. Nothing clears what that round may already have stored.
        if (!cursor.Ok()) break;
        Trace(" %i   %13s %11s %6s   %i\n", e.status, e.longName, e.shortName, e.numericName, e.accessTechnology);
        // A comma leads to the next entry; without one the list goes on only if a new line repeats
        // the prefix.
        if (cursor.Next(',')) {
            cursor.Literal(",");
        } else if (!cursor.Skip(" \r\n").Rest().starts_with("+COPS:")) {
            break;
        }
    }
    return message;
}

VTATMessage* iETSI_GET_REP_MOB_TERM_ERROR(const char* reply, int32_t* status) {
    VTATReportMobTermError* report = nullptr;
    VTATMessage* message =
        NumbersReply(reply, status, VTATStatusIncomplete, "+CMEE:", ETSI_GET_REP_MOB_TERM_ERROR, report, 1);
    if (message) Trace("reportstatus n:%d\n", report->n);
    return message;
}

VTATMessage* iETSI_GET_BEARER_SERVICE_TYPE(const char* reply, int32_t* status) {
    VTATBearerServiceType* b = nullptr;
    VTATMessage* message =
        NumbersReply(reply, status, VTATStatusIncomplete, "+CBST:", ETSI_GET_BEARER_SERVICE_TYPE, b, 3);
    if (message) Trace("bearer service type speed:%d name:%d ce:%d\n", b->speed, b->name, b->connectionElement);
    return message;
}

VTATMessage* iETSI_GET_HSCSD_NONTRANS_CALL_CONF(const char* reply, int32_t* status) {
    VTATHscsdConf* conf = nullptr;
    return NumbersReply(reply, status, VTATStatusIncomplete, "+CHSN:", ETSI_GET_HSCSD_NONTRANS_CALL_CONF, conf, 4);
}

// The answer may be bare digits without any prefix, so QueryComplete gets none to look for and the
// digits are located here.
VTATMessage* iETSI_REQ_INT_MOBILE_SUBSC_ID(const char* reply, int32_t* status) {
    if (!QueryComplete(reply, status, VTATStatusIncomplete, nullptr)) return nullptr;
    const ReplyText whole(reply);
    // The text is cut at the "OK", which keeps the search for the digits inside the answer.
    const std::string_view answer = whole.View().substr(0, whole.FindOk());
    const ReplyText text(answer);
    // After "+CIMI:" or the echo's "+CIMI" when there is one; the digits follow line ends.
    ReplyCursor cursor = text.Contains("+CIMI:") ? text.After("+CIMI:") : text.Contains("+CIMI") ? text.After("+CIMI") : text.Start();
    // The digits go into a local record first, so that no message has to be given up when they are
    // missing.
    VTATImsi imsi{};
    // On failure the result is null although QueryComplete has already passed the reply; *status
    // stays as that call left it.
    if (!cursor.Skip(" \r\n\x1a").Digits(imsi.imsi, sizeof imsi.imsi).Ok()) {
        Trace("IMSI missing\n");
        return nullptr;
    }
    VTATImsi* data = nullptr;
    VTATMessage* message = NewReply(ETSI_REQ_INT_MOBILE_SUBSC_ID, data);
    if (message) *data = imsi;
    return message;
}

VTATMessage* iETSI_REQ_PRODUCT_SERIAL_NUM_ID(const char* reply, int32_t* status) {
    VTATMessage* message = AnswerTextReply(reply, status, ETSI_REQ_PRODUCT_SERIAL_NUM_ID, "CGSN");
    // AnswerTextReply puts a VTATText record behind the message's data pointer, which is why this
    // cast holds.
    if (message) Trace("serial number: %s\n", static_cast<VTATText*>(message->data)->text);
    return message;
}

VTATMessage* iETSI_REQ_REVISION_ID(const char* reply, int32_t* status) {
    return AnswerTextReply(reply, status, ETSI_REQ_REVISION_ID, "CGMR");
}

VTATMessage* iETSI_REQ_MODEL_ID(const char* reply, int32_t* status) {
    return AnswerTextReply(reply, status, ETSI_REQ_MODEL_ID, "CGMM");
}

VTATMessage* iETSI_REQ_MANUFACTURE_ID(const char* reply, int32_t* status) {
    return AnswerTextReply(reply, status, ETSI_REQ_MANUFACTURE_ID, "CGMI");
}

VTATMessage* iETSI_RESTRICT_SIM_ACCESS(const char* reply, int32_t* status) {
    if (!QueryComplete(reply, status, VTATStatusIncomplete, "+CRSM:")) return nullptr;
    VTATSimAccessReply* access = nullptr;
    VTATMessage* message = NewReply(ETSI_RESTRICT_SIM_ACCESS, access);
    if (!message) return nullptr;
    // For +CRSM: 144,0,"9840" sw1 is 144, sw2 is 0 and the response is 9840. The response stops at
    // a quote, blank, tab or line end, whichever comes first. The read is not checked, so a reply
    // with status words alone still gives a message.
    ReplyText(reply).After("+CRSM:").Int(access->sw1).Literal(",").Int(access->sw2).Literal(",").Literal(" \"")
        .Until("\" \t\r\n", access->response, sizeof access->response);
    return message;
}

// Both outcomes count as a complete reply: a refusal by the device is reported in the record's
// result and not through *status.
VTATMessage* iETSI_CHANGE_PASSWORD(const char* reply, int32_t* status) {
    if (!reply) {
        *status = VTATStatusNotMine;
        return nullptr;
    }
    const ReplyText text(reply);
    const bool ok = text.HasOk();
    // With neither final result present, more text has to arrive before anything can be decided.
    if (!ok && !text.HasError()) {
        *status = VTATStatusIncomplete;
        return nullptr;
    }
    *status = VTATStatusComplete;
    VTATChangePassword* result = nullptr;
    VTATMessage* message = NewReply(ETSI_CHANGE_PASSWORD, result);
    // If the text holds both an "OK" and an error, the "OK" wins; iQUALCOM_SET_PDP_PASSWORD
    // decides the other way round.
    if (message) result->result = ok ? 1 : -1;
    return message;
}

VTATMessage* iETSI_SET_FACILITY_LOCK(const char* reply, int32_t* status) {
    // Called for the status it sets; the message of this function is built below.
    SetReply(reply, status, VTATStatusIncomplete);
    const ReplyText text(reply);
    // A plain "OK" without a "+CLCK:" line ends as complete with a null message, so callers must
    // look at *status to tell this from a failure.
    if (*status != VTATStatusComplete || !text.Contains("+CLCK:")) return nullptr;
    VTATFacilityLock* lock = nullptr;
    VTATMessage* message = NewReply(ETSI_SET_FACILITY_LOCK, lock);
    if (message) text.After("+CLCK:").Int(lock->status);
    return message;
}

VTATMessage* iETSI_GET_INDICATOR_CTRL(const char* reply, int32_t* status) {
    const int32_t start = ReplyText(reply).Contains("CIND") ? VTATStatusIncomplete : VTATStatusNotMine;
    VTATIndicatorValues* indicators = nullptr;
    return NumbersReply(reply, status, start, "+CIND:", ETSI_GET_INDICATOR_CTRL, indicators, 16, VTATStatusError,
                        VTATStatusError);
}

// Judges the text afresh on each call and keeps no state, so the caller must pass the whole reply
// so far, not just the newest piece. An error is tested first and outweighs an "OK".
VTATMessage* iETSI_SET_UNSTRUCT_SUPP_SERV_DATA(const char* reply, int32_t* status) {
    if (!reply) {
        *status = VTATStatusError;
        return nullptr;
    }
    const ReplyText text(reply);
    if (text.HasError()) {
        *status = VTATStatusError;
        return nullptr;
    }
    const bool ok = text.HasOk();
    // An "OK" or the echo "+CUSD=" is enough to keep waiting for the network's answer; text with
    // neither belongs to another request.
    if (!ok || !text.Contains("+CUSD:")) {
        *status = ok || text.Contains("+CUSD=") ? VTATStatusIncomplete : VTATStatusNotMine;
        return nullptr;
    }
    // The network's answer may come after the "OK": it is complete at the end of its line.
    VTATUnstructSuppServData answer{};
    ReplyCursor cursor = text.After("+CUSD:");
    cursor.Int(answer.m);
    // The string and its coding scheme are optional: "+CUSD: 2" followed by a line end is a whole
    // answer.
    if (cursor.Next(','))
        cursor.Literal(",").Quoted(answer.string, sizeof answer.string).Literal(",").Int(answer.dataCodingScheme);
    // The line end proves that the last number is whole: without it, a coding scheme of 15 that
    // had arrived only as far as "1" would be taken as 1. The values wait in a local record until
    // then.
    if (!cursor.Ok() || !(cursor.Next('\r') || cursor.Next('\n'))) {
        *status = VTATStatusIncomplete;
        return nullptr;
    }
    *status = VTATStatusComplete;
    VTATUnstructSuppServData* data = nullptr;
    VTATMessage* message = NewReply(ETSI_SET_UNSTRUCT_SUPP_SERV_DATA, data);
    if (message) *data = answer;
    return message;
}

VTATMessage* iETSI_GET_SUBSCR_NUMBER(const char* reply, int32_t* status) {
    const ReplyText text(reply);
    // The length is checked along with errors, before the "OK" is looked for, so a text over 2000
    // characters is an error even when complete.
    if (!reply || text.HasError() || text.View().size() > kLongestListReply) {
        *status = VTATStatusError;
        return nullptr;
    }
    if (!text.HasOk()) {
        *status = text.Contains("CNUM") ? VTATStatusIncomplete : VTATStatusNotMine;
        return nullptr;
    }
    *status = VTATStatusComplete;
    VTATSubscriberNumber* number = nullptr;
    VTATMessage* message = NewReply(ETSI_GET_SUBSCR_NUMBER, number);
    if (!message) return nullptr;
    // A successful reply without any entry still gives a message, in which the number is set from
    // a single blank.
    if (!text.Contains("+CNUM:")) {
        CopyField(" ", number->number, sizeof number->number);
        return message;
    }
    FieldReader fields(FieldsAfter(text, "+CNUM:"));
    // The chain stops at the first field that is missing, and later ones keep what NewReply gave
    // them: with "",12345,129 the type is 129 while speed, service and itc are not touched. The
    // order of the calls is the order of the fields on the line.
    fields.Text(number->alpha, sizeof number->alpha) && fields.Text(number->number, sizeof number->number) &&
        fields.Int(number->type) && fields.Int(number->speed) && fields.Int(number->service) && fields.Int(number->itc);
    return message;
}

VTATMessage* iETSI_GET_3G_oSERV_PROF_NEGO(const char* reply, int32_t* status) {
    Trace("begin iETSI_GET_3G_oSERV_PROF_NEGO\n");
    const ReplyText text(reply);
    if (!reply || text.HasError() || text.View().size() > kLongestListReply) {
        *status = VTATStatusError;
        return nullptr;
    }
    const bool ok = text.HasOk();
    *status = ok ? VTATStatusComplete : VTATStatusIncomplete;
    // An "OK" without a profile line gives status complete and no message, where
    // iETSI_GET_SUBSCR_NUMBER would return one.
    if (!ok || !text.Contains("CGEQNEG:")) return nullptr;
    VTAT3GQos* qos = nullptr;
    VTATMessage* message = NewReply(ETSI_GET_3G_oSERV_PROF_NEGO, qos);
    if (!message) return nullptr;
    // Set before reading, so that a line ending before these last three fields leaves -1, distinct
    // from a reported 0.
    qos->deliveryOfErroneousSdus = qos->transferDelay = qos->trafficHandlingPriority = -1;
    FieldReader fields(FieldsAfter(text, "CGEQNEG:"));
    // Reads thirteen fields in line order and stops at the first failure. The two error ratios are
    // kept as text, the others as numbers.
    fields.Int(qos->contextId) && fields.Int(qos->trafficClass) && fields.Int(qos->maxBitrateUp) &&
        fields.Int(qos->maxBitrateDown) && fields.Int(qos->guaranteedBitrateUp) &&
        fields.Int(qos->guaranteedBitrateDown) && fields.Int(qos->deliveryOrder) && fields.Int(qos->maxSduSize) &&
        fields.Text(qos->sduErrorRatio, sizeof qos->sduErrorRatio) &&
        fields.Text(qos->residualBitErrorRatio, sizeof qos->residualBitErrorRatio) &&
        fields.Int(qos->deliveryOfErroneousSdus) && fields.Int(qos->transferDelay) &&
        fields.Int(qos->trafficHandlingPriority);
    Trace("in  iETSI_GET_3G_oSERV_PROF_NEGO   read--> PtrCNum->max_br_dl :%d   InMsg:<%s> \n", qos->maxBitrateDown,
          reply);
    return message;
}

// This and the next two functions ignore the reply text and return what EmptyReply gives.
VTATMessage* iETSI_SET_DEF_PDP_CONTEXT(const char*, int32_t* status) { return EmptyReply(status); }
VTATMessage* iETSI_GET_DEF_PDP_CONTEXT(const char*, int32_t* status) { return EmptyReply(status); }
VTATMessage* iETSI_GET_FACILITY_LOCK(const char*, int32_t* status) { return EmptyReply(status); }

}  // extern "C"
