/*
 * Saves a link's limits, counters and idle state as a property-list dictionary and reads them
 * back. The two directions are tied together only by the key strings, so a key changed in one must
 * change in the other, or its value silently comes back as 0. Only the session id is required;
 * with it, a dictionary that lacks other keys still gives a result.
 */
#include "VTNetRecoveryData.h"

namespace {

double realOf(const fnd::PlistValue& data, const char* key) {
    const fnd::PlistValue* value = data.find(key);
    return value ? value->realValue() : 0;
}

uint64_t countOf(const fnd::PlistValue& data, const char* key) {
    const fnd::PlistValue* value = data.find(key);
    const int64_t number = value ? value->intValue() : 0;
    // A negative number becomes 0 rather than a huge unsigned count: -5 cast directly would read
    // as 18446744073709551611.
    return number > 0 ? uint64_t(number) : 0;
}

}  // namespace

fnd::PlistValue VTNetRecoveryData::toPlist() const {
    fnd::PlistValue data = fnd::PlistValue::dictionary();
    // Counts are cast to int64_t, the signed type in which countOf reads them back through
    // intValue.
    data.set("Flags", int64_t(flagsWord));
    data.set("BytesLimit", int64_t(bytesLimit));
    data.set("TimeLimit", timeLimit);
    data.set("IdleTime", idleTime);
    data.set("SessionID", sessionId);
    data.set("LimitStartTime", limitStartTime);
    data.set("LimitBytesIn", int64_t(limitBytesIn));
    data.set("LimitBytesOut", int64_t(limitBytesOut));
    data.set("StoreCount", int64_t(storeCount));
    data.set("StoredUntil", storedUntil);
    data.set("StoredBytesIn", int64_t(storedBytesIn));
    data.set("StoredBytesOut", int64_t(storedBytesOut));
    data.set("IdleSince", idleSince);
    data.set("IdleBytesIn", int64_t(idleBytesIn));
    data.set("IdleBytesOut", int64_t(idleBytesOut));
    return data;
}

std::optional<VTNetRecoveryData> VTNetRecoveryData::fromPlist(const fnd::PlistValue& data) {
    const fnd::PlistValue* session = data.find("SessionID");
    // Tested before anything else is read: a session id that is absent, not a string or empty
    // gives nullopt, not a half-filled result.
    if (!session || !session->isString() || session->stringValue().empty()) return std::nullopt;
    VTNetRecoveryData kept;
    kept.flagsWord = uint16_t(countOf(data, "Flags"));
    kept.bytesLimit = uint32_t(countOf(data, "BytesLimit"));
    kept.timeLimit = realOf(data, "TimeLimit");
    kept.idleTime = realOf(data, "IdleTime");
    kept.sessionId = session->stringValue();
    kept.limitStartTime = realOf(data, "LimitStartTime");
    kept.limitBytesIn = countOf(data, "LimitBytesIn");
    kept.limitBytesOut = countOf(data, "LimitBytesOut");
    kept.storeCount = uint32_t(countOf(data, "StoreCount"));
    kept.storedUntil = realOf(data, "StoredUntil");
    kept.storedBytesIn = countOf(data, "StoredBytesIn");
    kept.storedBytesOut = countOf(data, "StoredBytesOut");
    kept.idleSince = realOf(data, "IdleSince");
    kept.idleBytesIn = countOf(data, "IdleBytesIn");
    kept.idleBytesOut = countOf(data, "IdleBytesOut");
    return kept;
}
