/*
 * Turns headers and parameter records into bytes and back, one field at a time at fixed offsets. A
 * sender builds a record with VTNetParam and puts it behind a header with withPayload; a receiver
 * decodes the 20 header bytes, then lets VTNetWalkParams cut the payload into records by id.
 * Lengths found in a payload are checked against the bytes really there before data is copied.
 */
#include "VTNetMsg.h"

#include "StandardFolders.h"

#include <QList>

#include <pwd.h>
#include <unistd.h>
#include <cstring>
#include <vector>

namespace {

// Uses memcpy because a field in a payload may sit at any address, and a direct 32-bit read needs
// alignment.
uint32_t get32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t get16(const char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void put32(char* p, uint32_t v) { std::memcpy(p, &v, 4); }
void put16(char* p, uint16_t v) { std::memcpy(p, &v, 2); }

bool isSeparator(char c) { return c == ',' || c == ':' || c == ';'; }

}  // namespace

QByteArray VTNetMsg::encode() const {
    QByteArray out(HeaderSize, Qt::Uninitialized);
    encodeInto(out.data());
    return out;
}

void VTNetMsg::encodeInto(char* p) const {
    put16(p + OffCommandProps, commandProps);
    put16(p + OffMessageType, messageType);
    put32(p + OffReturnCode, returnCode);
    put32(p + OffValue1, value1);
    put32(p + OffValue2, value2);
    put32(p + OffPayloadLength, payloadLength);
}

VTNetMsg VTNetMsg::decode(const char* p) {
    VTNetMsg m;
    m.commandProps = get16(p + OffCommandProps);
    m.messageType = get16(p + OffMessageType);
    m.returnCode = get32(p + OffReturnCode);
    m.value1 = get32(p + OffValue1);
    m.value2 = get32(p + OffValue2);
    m.payloadLength = get32(p + OffPayloadLength);
    return m;
}

QByteArray VTNetMsg::withPayload(QByteArrayView payload) const {
    VTNetMsg h = *this;
    h.payloadLength = uint32_t(payload.size());
    QByteArray out(HeaderSize + payload.size(), Qt::Uninitialized);
    h.encodeInto(out.data());
    if (!payload.isEmpty()) std::memcpy(out.data() + HeaderSize, payload.data(), size_t(payload.size()));
    return out;
}

// The zero fill supplies the 4 tail bytes and a record size of 0. VTNetWalkParams stops at such a
// record, so one meant for it needs setRecordSize first.
VTNetParam::VTNetParam(uint32_t id, const QByteArray& data, uint32_t number) : bytes_(Overhead + data.size(), '\0') {
    setId(id);
    setField(OffDataLength, uint32_t(data.size()));
    setNumber(number);
    std::memcpy(bytes_.data() + HeadSize, data.constData(), size_t(data.size()));
}

VTNetParam VTNetParam::fromBytes(const QByteArray& bytes) {
    VTNetParam p;
    p.bytes_ = bytes;
    return p;
}

uint32_t VTNetParam::field(int offset) const {
    if (bytes_.size() < offset + 4) return 0;
    return get32(bytes_.constData() + offset);
}

void VTNetParam::setField(int offset, uint32_t value) {
    // A null or short record grows to 20 bytes, so the write fits for each of the four head
    // fields.
    if (bytes_.size() < offset + 4) bytes_.resize(Overhead, '\0');
    put32(bytes_.data() + offset, value);
}

QByteArray VTNetParam::data() const {
    const qint64 available = qint64(bytes_.size()) - HeadSize;
    if (available <= 0) return {};
    // A 25-byte record has 9 bytes after its head: a length of 5 gives 5 bytes, a length of 100
    // only 9.
    const qint64 n = std::min<qint64>(dataLength(), available);
    return bytes_.mid(HeadSize, qsizetype(n));
}

std::map<uint32_t, VTNetParam> VTNetWalkParams(QByteArrayView payload) {
    std::map<uint32_t, VTNetParam> params;
    const uint64_t end = uint64_t(payload.size());
    uint64_t pos = 0;
    while (pos < end) {
        if (pos + VTNetParam::HeadSize > end) break;
        const char* head = payload.constData() + pos;
        const uint64_t n = get32(head + VTNetParam::OffDataLength);
        const uint64_t size = get32(head + VTNetParam::OffRecordSize);
        // The sums are 64-bit, so a length near 4 GiB can't wrap round. With n = 5 the size must
        // be at least 25; 28 passes too, and the walk then skips all 28. The minimum of 20 also
        // makes pos advance each time. Records before a bad one are kept.
        if (size < VTNetParam::Overhead || size < n + VTNetParam::Overhead || pos + size > end) break;
        const uint32_t id = get32(head + VTNetParam::OffId);
        params.try_emplace(id, VTNetParam::fromBytes(QByteArray(head, qsizetype(size))));
        pos += size;
    }
    return params;
}

QList<QByteArray> VTNetSplitStringArray(const QByteArray& text, uint32_t count) {
    QList<QByteArray> items;
    qsizetype start = -1;
    // Runs one step past the end, so that a last item without a separator is closed as well: in
    // "a,;b" i = 1 closes a, i = 2 finds nothing open and i = 4 closes b.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool boundary = i == text.size() || isSeparator(text[i]) || text[i] == '\0';
        if (!boundary) {
            if (start < 0) start = i;
            continue;
        }
        if (start >= 0) {
            items.append(text.mid(start, i - start));
            start = -1;
            if (count > 0 && uint32_t(items.size()) == count) break;
        }
        if (i < text.size() && text[i] == '\0') break;
    }
    return items;
}

QByteArray VTNetMgrSocketPath() { return QByteArray::fromStdString(fnd::systemPath("/var/run/vtnetmgr")); }

std::optional<std::string> VTNetAccountName(uid_t uid) {
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown uid is no error to getpwuid_r: it returns 0 and leaves found null, hence the
    // second test.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return std::string(found->pw_name);
}
