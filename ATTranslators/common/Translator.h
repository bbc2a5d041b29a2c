#pragma once
// What every translator function does alike: checking a request, building a command text,
// making a reply record, judging a reply's final result, checking texts before they reach
// the modem, and the diagnostic lines.
#include "ReplyText.h"
#include "VTATTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace attranslators {

// Command texts are built in buffers of these sizes.
constexpr size_t kTextBuffer = 255;
constexpr size_t kLongTextBuffer = 1024;

// True for a request of kind 1 and command `id`; else writes status 8 or 16.
bool IsRequestFor(const VTATMessage* request, int32_t id, int32_t* status);

// The request's data record when it is a request for `id` whose data holds a whole Record;
// else none with status 8 or 16.
// `size` is less than the record's where a reply field follows the request's.
template <class Record>
const Record* RequestData(const VTATMessage* request, int32_t id, int32_t* status, size_t size = sizeof(Record)) {
    if (!IsRequestFor(request, id, status)) return nullptr;
    if (!request->data || request->dataSize < static_cast<int32_t>(size)) {
        *status = VTATStatusNotRequest;
        return nullptr;
    }
    return static_cast<const Record*>(request->data);
}

// A new copy of `text` with status 2 (none and status 8 when memory runs out).
char* NewText(const char* text, int32_t* status);
// A constant command text for a request for `id`.
char* ConstantCommand(const VTATMessage* request, int32_t id, int32_t* status, const char* text);
// The formatted text in a new zero-filled buffer of `size` bytes, with status 2; none with
// status 8 when it would not fit.
char* FormattedCommand(int32_t* status, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Refuses a request (status 8, no text): a field that may not reach the modem.
char* Refused(int32_t* status);

// The functions of a command that has none: no text with status 8, no reply with status 1.
char* EmptyCommand(int32_t* status);
VTATMessage* EmptyReply(int32_t* status);

// A new reply record of `id` with a zero-filled Record; none when memory runs out.
VTATMessage* NewReply(int32_t id, size_t dataSize);
template <class Record>
VTATMessage* NewReply(int32_t id, Record*& data) {
    VTATMessage* reply = NewReply(id, sizeof(Record));
    data = reply ? static_cast<Record*>(reply->data) : nullptr;
    return reply;
}

// Field checks of request texts, each also requiring the NUL within the field.
template <size_t N>
bool Terminated(const char (&field)[N]) {
    return std::memchr(field, '\0', N) != nullptr;
}
// 4 to 8 decimal digits (PIN, PUK).
bool IsPin(const char* text);
// Two ASCII letters (a facility).
bool IsFacility(const char* text);
// `min` to `max` decimal digits.
bool IsDigits(const char* text, size_t min, size_t max);
// Printable ASCII without a double quote (which would end the quoted parameter).
bool IsQuotable(const char* text);

// The reply of a command that sets something: none or no text gives `empty`, "ERROR" 32,
// "OK" 2, anything else `start`.
VTATMessage* SetReply(const char* reply, int32_t* status, int32_t start, int32_t empty = VTATStatusNotMine);

// The judgement of a query before its data are read: no text gives `empty`; "ERROR" gives
// `onError`; `marker` (when given) and "OK" give 2 and true, for the caller to read the data;
// otherwise `start`.
bool QueryComplete(const char* reply, int32_t* status, int32_t start, const char* marker,
                   int32_t onError = VTATStatusComplete, int32_t empty = VTATStatusNotMine);

// The reply of a query whose data record begins with `count` numbers read after `marker`,
// comma-separated (as many as the reply gives): QueryComplete's judgement, then the record.
VTATMessage* NumbersReply(const char* reply, int32_t* status, int32_t start, const char* marker, int32_t id,
                          size_t dataSize, size_t count, int32_t onError = VTATStatusComplete,
                          int32_t empty = VTATStatusNotMine);
template <class Record>
VTATMessage* NumbersReply(const char* reply, int32_t* status, int32_t start, const char* marker, int32_t id,
                          Record*& data, size_t count, int32_t onError = VTATStatusComplete,
                          int32_t empty = VTATStatusNotMine) {
    static_assert(sizeof(Record) % sizeof(int32_t) == 0);
    VTATMessage* message = NumbersReply(reply, status, start, marker, id, sizeof(Record), count, onError, empty);
    data = message ? static_cast<Record*>(message->data) : nullptr;
    return message;
}

// An answer text (VTATText, id `id`): start 4; "ERROR" 2 without reply; "OK" 2 with the text
// before the "OK". When `echoName` is given and the text holds it, the first line is the echo
// and the answer is the second line.
VTATMessage* AnswerTextReply(const char* reply, int32_t* status, int32_t id, const char* echoName);

// A diagnostic line on standard output, only while SKL_AT_TRACE is set.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace attranslators
