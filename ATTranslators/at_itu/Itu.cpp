// at_itu: the ITU-T V.250 flow control and identification commands.
#include "Translator.h"

using namespace attranslators;

extern "C" {

// Builds the command with one or two values, depending on the request's flags.
char* oITU_SET_LOCAL_FLOW_CTRL(const VTATMessage* request, int32_t* status) {
    const auto* flow = RequestData<VTATSetLocalFlowCtrl>(request, ITU_SET_LOCAL_FLOW_CTRL, status);
    if (!flow) return nullptr;
    // Bit 0x2 says that dteByDce is to be sent. With both values 2, flags 3 give "AT+IFC=2,2" and
    // flags 1 give "AT+IFC=2". The bit for the first value is not tested, as dceByDte is sent in
    // both forms.
    if (flow->flags & 0x2) return FormattedCommand(status, kTextBuffer, "AT+IFC=%d,%d\r", flow->dceByDte, flow->dteByDce);
    return FormattedCommand(status, kTextBuffer, "AT+IFC=%d\r", flow->dceByDte);
}

// SetReply starts from "not mine" here, while the query below starts from "incomplete".
VTATMessage* iITU_SET_LOCAL_FLOW_CTRL(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusNotMine);
}

char* oITU_GET_LOCAL_FLOW_CTRL(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ITU_GET_LOCAL_FLOW_CTRL, status, "AT+IFC?\r");
}

VTATMessage* iITU_GET_LOCAL_FLOW_CTRL(const char* reply, int32_t* status) {
    VTATLocalFlowCtrl* flow = nullptr;
    // Two numbers are read, dceByDte first, matching the order of the set command.
    VTATMessage* message = NumbersReply(reply, status, VTATStatusIncomplete, "+IFC:", ITU_GET_LOCAL_FLOW_CTRL, flow, 2);
    if (message) Trace("local flow control dce:%d dte:%d\n", flow->dceByDte, flow->dteByDce);
    return message;
}

char* oITU_REQ_PRODUCT_SERIAL_NUM_ID(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ITU_REQ_PRODUCT_SERIAL_NUM_ID, status, "AT+GSN\r");
}

// The answers keep the echo and the line ends: the text before the "OK" as it came.
VTATMessage* iITU_REQ_PRODUCT_SERIAL_NUM_ID(const char* reply, int32_t* status) {
    // No command name is passed, where the at_etsi counterpart passes "CGSN"; callers therefore
    // have to pick the serial number out of the text themselves.
    VTATMessage* message = AnswerTextReply(reply, status, ITU_REQ_PRODUCT_SERIAL_NUM_ID, nullptr);
    if (message) Trace("serial number: %s\n", static_cast<VTATText*>(message->data)->text);
    return message;
}

char* oITU_REQ_MODEL_ID(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ITU_REQ_MODEL_ID, status, "AT+GMM\r");
}

VTATMessage* iITU_REQ_MODEL_ID(const char* reply, int32_t* status) {
    // Works like the serial number reply, down to the null name, and differs only in the message
    // id and the trace.
    VTATMessage* message = AnswerTextReply(reply, status, ITU_REQ_MODEL_ID, nullptr);
    if (message) Trace("model name: %s\n", static_cast<VTATText*>(message->data)->text);
    return message;
}

char* oITU_REQ_MANUFACTURER_ID(const VTATMessage* request, int32_t* status) {
    return ConstantCommand(request, ITU_REQ_MANUFACTURER_ID, status, "AT+GMI\r");
}

// The text is returned without a trace line, unlike the two identification replies above.
VTATMessage* iITU_REQ_MANUFACTURER_ID(const char* reply, int32_t* status) {
    return AnswerTextReply(reply, status, ITU_REQ_MANUFACTURER_ID, nullptr);
}

}  // extern "C"
