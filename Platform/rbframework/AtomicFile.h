#pragma once
// Replaces a file as a whole: writes go to a temporary file in the same folder that is
// flushed to disk and renamed over the old file only when everything was written; the flush
// and the rename are the commit queue's, so the caller does not wait for the disk.
#include "AtomicReplacement.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <memory>
#include <optional>

namespace rb {

class AtomicFile {
 public:
  explicit AtomicFile(const QString& posixPath);
  ~AtomicFile();  // discards what was not committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The file gets permissions before its first byte is written: the ones given, else
  // those of the file it replaces, else the usual ones of a new file.
  bool Open(std::optional<QFileDevice::Permissions> permissions = {});
  bool Write(const QByteArray& bytes);
  QIODevice& Device();
  // Hands the written file to the commit queue; false (a write failed) leaves the old file
  // untouched and removes the temporary file.
  bool Commit();
  void Discard();
  QString ErrorString() const;

  // Open, Write, Commit in one.
  static bool WriteWhole(const QString& posixPath, const QByteArray& bytes,
                         std::optional<QFileDevice::Permissions> permissions = {});

 private:
  bool fail(int error);

  QString mPath;
  std::unique_ptr<posixfile::AtomicReplacement> mReplacement;  // until handed over
  QFile mDevice;  // over the temporary file's descriptor, for stream writers
  bool mFailed = false;
  QString mError;
};

}  // namespace rb
