/*
 * Implements text and binary streams over a QIODevice that is either a file or an in-memory
 * buffer. The factories pick the device, and a file that cannot be opened gives a nil stream,
 * whose later use throws NilObjectException from device(). Text input splits bytes into lines
 * before decoding; text output encodes first and then writes. An output stream from Create writes
 * through an AtomicFile and takes effect at Close, which the destructor and move assignment also
 * call; a failed write is remembered and reported there.
 */
#include "Streams.h"

#include "CommitQueue.h"
#include "RuntimeExceptions.h"
#include "WriteProtection.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace rb {

namespace {

// A file whose replacement is still being committed is opened once it is in place.
std::unique_ptr<QIODevice> openFile(const QString& posixPath, QIODevice::OpenMode mode) {
  if (!posixPath.isEmpty()) CommitQueue::Settle(posixPath);
  auto file = std::make_unique<QFile>(posixPath);
  // ReadWrite contains the WriteOnly bit, so the protection test covers both modes and is skipped
  // for plain reading. It precedes open, which could already create or truncate the file.
  if (posixPath.isEmpty() || ((mode & QIODevice::WriteOnly) && WriteProtection::Covers(posixPath)) || !file->open(mode))
    return nullptr;
  return file;
}

std::unique_ptr<QIODevice> openBuffer(const QByteArray& bytes, QIODevice::OpenMode mode) {
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(bytes);
  buffer->open(mode);
  return buffer;
}

[[noreturn]] void nilStream() { throw NilObjectException(QStringLiteral("The stream is nil.")); }

QByteArray memoryContents(QIODevice& device) {
  // A file device gives an empty array here. A QBuffer keeps its data after being closed, so
  // memory contents can be read after Close too.
  auto* buffer = qobject_cast<QBuffer*>(&device);
  return buffer ? buffer->data() : QByteArray();
}

}  // namespace

// ---- DeviceStream

QIODevice& DeviceStream::device() const {
  if (!mDevice) nilStream();
  return *mDevice;
}

void DeviceStream::Close() { device().close(); }

// ---- TextInputStream

TextInputStream TextInputStream::Open(const QString& posixPath) {
  return TextInputStream(openFile(posixPath, QIODevice::ReadOnly));
}

TextInputStream TextInputStream::FromBytes(const QByteArray& bytes) {
  return TextInputStream(openBuffer(bytes, QIODevice::ReadOnly));
}

QByteArray TextInputStream::ReadLineBytes() {
  QIODevice& in = device();
  QByteArray line;
  char c;
  while (in.getChar(&c)) {
    if (c == '\n') break;
    // LF, CR and CR LF each end one line: "a\r\nb\rc" reads as "a", "b", "c". The byte after a CR
    // is peeked at and taken only when it is LF, since otherwise it belongs to the next line.
    if (c == '\r') {
      char next;
      if (in.peek(&next, 1) == 1 && next == '\n') in.getChar(&next);
      break;
    }
    line += c;
  }
  // An empty result can be a blank line or the end of the stream; IsEOF tells them apart when
  // asked before reading.
  return line;
}

QByteArray TextInputStream::ReadAllBytes() { return device().readAll(); }

QString TextInputStream::ReadLine() { return DefineEncoding(ReadLineBytes(), mEncoding); }

QString TextInputStream::ReadAll() { return DefineEncoding(ReadAllBytes(), mEncoding); }

bool TextInputStream::IsEOF() const { return device().atEnd(); }

// ---- TextOutputStream

TextOutputStream TextOutputStream::Create(const QString& posixPath,
                                          std::optional<QFileDevice::Permissions> permissions) {
  TextOutputStream out;
  if (posixPath.isEmpty()) return out;
  auto file = std::make_unique<AtomicFile>(posixPath);
  if (file->Open(permissions)) out.mFile = std::move(file);
  return out;
}

TextOutputStream TextOutputStream::Append(const QString& posixPath) {
  TextOutputStream out;
  out.mDevice = openFile(posixPath, QIODevice::WriteOnly | QIODevice::Append);
  return out;
}

TextOutputStream TextOutputStream::Memory() {
  TextOutputStream out;
  out.mDevice = openBuffer({}, QIODevice::WriteOnly);
  return out;
}

TextOutputStream::TextOutputStream(TextOutputStream&&) noexcept = default;

TextOutputStream& TextOutputStream::operator=(TextOutputStream&& other) noexcept {
  // Without this test a self-assignment would close the stream it is meant to keep.
  if (this == &other) return *this;
  // The stream given up is closed as when it goes out of scope, so what it holds is kept.
  if (!IsNil()) Close();
  mFile = std::move(other.mFile);
  mDevice = std::move(other.mDevice);
  mEncoding = other.mEncoding;
  mDelimiter = std::move(other.mDelimiter);
  // The failure and closed flags travel with the device, so Close on the new owner reports earlier
  // failed writes.
  mFailed = other.mFailed;
  mClosed = other.mClosed;
  return *this;
}

