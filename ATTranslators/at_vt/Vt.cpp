// at_vt: the suite's own commands: a line of basic V.250 settings, a raw command, a heart beat.
#include "Translator.h"

#include <cstring>

using namespace attranslators;

extern "C" {

char* oVT_ITU_BASIC(const VTATMessage* request, int32_t* status) {
    const auto* control = RequestData<VTATITUCtrl>(request, VT_ITU_BASIC, status);
    if (!control) return nullptr;
    char* text = GenericITUCtrl2String(control);
    *status = text ? VTATStatusComplete : VTATStatusNotRequest;
    return text;
}

VTATMessage* iVT_ITU_BASIC(const char* reply, int32_t* status) {
    return SetReply(reply, status, VTATStatusIncomplete);
}

// A copy of the caller's text, which must end within the data it gives.
char* oVT_PLAIN_RAW(const VTATMessage* request, int32_t* status) {
    if (!IsRequestFor(request, VT_PLAIN_RAW, status)) return nullptr;
    if (!request->data || request->dataSize <= 0 ||
        !std::memchr(request->data, '\0', static_cast<size_t>(request->dataSize)))
        return Refused(status);
    return NewText(static_cast<const char*>(request->data), status);
}

VTATMessage* iVT_PLAIN_RAW(const char* reply, int32_t* status) {
    return AnswerTextReply(reply, status, VT_PLAIN_RAW, nullptr);
}

char* oVT_HEART_BEAT(const VTATMessage*, int32_t* status) { return EmptyCommand(status); }
VTATMessage* iVT_HEART_BEAT(const char*, int32_t* status) { return EmptyReply(status); }

}  // extern "C"
