#include "MemoryBlock.h"

#include "RuntimeExceptions.h"

#include <QtEndian>

namespace rb {

MemoryBlock::MemoryBlock(int size) : bytes_(qMax(size, 0), '\0') {}

MemoryBlock::MemoryBlock(const QByteArray& bytes) : bytes_(bytes) {}

int MemoryBlock::Size() const { return int(bytes_.size()); }

void MemoryBlock::SetSize(int size) { bytes_.resize(qMax(size, 0), '\0'); }

void MemoryBlock::check(int offset, int length) const
{
    if (offset < 0 || length < 0 || qint64(offset) + length > bytes_.size())
        throw OutOfBoundsException(QStringLiteral("Offset %1 (length %2) lies outside the block of %3 bytes.")
                                       .arg(offset)
                                       .arg(length)
                                       .arg(bytes_.size()));
}

quint8 MemoryBlock::Byte(int offset) const
{
    check(offset, 1);
    return quint8(bytes_[offset]);
}

void MemoryBlock::SetByte(int offset, quint8 value)
{
    check(offset, 1);
    bytes_[offset] = char(value);
}

template <class T>
T MemoryBlock::number(int offset) const
{
    check(offset, int(sizeof(T)));
    const char* p = bytes_.constData() + offset;
    return littleEndian_ ? qFromLittleEndian<T>(p) : qFromBigEndian<T>(p);
}

template <class T>
void MemoryBlock::setNumber(int offset, T value)
{
    check(offset, int(sizeof(T)));
    char* p = bytes_.data() + offset;
    littleEndian_ ? qToLittleEndian(value, p) : qToBigEndian(value, p);
}

quint16 MemoryBlock::UInt16Value(int offset) const { return number<quint16>(offset); }

void MemoryBlock::SetUInt16Value(int offset, quint16 value) { setNumber(offset, value); }

qint32 MemoryBlock::Int32Value(int offset) const { return number<qint32>(offset); }

void MemoryBlock::SetInt32Value(int offset, qint32 value) { setNumber(offset, value); }

QByteArray MemoryBlock::StringValue(int offset, int length) const
{
    check(offset, length);
    return bytes_.mid(offset, length);
}

void MemoryBlock::SetStringValue(int offset, const QByteArray& bytes)
{
    check(offset, int(bytes.size()));
    bytes_.replace(offset, bytes.size(), bytes);
}

}  // namespace rb
