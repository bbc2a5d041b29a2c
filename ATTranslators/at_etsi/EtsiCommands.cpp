// The o-functions of at_etsi: request records to 3GPP TS 27.007 command texts.
#include "Translator.h"

using namespace attranslators;

namespace {

// The setting of "AT+CREG=" and "AT+CMEE=": the first int of a given data record (0 to 2),
// else 1 (unsolicited registration results, numeric error codes).
char* SettingCommand(const VTATMessage* request, int32_t id, int32_t* status, const char* format) {
    // The checks are given the status pointer, so a request that is not for this id returns
    // without a text and without a further status being set here.
    if (!IsRequestFor(request, id, status)) return nullptr;
    int32_t value = 1;
    // The cast keeps the comparison signed. Against an unsigned sizeof, a negative dataSize would
    // turn into a huge number and pass. Missing or short data is no error and leaves the 1.
    if (request->data && request->dataSize >= static_cast<int32_t>(sizeof(VTATSetting)))
        value = static_cast<const VTATSetting*>(request->data)->value;
    // A given value is not replaced by the default: 3 is refused, not sent as 1.
    if (value < 0 || value > 2) return Refused(status);
    // The format must hold exactly one %d, for the value.
    return FormattedCommand(status, kTextBuffer, format, value);
}

}  // namespace

extern "C" {

// The functions that only ask for something hand ConstantCommand their own id and a fixed text.
// The carriage return belongs to the text, because it is what makes the modem carry out the line.
char* oETSI_SIGNAL_STRENGTH(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_SIGNAL_STRENGTH, status, "AT+CSQ\r");
}

char* oETSI_PIN_REQUEST(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_PIN_REQUEST, status, "AT+CPIN?\r");
}

char* oETSI_SET_PIN(const VTATMessage* request, int32_t* status) {
    const auto* pin = RequestData<VTATSetPin>(request, ETSI_SET_PIN, status);
    if (!pin) return nullptr;
    // Termination is checked before content: the fields are fixed arrays, and IsPin may look at
    // the text only when it is known to end within them.
    if (!Terminated(pin->pin) || !Terminated(pin->newPin) || !IsPin(pin->pin)) return Refused(status);
    // An empty new PIN means the plain entry, so 1234 gives AT+CPIN="1234". With a new PIN the
    // command takes the two-part form, which in TS 27.007 enters an unblocking code together with
    // the PIN that is to replace the old one.
    if (!pin->newPin[0]) return FormattedCommand(status, kTextBuffer, "AT+CPIN=\"%s\"\r", pin->pin);
    if (!IsPin(pin->newPin)) return Refused(status);
    return FormattedCommand(status, kTextBuffer, "AT+CPIN=\"%s\",\"%s\"\r", pin->pin, pin->newPin);
}

char* oETSI_SET_NETWORK_REG(const VTATMessage* request, int32_t* status) {
    return SettingCommand(request, ETSI_SET_NETWORK_REG, status, "AT+CREG=%d\r");
}

char* oETSI_GET_NETWORK_REG(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_NETWORK_REG, status, "AT+CREG?\r");
}

char* oETSI_SET_PHONE_FUNCTION(const VTATMessage* request, int32_t* status) {
    const auto* function = RequestData<VTATSetPhoneFunction>(request, ETSI_SET_PHONE_FUNCTION, status);
    if (!function) return nullptr;
    // Bit 0x2 says that rst is given. The function itself is sent whatever the flags say: fun 1
    // and rst 1 give AT+CFUN=1,1 with the bit and AT+CFUN=1 without it.
    if (function->flags & 0x2)
        return FormattedCommand(status, kTextBuffer, "AT+CFUN=%d,%d\r", function->fun, function->rst);
    return FormattedCommand(status, kTextBuffer, "AT+CFUN=%d\r", function->fun);
}

char* oETSI_GET_PHONE_FUNCTION(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_PHONE_FUNCTION, status, "AT+CFUN?\r");
}