TextOutputStream::~TextOutputStream() {
  if (!IsNil()) Close();
}

QIODevice& TextOutputStream::device() const {
  if (mFile) return mFile->Device();
  if (!mDevice) nilStream();
  return *mDevice;
}

void TextOutputStream::WriteBytes(const QByteArray& bytes) {
  QIODevice& out = device();
  // Writing after Close is ignored and leaves the recorded outcome alone.
  if (mClosed) return;
  if (mFile) {
    if (!mFile->Write(bytes)) mFailed = true;
  } else if (out.write(bytes) != bytes.size()) {
    // A short write counts as a failure, and the flag is not reset by later successful writes.
    mFailed = true;
  }
}

void TextOutputStream::Write(const QString& text) { WriteBytes(ConvertEncoding(text, mEncoding)); }

void TextOutputStream::WriteLine(const QString& text) { Write(text + mDelimiter); }

QByteArray TextOutputStream::MemoryContents() const { return memoryContents(device()); }

bool TextOutputStream::Close() {
  QIODevice& out = device();
  // A repeated Close returns the first outcome and does not commit again, so an explicit Close
  // followed by the destructor is harmless.
  if (mClosed) return !mFailed;
  mClosed = true;
  if (mFile) {
    // After a failed write the commit is skipped, so incomplete content is not put in place.
    if (mFailed || !mFile->Commit()) mFailed = true;
    return !mFailed;
  }
  // QFile buffers writes, so a full disk may show only at the flush; close() returns nothing,
  // hence the separate check before it.
  if (auto* file = qobject_cast<QFile*>(&out); file && !file->flush()) mFailed = true;
  out.close();
  return !mFailed;
}

// ---- BinaryStream

BinaryStream BinaryStream::Open(const QString& posixPath, bool readWrite) {
  // Opening a missing file in ReadWrite mode would create it, so existence is tested first and a
  // nil stream returned.
  if (readWrite && !QFile::exists(posixPath)) return {};
  return BinaryStream(openFile(posixPath, readWrite ? QIODevice::ReadWrite : QIODevice::ReadOnly));
}

BinaryStream BinaryStream::Create(const QString& posixPath) {
  return BinaryStream(openFile(posixPath, QIODevice::ReadWrite | QIODevice::Truncate));
}

BinaryStream BinaryStream::FromBytes(const QByteArray& bytes) {
  return BinaryStream(openBuffer(bytes, QIODevice::ReadWrite));
}

qint64 BinaryStream::Position() const { return device().pos(); }

void BinaryStream::SetPosition(qint64 position) {
  QIODevice& d = device();
  // Out-of-range positions are clamped: in a 10-byte stream -5 becomes 0 and 50 becomes 10, the
  // end.
  d.seek(qBound<qint64>(0, position, d.size()));
}

qint64 BinaryStream::Length() const { return device().size(); }

bool BinaryStream::IsEOF() const { return device().atEnd(); }

QByteArray BinaryStream::Read(qint64 count) {
  QIODevice& d = device();
  // Bounded by what is left: the device would set aside the whole count first, and a
  // count read from a file may be anything.
  count = qMin(count, d.bytesAvailable());
  return count <= 0 ? QByteArray() : d.read(count);
}

QByteArray BinaryStream::ReadAll() { return device().readAll(); }

quint8 BinaryStream::ReadUInt8() {
  QByteArray b = Read(1);
  return b.size() == 1 ? quint8(b[0]) : 0;
}

qint32 BinaryStream::ReadInt32() {
  QByteArray b = Read(4);
  // With fewer than 4 bytes left the result is 0, but those bytes are consumed. IsEOF or Length
  // has to be consulted to tell this from a stored zero.
  if (b.size() != 4) return 0;
  // The bytes 00 00 01 00 read as 256 in big-endian order and as 65536 in little-endian order.
  return mLittleEndian ? qFromLittleEndian<qint32>(b.constData()) : qFromBigEndian<qint32>(b.constData());
}

bool BinaryStream::Write(const QByteArray& bytes) {
  QIODevice& d = device();
  // A stream opened for reading gives false here without attempting the write; a partial write
  // also counts as failure.
  return d.isWritable() && d.write(bytes) == bytes.size();
}

bool BinaryStream::WriteUInt8(quint8 value) { return Write(QByteArray(1, char(value))); }

bool BinaryStream::WriteInt32(qint32 value) {
  QByteArray b(4, '\0');
  if (mLittleEndian)
    qToLittleEndian(value, b.data());
  else
    qToBigEndian(value, b.data());
  return Write(b);
}

QByteArray BinaryStream::MemoryContents() const { return memoryContents(device()); }

}  // namespace rb
