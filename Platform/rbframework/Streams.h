#pragma once
// Text and binary streams of the configurator's framework, over files or memory.
// A stream that could not be opened is nil: reading, writing or closing it raises
// NilObjectException, as the framework does for a nil stream.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include "AtomicFile.h"
#include "Encodings.h"

namespace rb {

// The device under a reading or read-write stream, and the nil check of every operation.
class DeviceStream {
 public:
  bool IsNil() const { return !mDevice; }
  explicit operator bool() const { return !IsNil(); }
  void Close();

 protected:
  DeviceStream() = default;
  explicit DeviceStream(std::unique_ptr<QIODevice> device) : mDevice(std::move(device)) {}
  QIODevice& device() const;

 private:
  std::unique_ptr<QIODevice> mDevice;
};

class TextInputStream : public DeviceStream {
 public:
  TextInputStream() = default;  // nil
  static TextInputStream Open(const QString& posixPath);
  static TextInputStream FromBytes(const QByteArray& bytes);

  TextEncoding Encoding() const { return mEncoding; }
  void SetEncoding(TextEncoding encoding) { mEncoding = encoding; }

  // The next line without its end; a line ends at CR, LF or CR LF.
  QString ReadLine();
  QString ReadAll();
  QByteArray ReadLineBytes();
  QByteArray ReadAllBytes();
  // The framework's EOF (the C library claims that name for a macro).
  bool IsEOF() const;

 private:
  using DeviceStream::DeviceStream;
  TextEncoding mEncoding = TextEncoding::UTF8;
};

class TextOutputStream {
 public:
  TextOutputStream() = default;  // nil
  // Writes into a temporary file that replaces the file at Close, so a failed write
  // leaves the old content as it was.
  static TextOutputStream Create(const QString& posixPath, std::optional<QFileDevice::Permissions> permissions = {});
  static TextOutputStream Append(const QString& posixPath);
  static TextOutputStream Memory();
  TextOutputStream(TextOutputStream&&) noexcept;
  TextOutputStream& operator=(TextOutputStream&&) noexcept;
  ~TextOutputStream();

  bool IsNil() const { return !mFile && !mDevice; }
  explicit operator bool() const { return !IsNil(); }

  TextEncoding Encoding() const { return mEncoding; }
  void SetEncoding(TextEncoding encoding) { mEncoding = encoding; }
  // The line end WriteLine puts after every line; "\n" unless set.
  QString Delimiter() const { return mDelimiter; }
  void SetDelimiter(const QString& delimiter) { mDelimiter = delimiter; }

  void Write(const QString& text);
  void WriteLine(const QString& text);
  void WriteBytes(const QByteArray& bytes);
  // What a memory stream holds so far ("" for a file stream).
  QByteArray MemoryContents() const;
  // Ends the stream (later writes are ignored); false when any write failed or the
  // file could not be replaced.
  bool Close();

 private:
  QIODevice& device() const;
  std::unique_ptr<AtomicFile> mFile;
  std::unique_ptr<QIODevice> mDevice;
  TextEncoding mEncoding = TextEncoding::UTF8;
  QString mDelimiter = QStringLiteral("\n");
  bool mFailed = false;
  bool mClosed = false;
};

class BinaryStream : public DeviceStream {
 public:
  BinaryStream() = default;  // nil
  static BinaryStream Open(const QString& posixPath, bool readWrite = false);
  static BinaryStream Create(const QString& posixPath);
  static BinaryStream FromBytes(const QByteArray& bytes);

  // Byte order of the numbers read and written; big-endian unless set.
  bool LittleEndian() const { return mLittleEndian; }
  void SetLittleEndian(bool littleEndian) { mLittleEndian = littleEndian; }
  qint64 Position() const;
  void SetPosition(qint64 position);
  qint64 Length() const;
  bool IsEOF() const;

  // Reads stop at the end: a short read gives what there is, a number past the end 0.
  QByteArray Read(qint64 count);
  QByteArray ReadAll();
  quint8 ReadUInt8();
  qint32 ReadInt32();
  bool Write(const QByteArray& bytes);
  bool WriteUInt8(quint8 value);
  bool WriteInt32(qint32 value);
  // The whole content of a memory stream ("" for a file stream).
  QByteArray MemoryContents() const;

 private:
  using DeviceStream::DeviceStream;
  bool mLittleEndian = false;
};

}  // namespace rb
