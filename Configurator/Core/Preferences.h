#pragma once
// Settings files of name=value lines, plain or RC4-enciphered as a whole, and their lines.
#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class PreferenceItem {
  public:
    // An item from a file line: name before the first "=", value after it.
    explicit PreferenceItem(const QString& line);
    PreferenceItem(const QString& name, const QString& value, bool crypted = false);

    // "name=value"; a line that had no "=" (a section header, a blank line) comes back
    // as it was read, so rewriting a file keeps its headers.
    QString toString() const;

    QString Variablename;
    QString Value;
    bool bCrypted = false;

  private:
    std::optional<QString> mRawLine;
};

class Preferences {
  public:
    // "Tessaline.ini" in the Specific folder, plain.
    Preferences();
    // File name and classic folder path (ending in ":"), plain.
    Preferences(const QString& name, const QString& path);
    virtual ~Preferences() = default;

    // Loads the file into a new collection; nothing when the file does not exist.
    void read();
    // False (collection kept) when the path names no place or the file does not exist.
    bool readIn();
    // Replaces the file's content with every item; a file that cannot be written keeps
    // its previous content.
    void write();

    void add(const QString& name, const QString& value, bool crypted);
    // The first item of that name (letter case ignored), the stored item itself.
    std::shared_ptr<PreferenceItem> getItem(const QString& name) const;
    QString getValue(const QString& name) const;
    void changeItem(const QString& name, const QString& value);

    QList<std::shared_ptr<PreferenceItem>> data;
    QString Filename;
    QString preferencespath;
    bool bcrypt = false;
    QByteArray strKey;

  protected:
    // Permissions of a newly written file; files that hold secrets set owner-only.
    std::optional<QFileDevice::Permissions> filePermissions;

    // The plain text of an enciphered file, and the reverse: one RC4 message per file.
    QByteArray ReadCryptFile(const QByteArray& key, const QByteArray& enciphered) const;
    QByteArray writeCryptFile(const QByteArray& plain) const;
    // The plain text never touches the disk; a scratch file "memdisk" left in the
    // Specific folder by an older run is removed.
    void DeleteBuffer() const;

  private:
    QString path() const;
};
