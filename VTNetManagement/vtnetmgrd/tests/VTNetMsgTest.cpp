/*
 * Pins the byte layout of the messages and of the parameter records they carry. The 20-byte
 * message header is written with its payload, read at fixed offsets and decoded again. Records are
 * built by the VTNetAbstractCommand converters, given an id and size by requestRecord, and read
 * back through VTNetWalkParams, which is also fed damaged records. Records with size 0, as used in
 * replies, are read singly through fromBytes, and the splitting of string arrays is tested on
 * plain text.
 */
#include "VTNetAbstractCommand.h"
#include "VTNetMsg.h"

#include <gtest/gtest.h>

#include <cstring>

using vtnetmgr_command::VTNetAbstractCommand;

namespace {

// Copies the bytes instead of casting the pointer, because an offset may be unaligned: after 17
// data bytes the end marker starts at 33. The value is read in the host's byte order.
uint32_t at32(const QByteArray& b, int off) {
    uint32_t v;
    std::memcpy(&v, b.constData() + off, 4);
    return v;
}

// A record as a request carries it: size field n + 20.
VTNetParam requestRecord(VTNetParam p, uint32_t id) {
    // The record comes in by value, so the caller's record keeps its own id and size.
    p.setId(id);
    p.setRecordSize(uint32_t(p.dataLength() + VTNetParam::Overhead));
    return p;
}

}  // namespace

// Five payload bytes after the 20-byte header make 25. The payload length at offset 16 is never
// set here; withPayload fills it in.
TEST(VTNetMsg, HeaderFieldsAtTheirOffsets) {
    VTNetMsg h;
    h.commandProps = 0x0103;
    h.messageType = VTNetMsgGetProperty;
    h.returnCode = 0xFFFFFFFF;
    h.value1 = 24;
    h.value2 = 7;
    const QByteArray bytes = h.withPayload(QByteArray(5, 'x'));
    ASSERT_EQ(bytes.size(), 25);
    uint16_t props, type;
    std::memcpy(&props, bytes.constData(), 2);
    std::memcpy(&type, bytes.constData() + 2, 2);
    EXPECT_EQ(props, 0x0103);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(at32(bytes, 4), 0xFFFFFFFFu);
    EXPECT_EQ(at32(bytes, 8), 24u);
    EXPECT_EQ(at32(bytes, 12), 7u);
    EXPECT_EQ(at32(bytes, 16), 5u);
    const VTNetMsg back = VTNetMsg::decode(bytes.constData());
    EXPECT_EQ(back.commandProps, h.commandProps);
    EXPECT_EQ(back.messageType, h.messageType);
    EXPECT_EQ(back.returnCode, h.returnCode);
    EXPECT_EQ(back.value1, 24u);
    EXPECT_EQ(back.value2, 7u);
    EXPECT_EQ(back.payloadLength, 5u);
}

