/*
 * Reads and writes bytes, 16-bit and 32-bit integers and raw byte runs at offsets within one
 * QByteArray. Each accessor passes its range to check before touching the array, so a refused
 * write changes nothing. The integer accessors share the number and setNumber templates, which
 * pick the byte order at the time of the call; switching the order reinterprets bytes already
 * stored, it does not rearrange them.
 */
#include "MemoryBlock.h"

#include "RuntimeExceptions.h"

#include <QtEndian>

namespace rb {

MemoryBlock::MemoryBlock(int size) : mBytes(qMax(size, 0), '\0') {}

MemoryBlock::MemoryBlock(const QByteArray& bytes) : mBytes(bytes) {}

int MemoryBlock::Size() const { return int(mBytes.size()); }

void MemoryBlock::SetSize(int size) { mBytes.resize(qMax(size, 0), '\0'); }

void MemoryBlock::check(int offset, int length) const {
  // The sum is taken in 64 bits, so a large offset plus length cannot wrap negative and pass. In
  // an 8-byte block offset 6 with length 2 passes and 7 with 2 throws; length 0 at offset 8 is
  // accepted.
  if (offset < 0 || length < 0 || qint64(offset) + length > mBytes.size())
    throw OutOfBoundsException(QStringLiteral("Offset %1 (length %2) lies outside the block of %3 bytes.")
                                   .arg(offset)
                                   .arg(length)
                                   .arg(mBytes.size()));
}

quint8 MemoryBlock::Byte(int offset) const {
  check(offset, 1);
  return quint8(mBytes[offset]);
}

void MemoryBlock::SetByte(int offset, quint8 value) {
  check(offset, 1);
  mBytes[offset] = char(value);
}

template <class T>
T MemoryBlock::number(int offset) const {
  check(offset, int(sizeof(T)));
  const char* p = mBytes.constData() + offset;
  return mLittleEndian ? qFromLittleEndian<T>(p) : qFromBigEndian<T>(p);
}

template <class T>
void MemoryBlock::setNumber(int offset, T value) {
  check(offset, int(sizeof(T)));
  char* p = mBytes.data() + offset;
  mLittleEndian ? qToLittleEndian(value, p) : qToBigEndian(value, p);
}

quint16 MemoryBlock::UInt16Value(int offset) const { return number<quint16>(offset); }

void MemoryBlock::SetUInt16Value(int offset, quint16 value) { setNumber(offset, value); }

qint32 MemoryBlock::Int32Value(int offset) const { return number<qint32>(offset); }

void MemoryBlock::SetInt32Value(int offset, qint32 value) { setNumber(offset, value); }

QByteArray MemoryBlock::StringValue(int offset, int length) const {
  check(offset, length);
  return mBytes.mid(offset, length);
}

void MemoryBlock::SetStringValue(int offset, const QByteArray& bytes) {
  check(offset, int(bytes.size()));
  // Exactly as many bytes are removed as inserted, so the block keeps its size.
  mBytes.replace(offset, bytes.size(), bytes);
}

}  // namespace rb
