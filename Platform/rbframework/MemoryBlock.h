#pragma once
// A block of bytes with typed access at byte offsets; access outside it raises
// OutOfBoundsException.
#include <QByteArray>
#include <QtGlobal>

namespace rb {

class MemoryBlock {
 public:
  explicit MemoryBlock(int size = 0);
  explicit MemoryBlock(const QByteArray& bytes);

  int Size() const;
  // Grows with zero bytes or cuts at the end.
  void SetSize(int size);
  // Byte order of the numbers; big-endian unless set.
  bool LittleEndian() const { return mLittleEndian; }
  void SetLittleEndian(bool littleEndian) { mLittleEndian = littleEndian; }

  quint8 Byte(int offset) const;
  void SetByte(int offset, quint8 value);
  quint16 UInt16Value(int offset) const;
  void SetUInt16Value(int offset, quint16 value);
  qint32 Int32Value(int offset) const;
  void SetInt32Value(int offset, qint32 value);
  QByteArray StringValue(int offset, int length) const;
  void SetStringValue(int offset, const QByteArray& bytes);
  const QByteArray& Data() const { return mBytes; }

 private:
  void check(int offset, int length) const;
  template <class T>
  T number(int offset) const;
  template <class T>
  void setNumber(int offset, T value);
  QByteArray mBytes;
  bool mLittleEndian = false;
};

}  // namespace rb
