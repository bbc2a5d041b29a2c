/*
 * Moves strings in and out of the row's fixed byte array. Readers stop at the first zero byte or
 * unit and also at the field's end, as bytes loaded by fromBytes may lack a terminator. Setters
 * clear the whole field first, so no tail of a longer earlier value survives.
 */
#include "VTNetIfSessionData.h"

#include <QList>

#include <cstring>

VTNetIfSessionData VTNetIfSessionData::fromBytes(const QByteArray& bytes) {
    VTNetIfSessionData row;
    std::memcpy(row.bytes_.data(), bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), Size)));
    return row;
}

QByteArray VTNetIfSessionData::toBytes() const { return QByteArray(bytes_.data(), Size); }

QByteArray VTNetIfSessionData::text(int offset, int length) const {
    const char* p = bytes_.data() + offset;
    return QByteArray(p, qsizetype(qstrnlen(p, uint(length))));
}

void VTNetIfSessionData::setText(int offset, int length, const QByteArray& value) {
    char* p = bytes_.data() + offset;
    std::memset(p, 0, size_t(length));
    // Stops at a NUL inside the value too; a 10-byte field keeps at most 9 bytes.
    const qsizetype n = std::min<qsizetype>(qstrnlen(value.constData(), uint(value.size())), length - 1);
    std::memcpy(p, value.constData(), size_t(n));
}

QString VTNetIfSessionData::wide(int offset) const {
    QList<uint> chars;
    for (int i = 0; i < WideChars; ++i) {
        const uint32_t c = get<uint32_t>(offset + 4 * i);
        if (c == 0) break;
        chars.append(c);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
}

void VTNetIfSessionData::setWide(int offset, const QString& value) {
    std::memset(bytes_.data() + offset, 0, size_t(4 * WideChars));
    // Converting to whole code points first means that the cut at 49 can't part a surrogate pair.
    const QList<uint> chars = value.toUcs4();
    const int n = std::min<int>(int(chars.size()), WideChars - 1);
    for (int i = 0; i < n; ++i) put<uint32_t>(offset + 4 * i, chars[i]);
}

QByteArray VTNetIfSessionData::wideBytes(int offset) const {
    int n = 0;
    while (n < WideChars && get<uint32_t>(offset + 4 * n) != 0) ++n;
    return QByteArray(bytes_.data() + offset, 4 * n);
}

void VTNetIfSessionData::setWideBytes(int offset, const QByteArray& bytes) {
    std::memset(bytes_.data() + offset, 0, size_t(4 * WideChars));
    // Whole units only: 10 bytes give 2 characters, and the odd 2 bytes are dropped.
    const qsizetype n = std::min<qsizetype>(bytes.size() / 4, WideChars - 1);
    std::memcpy(bytes_.data() + offset, bytes.constData(), size_t(4 * n));
}