TEST(VTNetMsg, EveryRecordKindEncodesAndDecodes) {
    // Contains a zero byte and a byte that is not valid UTF-8, so data has to be carried by length
    // and not as a C string.
    const char raw[] = {'\x01', '\0', '\xff', 'z'};
    struct Case {
        const char* name;
        VTNetParam record;
        uint32_t length;
        uint32_t number;
        QByteArray data;
    } cases[] = {
        {"string", VTNetAbstractCommand::string2Param("internet"), 8, 0, "internet"},
        {"empty string", VTNetAbstractCommand::string2Param(""), 0, 0, ""},
        {"number", VTNetAbstractCommand::number2Param(3000000000UL), 0, 3000000000u, ""},
        {"string array", VTNetAbstractCommand::stringArray2Param("10.0.0.1,10.0.0.2", 2), 17, 2, "10.0.0.1,10.0.0.2"},
        {"data", VTNetAbstractCommand::data2Param(raw, 4), 4, 0, QByteArray(raw, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All kinds share one layout: id, data length, number and record size in 16 bytes, then
        // the data, then 4 zero bytes. "internet" gives 8 + 20 = 28 bytes.
        const VTNetParam p = requestRecord(c.record, VTNetParamDialNumber);
        const QByteArray& b = p.bytes();
        ASSERT_EQ(b.size(), qsizetype(c.length + 20));
        EXPECT_EQ(at32(b, 0), uint32_t(VTNetParamDialNumber));
        EXPECT_EQ(at32(b, 4), c.length);
        EXPECT_EQ(at32(b, 8), c.number);
        EXPECT_EQ(at32(b, 12), c.length + 20);
        EXPECT_EQ(b.mid(16, c.length), c.data);
        EXPECT_EQ(at32(b, 16 + int(c.length)), 0u) << "four zero bytes end the record";

        const auto params = VTNetWalkParams(b);
        ASSERT_EQ(params.count(VTNetParamDialNumber), 1u);
        const VTNetParam& back = params.at(VTNetParamDialNumber);
        // Each record is read through all three converters, whatever its kind: a number record
        // yields empty data, and a string record yields the number 0.
        EXPECT_EQ(VTNetAbstractCommand::param2Data(back), c.data);
        EXPECT_EQ(VTNetAbstractCommand::param2Number(back), c.number);
        EXPECT_EQ(VTNetAbstractCommand::param2String(back), c.data);
    }
    const VTNetParam n = VTNetAbstractCommand::number2Param(3000000000UL);
    // The same 32 bits read as signed: 3000000000 - 4294967296 = -1294967296. Casting back
    // restores the number.
    EXPECT_EQ(VTNetAbstractCommand::param2NumberRef(n), int32_t(-1294967296));
    EXPECT_EQ(uint32_t(VTNetAbstractCommand::param2NumberRef(n)), 3000000000u);
    EXPECT_EQ(VTNetAbstractCommand::param2StringRef(VTNetAbstractCommand::string2Param("Grüße")),
              QString::fromUtf8("Grüße"));
}

TEST(VTNetMsg, WalkKeepsOrderAndTheFirstRecordOfAnId) {
    const QByteArray payload =
        requestRecord(VTNetAbstractCommand::string2Param("first"), VTNetParamDeviceName).bytes() +
        requestRecord(VTNetAbstractCommand::number2Param(42), VTNetParamMTU).bytes() +
        requestRecord(VTNetAbstractCommand::string2Param("second"), VTNetParamDeviceName).bytes();
    // The second device name is dropped without ending the walk or replacing the first, so three
    // records give two entries.
    const auto params = VTNetWalkParams(payload);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params.at(VTNetParamDeviceName).data(), "first");
    EXPECT_EQ(params.at(VTNetParamMTU).number(), 42u);
    EXPECT_TRUE(VTNetWalkParams({}).empty());
}

// What was read before the bad record is kept; the bad record itself never appears in the result.
TEST(VTNetMsg, WalkStopsAtTheFirstMalformedRecord) {
    const QByteArray good = requestRecord(VTNetAbstractCommand::string2Param("ttyUSB0"), VTNetParamDeviceName).bytes();
    auto withSize = [](QByteArray rec, uint32_t size) {
        std::memcpy(rec.data() + 12, &size, 4);
        return rec;
    };
    // Adding 20 to a length of 0xFFFFFFF0 in 32 bits wraps to 4, which would look smaller than the
    // record's size of 24. The check must not depend on such a sum.
    auto withLength = [](QByteArray rec, uint32_t n) {
        std::memcpy(rec.data() + 4, &n, 4);
        return rec;
    };
    // Four data bytes make a correct size of 24, so the case with 23 is short by just one.
    const QByteArray bad = requestRecord(VTNetAbstractCommand::string2Param("dial"), VTNetParamDialNumber).bytes();
    struct Case {
        const char* name;
        QByteArray second;
        bool last;  // the malformed record ends the payload
    } cases[] = {
        {"size 0", withSize(bad, 0), false},
        {"size below 20", withSize(bad, 19), false},
        {"size below n + 20", withSize(bad, 23), false},
        {"data length near 4 GiB", withLength(bad, 0xFFFFFFF0u), false},
        {"runs past the end", withSize(bad, 200), false},
        {"head cut short", bad.left(10), true},
        {"record cut short", bad.left(bad.size() - 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A cut record has to come last, since bytes following it would stand in for the missing
        // ones.
        const QByteArray payload = good + c.second + (c.last ? QByteArray() : good);
        const auto params = VTNetWalkParams(payload);
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params.at(VTNetParamDeviceName).data(), "ttyUSB0");
    }
}

TEST(VTNetMsg, ReplyRecordsReadWithinTheirBytes) {
    // The daemon's records carry size 0; a reader takes n, never past what arrived.
    VTNetParam sid(VTNetParamServiceID, "1234-ABCD", 0);
    EXPECT_EQ(sid.recordSize(), 0u);
    EXPECT_EQ(VTNetParam::fromBytes(sid.bytes()).data(), "1234-ABCD");
    // Twenty bytes are the 16-byte head and 4 of the 9 data bytes, although the length field still
    // says 9.
    EXPECT_EQ(VTNetParam::fromBytes(sid.bytes().left(20)).data(), "1234");
    // Ten bytes end inside the head, before the number is complete, so data and number both read
    // as empty and zero.
    EXPECT_EQ(VTNetParam::fromBytes(sid.bytes().left(10)).data(), QByteArray());
    EXPECT_EQ(VTNetParam::fromBytes(sid.bytes().left(10)).number(), 0u);
    EXPECT_TRUE(VTNetParam().isNull());
}

// Comma, colon and semicolon all separate, and empty pieces are skipped. A count of 0 sets no
// limit, a smaller count cuts the list, and a larger one adds nothing: "a,b,c" gives two items for
// 2 and three for 9.
TEST(VTNetMsg, StringArraySplitting) {
    struct Case {
        const char* text;
        uint32_t count;
        QList<QByteArray> items;
    } cases[] = {
        {"10.0.0.1,10.0.0.2", 2, {"10.0.0.1", "10.0.0.2"}},
        {"10.0.0.1", 0, {"10.0.0.1"}},
        {"a:b;c", 3, {"a", "b", "c"}},
        {",,a;;:b,", 0, {"a", "b"}},
        {"a,b,c", 9, {"a", "b", "c"}},
        {"a,b,c", 2, {"a", "b"}},
        {"", 0, {}},
        {";;;", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VTNetSplitStringArray(c.text, c.count), c.items);
    }
}