char* oETSI_SET_PLMN_SELECTION(const VTATMessage* request, int32_t* status) {
    const auto* set = RequestData<VTATSetPlmnSelection>(request, ETSI_SET_PLMN_SELECTION, status);
    if (!set) return nullptr;
    const VTATPlmnSelection& s = set->selection;
    // The parameters of AT+COPS go by position, so the highest bit set decides how many are sent.
    // An access technology (0x8) therefore needs a proper operator even when 0x4 is not set.
    if (set->flags & 0xC) {
        // Format 2 names the operator by its numeric id; the others by a name in quotes.
        if (!Terminated(s.oper)) return Refused(status);
        // The numeric id is a three-digit country code with a network code of two or three digits,
        // such as 26202. A name may not be empty and has to fit between quotation marks.
        const bool fits = s.format == 2 ? IsDigits(s.oper, 5, 6) : (s.oper[0] && IsQuotable(s.oper));
        if (!fits) return Refused(status);
        // With mode 1, format 2, operator 26202 and technology 2 the text is
        // AT+COPS=1,2,"26202",2.
        if (set->flags & 0x8)
            return FormattedCommand(status, kTextBuffer, "AT+COPS=%d,%d,\"%s\",%d\r", s.mode, s.format, s.oper,
                                    s.accessTechnology);
        return FormattedCommand(status, kTextBuffer, "AT+COPS=%d,%d,\"%s\"\r", s.mode, s.format, s.oper);
    }
    if (set->flags & 0x2) return FormattedCommand(status, kTextBuffer, "AT+COPS=%d,%d\r", s.mode, s.format);
    if (set->flags & 0x1) return FormattedCommand(status, kTextBuffer, "AT+COPS=%d\r", s.mode);
    // No bit set leaves nothing to select. The caller gets a bare AT together with the not-mine
    // status, which is set after NewText because that call is given the status too. If there is no
    // text, the status stays as NewText left it.
    char* text = NewText("AT\r", status);
    if (text) *status = VTATStatusNotMine;
    return text;
}

char* oETSI_GET_PLMN_SELECTION(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_PLMN_SELECTION, status, "AT+COPS?\r");
}

// Answered for any request: the operator scan needs no data.
char* oETSI_GET_EX_PLMN_SELECTION(const VTATMessage*, int32_t* status) { return NewText("at+cops=?\r", status); }

char* oETSI_SET_REP_MOB_TERM_ERROR(const VTATMessage* request, int32_t* status) {
    return SettingCommand(request, ETSI_SET_REP_MOB_TERM_ERROR, status, "AT+CMEE=%d\r");
}

char* oETSI_GET_REP_MOB_TERM_ERROR(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_REP_MOB_TERM_ERROR, status, "AT+CMEE?\r");
}

char* oETSI_SET_BEARER_SERVICE_TYPE(const VTATMessage* request, int32_t* status) {
    const auto* b = RequestData<VTATBearerServiceType>(request, ETSI_SET_BEARER_SERVICE_TYPE, status);
    if (!b) return nullptr;
    // Positional again: 0x4 sends all three values even without 0x2, and speed goes out in every
    // case. Speed 7, name 0 and element 1 give AT+CBST=7,0,1.
    if (b->flags & 0x4)
        return FormattedCommand(status, kTextBuffer, "AT+CBST=%d,%d,%d\r", b->speed, b->name, b->connectionElement);
    if (b->flags & 0x2) return FormattedCommand(status, kTextBuffer, "AT+CBST=%d,%d\r", b->speed, b->name);
    return FormattedCommand(status, kTextBuffer, "AT+CBST=%d\r", b->speed);
}

char* oETSI_GET_BEARER_SERVICE_TYPE(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_BEARER_SERVICE_TYPE, status, "AT+CBST?\r");
}

char* oETSI_SET_HSCSD_NONTRANS_CALL_CONF(const VTATMessage* request, int32_t* status) {
    const auto* h = RequestData<VTATSetHscsdConf>(request, ETSI_SET_HSCSD_NONTRANS_CALL_CONF, status);
    if (!h) return nullptr;
    // The highest of the bits 0x8, 0x4 and 0x2 sets the number of values, counted from v[0]
    // without a gap. With none of them only v[0] is sent.
    const int32_t* v = h->values;
    if (h->flags & 0x8) return FormattedCommand(status, kTextBuffer, "AT+CHSN=%d,%d,%d,%d\r", v[0], v[1], v[2], v[3]);
    if (h->flags & 0x4) return FormattedCommand(status, kTextBuffer, "AT+CHSN=%d,%d,%d\r", v[0], v[1], v[2]);
    if (h->flags & 0x2) return FormattedCommand(status, kTextBuffer, "AT+CHSN=%d,%d\r", v[0], v[1]);
    return FormattedCommand(status, kTextBuffer, "AT+CHSN=%d\r", v[0]);
}

char* oETSI_GET_HSCSD_NONTRANS_CALL_CONF(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_HSCSD_NONTRANS_CALL_CONF, status, "AT+CHSN?\r");
}

// This and the identity requests after it are plain action commands, with neither a question mark
// nor an equals sign.
char* oETSI_REQ_INT_MOBILE_SUBSC_ID(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_REQ_INT_MOBILE_SUBSC_ID, status, "AT+CIMI\r");
}

char* oETSI_REQ_PRODUCT_SERIAL_NUM_ID(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_REQ_PRODUCT_SERIAL_NUM_ID, status, "AT+CGSN\r");
}

char* oETSI_REQ_REVISION_ID(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_REQ_REVISION_ID, status, "AT+CGMR\r");
}

char* oETSI_REQ_MODEL_ID(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_REQ_MODEL_ID, status, "AT+CGMM\r");
}

