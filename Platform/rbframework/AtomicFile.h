#pragma once
// Replaces a file as a whole: writes go to a temporary file in the same folder that is
// flushed to disk and renamed over the old file only when everything was written.
#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>
#include <optional>

namespace rb {

class AtomicFile {
public:
    explicit AtomicFile(const QString& posixPath);
    ~AtomicFile();  // discards what was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // A new file gets permissions (when given) before its first byte is written.
    bool Open(std::optional<QFileDevice::Permissions> permissions = {});
    bool Write(const QByteArray& bytes);
    QIODevice& Device();
    // False leaves the old file untouched and removes the temporary file.
    bool Commit();
    void Discard();
    QString ErrorString() const;

    // Open, Write, Commit in one.
    static bool WriteWhole(const QString& posixPath, const QByteArray& bytes,
                           std::optional<QFileDevice::Permissions> permissions = {});

private:
    QSaveFile file_;
    bool failed_ = false;
    QString error_;
};

}  // namespace rb
