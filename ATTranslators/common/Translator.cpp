/*
 * Carries the steps the translator functions share, in both directions of a command. On the way
 * out a request is checked and turned into a heap-allocated text; on the way back the reply
 * gathered so far is judged and, once complete, turned into a record. The outcome travels in the
 * status, since a null result alone may mean a refusal, an unfinished reply or a finished one
 * without data. Reply functions can be called again with a longer text, as they keep no state
 * between calls.
 */
#include "Translator.h"

#include <cstdarg>
#include <cstdio>

namespace attranslators {

bool IsRequestFor(const VTATMessage* request, int32_t id, int32_t* status) {
    // The kind is judged before the command id, so a null or non-request message reports
    // VTATStatusNotRequest whatever id it carries.
    if (!request || request->kind != VTATMessageKindRequest) {
        *status = VTATStatusNotRequest;
        return false;
    }
    if (request->commandId != id) {
        *status = VTATStatusWrongCommand;
        return false;
    }
    return true;
}

char* NewText(const char* text, int32_t* status) {
    // The copy comes from malloc, so whoever receives it must release it with free.
    char* copy = ::strdup(text);
    *status = copy ? VTATStatusComplete : VTATStatusNotRequest;
    return copy;
}

char* ConstantCommand(const VTATMessage* request, int32_t id, int32_t* status, const char* text) {
    return IsRequestFor(request, id, status) ? NewText(text, status) : nullptr;
}

char* FormattedCommand(int32_t* status, size_t size, const char* format, ...) {
    char* text = static_cast<char*>(std::calloc(size, 1));
    if (!text) return Refused(status);
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, size, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole text needs, without the NUL. With a size of 255, a
    // length of 254 fits and 255 is refused, so a cut command is not passed on.
    if (length < 0 || static_cast<size_t>(length) >= size) {
        std::free(text);
        return Refused(status);
    }
    *status = VTATStatusComplete;
    return text;
}

char* Refused(int32_t* status) {
    *status = VTATStatusNotRequest;
    return nullptr;
}

char* EmptyCommand(int32_t* status) { return Refused(status); }

VTATMessage* EmptyReply(int32_t* status) {
    *status = VTATStatusNotMine;
    return nullptr;
}

VTATMessage* NewReply(int32_t id, size_t dataSize) {
    auto* reply = static_cast<VTATMessage*>(std::malloc(sizeof(VTATMessage)));
    void* data = std::calloc(dataSize, 1);
    // Either allocation may have failed alone; free accepts null, so both are released without
    // asking which.
    if (!reply || !data) {
        std::free(reply);
        std::free(data);
        return nullptr;
    }
    reply->kind = VTATMessageKindReply;
    reply->commandId = id;
    reply->dataSize = static_cast<int32_t>(dataSize);
    reply->data = data;
    return reply;
}

bool IsDigits(const char* text, size_t min, size_t max) {
    const size_t length = std::strlen(text);
    if (length < min || length > max) return false;
    for (size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool IsPin(const char* text) { return IsDigits(text, 4, 8); }

bool IsFacility(const char* text) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // The length is tested first, so text[1] is read only when it exists.
    return std::strlen(text) == 2 && letter(text[0]) && letter(text[1]);
}

bool IsQuotable(const char* text) {
    // Bytes above 0x7f fail whether char is signed (negative, below 0x20) or unsigned (above
    // 0x7e). An empty text passes.
    for (; *text; ++text)
        if (*text < 0x20 || *text > 0x7e || *text == '"') return false;
    return true;
}

VTATMessage* SetReply(const char* reply, int32_t* status, int32_t start, int32_t empty) {
    if (!reply) {
        *status = empty;
        return nullptr;
    }
    const ReplyText text(reply);
    *status = text.HasError() ? VTATStatusError : text.HasOk() ? VTATStatusComplete : start;
    return nullptr;
}

bool QueryComplete(const char* reply, int32_t* status, int32_t start, const char* marker, int32_t onError,
                   int32_t empty) {
    if (!reply) {
        *status = empty;
        return false;
    }
    const ReplyText text(reply);
    if (text.HasError()) {
        *status = onError;
        return false;
    }
    // The marker line usually arrives before the final "OK", so both are required; until then the
    // caller gets start and can ask again with more text.
    if ((!marker || text.Contains(marker)) && text.HasOk()) {
        *status = VTATStatusComplete;
        return true;
    }
    *status = start;
    return false;
}

VTATMessage* NumbersReply(const char* reply, int32_t* status, int32_t start, const char* marker, int32_t id,
                          size_t dataSize, size_t count, int32_t onError, int32_t empty) {
    if (!QueryComplete(reply, status, start, marker, onError, empty)) return nullptr;
    VTATMessage* message = NewReply(id, dataSize);
    if (!message) return nullptr;
    auto* values = static_cast<int32_t*>(message->data);
    ReplyCursor cursor = ReplyText(reply).After(marker);
    // Int leaves its target alone on failure, so with a count of 3 the values "1,2" give 1, 2 and
    // the 0 from calloc.
    for (size_t i = 0; i < count && cursor.Ok(); ++i) {
        if (i > 0) cursor.Literal(",");
        cursor.Int(values[i]);
    }
    return message;
}

VTATMessage* AnswerTextReply(const char* reply, int32_t* status, int32_t id, const char* echoName) {
    if (!QueryComplete(reply, status, VTATStatusIncomplete, nullptr)) return nullptr;
    const ReplyText whole(reply);
    // FindOk cannot give npos here, because QueryComplete returned true only after HasOk.
    const std::string_view answer = whole.View().substr(0, whole.FindOk());
    VTATText* data = nullptr;
    VTATMessage* message = NewReply(id, data);
    if (!message) return nullptr;
    if (echoName && answer.find(echoName) != std::string_view::npos) {
        // The first line (at least one character) is the echo; white space follows it.
        ReplyCursor line(answer, 0, true);
        char echo[2];
        // The echo is thrown away, so two bytes are enough for it. "AT+X\r\nabc\r\n" leaves "abc":
        // the first Until stops at the line feed and the blank skips it.
        line.Until("\n", echo, sizeof echo).Literal(" ").Until("\r\n", data->text, sizeof data->text);
    } else {
        // Without an echo the answer is kept as it came, line ends included.
        CopyField(answer, data->text, sizeof data->text);
    }
    return message;
}

void Trace(const char* format, ...) {
    // Any value switches tracing on, even an empty one, and it is looked up on every call.
    if (!std::getenv("SKL_AT_TRACE")) return;
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

}  // namespace attranslators