char* oETSI_REQ_MANUFACTURE_ID(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_REQ_MANUFACTURE_ID, status, "AT+CGMI\r");
}

char* oETSI_RESTRICT_SIM_ACCESS(const VTATMessage* request, int32_t* status) {
    const auto* access = RequestData<VTATRestrictSimAccess>(request, ETSI_RESTRICT_SIM_ACCESS, status);
    if (!access) return nullptr;
    // Both numbers go out in decimal, as the command requires: reading file 6F07 with command 176
    // gives AT+CRSM=176,28423. No further parameters are sent.
    return FormattedCommand(status, kLongTextBuffer, "AT+CRSM=%d,%d\r", access->command, access->fileId);
}

char* oETSI_CHANGE_PASSWORD(const VTATMessage* request, int32_t* status) {
    // The size passed ends where result begins, so the request is measured by the fields that are
    // read here.
    const auto* p = RequestData<VTATChangePassword>(request, ETSI_CHANGE_PASSWORD, status,
                                                    offsetof(VTATChangePassword, result));
    if (!p) return nullptr;
    // All three texts must end within their arrays before any of them is examined. They are placed
    // between quotation marks, hence the check that they can be quoted.
    if (!Terminated(p->facility) || !Terminated(p->oldPassword) || !Terminated(p->newPassword) ||
        !IsFacility(p->facility) || !IsQuotable(p->oldPassword) || !IsQuotable(p->newPassword))
        return Refused(status);
    return FormattedCommand(status, kTextBuffer, "AT+CPWD=\"%s\",\"%s\",\"%s\"\r", p->facility, p->oldPassword,
                            p->newPassword);
}

char* oETSI_SET_FACILITY_LOCK(const VTATMessage* request, int32_t* status) {
    // As with the password change, the size stops before the field for the answer, here status.
    const auto* lock =
        RequestData<VTATFacilityLock>(request, ETSI_SET_FACILITY_LOCK, status, offsetof(VTATFacilityLock, status));
    if (!lock) return nullptr;
    if (!Terminated(lock->facility) || !Terminated(lock->password) || !IsFacility(lock->facility) ||
        !IsQuotable(lock->password))
        return Refused(status);
    // Without a password the parameter is left out and not sent as empty quotes. Facility SC with
    // mode 2, the query of the lock, gives AT+CLCK="SC",2.
    if (!lock->password[0]) return FormattedCommand(status, kTextBuffer, "AT+CLCK=\"%s\",%d\r", lock->facility, lock->mode);
    return FormattedCommand(status, kTextBuffer, "AT+CLCK=\"%s\",%d,\"%s\"\r", lock->facility, lock->mode,
                            lock->password);
}

char* oETSI_GET_INDICATOR_CTRL(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_INDICATOR_CTRL, status, "AT+CIND?\r");
}

char* oETSI_SET_UNSTRUCT_SUPP_SERV_DATA(const VTATMessage* request, int32_t* status) {
    // The request part of this record ends before m.
    const auto* ussd = RequestData<VTATUnstructSuppServData>(request, ETSI_SET_UNSTRUCT_SUPP_SERV_DATA, status,
                                                             offsetof(VTATUnstructSuppServData, m));
    if (!ussd) return nullptr;
    if (!Terminated(ussd->string) || !IsQuotable(ussd->string)) return Refused(status);
    // Without a string only n is sent and dataCodingScheme is ignored, as its place in the command
    // comes after the string. With n 1, the string *100# and scheme 15 the text is
    // AT+CUSD=1,"*100#",15.
    if (!ussd->string[0]) return FormattedCommand(status, kTextBuffer, "AT+CUSD=%d\r", ussd->n);
    return FormattedCommand(status, kTextBuffer, "AT+CUSD=%d,\"%s\",%d\r", ussd->n, ussd->string,
                            ussd->dataCodingScheme);
}

char* oETSI_GET_SUBSCR_NUMBER(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_SUBSCR_NUMBER, status, "AT+CNUM\r");
}

// Unlike the queries around it, this text ends with an equals sign and no parameters after it.
char* oETSI_GET_3G_oSERV_PROF_NEGO(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ETSI_GET_3G_oSERV_PROF_NEGO, status, "AT+CGEQNEG=\r");
}

// This and the next two look at neither the id nor the data of the request: whatever comes in, the
// answer is that of EmptyCommand.
char* oETSI_SET_DEF_PDP_CONTEXT(const VTATMessage*, int32_t* status) { return EmptyCommand(status); }
char* oETSI_GET_DEF_PDP_CONTEXT(const VTATMessage*, int32_t* status) { return EmptyCommand(status); }
char* oETSI_GET_FACILITY_LOCK(const VTATMessage*, int32_t* status) { return EmptyCommand(status); }

}  // extern "C"
