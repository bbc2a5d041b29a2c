// A client's request as the daemon reads it: the 20-byte header, then a payload of parameter
// records walked by id. Any bytes decode without a fault; the header encodes back to its bytes
// and the walk keeps only records that lie whole inside the payload.
#include "VTNetMsg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.size() < VTNetMsg::HeaderSize) return 0;
    const VTNetMsg header = VTNetMsg::decode(input.constData());
    if (header.encode() != input.left(VTNetMsg::HeaderSize)) __builtin_trap();

    const QByteArray payload =
        input.mid(VTNetMsg::HeaderSize, qsizetype(std::min<uint32_t>(header.payloadLength, VTNetMaxPayloadLength)));
    if (header.payloadLength == uint32_t(payload.size()) &&
        header.withPayload(payload) != input.left(VTNetMsg::HeaderSize + payload.size()))
        __builtin_trap();

    qsizetype total = 0;
    for (const auto& [id, record] : VTNetWalkParams(payload)) {
        if (record.id() != id || record.recordSize() < uint32_t(VTNetParam::Overhead) ||
            record.recordSize() < uint64_t(record.dataLength()) + VTNetParam::Overhead ||
            record.bytes().size() != qsizetype(record.recordSize()) ||
            record.data().size() != qsizetype(record.dataLength()))
            __builtin_trap();
        total += record.bytes().size();
    }
    if (total > payload.size()) __builtin_trap();
    return 0;
}
