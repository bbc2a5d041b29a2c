/*
 * Holds a settings file as an ordered list of name=value items. read fills the list, getValue and
 * changeItem work on it in memory, and changes reach the file only when write is called. Lines
 * without "=" are kept as raw text, so they return to the file in their old place. With bcrypt
 * set, the whole file content passes through RC4 with strKey in both directions, so the key must
 * be the same for reading and writing.
 */
#include "Preferences.h"

#include "AtomicFile.h"
#include "GlobalsAndUtils.h"
#include "ModulUtils.h"
#include "RC4.h"
#include "Streams.h"
#include "Text.h"

PreferenceItem::PreferenceItem(const QString& line) {
    const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
    // The first "=" splits the line, so "A=b=c" gives the name "A" and the value "b=c". A line
    // without one keeps an empty name.
    if (eq < 0) {
        mRawLine = line;
        return;
    }
    Variablename = line.left(eq);
    Value = line.mid(eq + 1);
}

PreferenceItem::PreferenceItem(const QString& name, const QString& value, bool crypted)
    : Variablename(name), Value(value), bCrypted(crypted) {}

QString PreferenceItem::toString() const {
    if (mRawLine) return *mRawLine;
    return Variablename + QStringLiteral("=") + Value;
}

Preferences::Preferences()
    : Filename(QStringLiteral("Tessaline.ini")), preferencespath(GlobalsAndUtils::Ordner_Specific) {}

Preferences::Preferences(const QString& name, const QString& path) : Filename(name), preferencespath(path) {}

// The parts are joined without a separator, so preferencespath must end with its own.
QString Preferences::path() const { return preferencespath + Filename; }

void Preferences::read() {
    const rb::FolderItem file = ModulUtils::vtGetFolderItem(path());
    if (file.IsNil() || !file.Exists() || file.Directory()) return;
    rb::TextInputStream stream;
    if (bcrypt) {
        rb::BinaryStream raw = file.OpenAsBinaryFile();
        if (raw.IsNil()) return;
        const QByteArray plain = ReadCryptFile(strKey, raw.ReadAll());
        raw.Close();
        stream = rb::TextInputStream::FromBytes(plain);
    } else {
        stream = file.OpenAsTextFile();
        if (stream.IsNil()) return;
    }
    // Cleared only after the file has been opened, so the earlier returns leave the existing items
    // in place.
    data.clear();
    // The body runs before the first end-of-file test, so even an empty file yields one item.
    do {
        data.append(std::make_shared<PreferenceItem>(ModulUtils::readlineStreamSecure(stream)));
    } while (!stream.IsEOF());
    stream.Close();
    if (bcrypt) DeleteBuffer();
}

bool Preferences::readIn() {
    const rb::FolderItem file = ModulUtils::vtGetFolderItem(path());
    if (file.IsNil() || !file.Exists()) return false;
    read();
    // True says that an item exists at the path; for a directory, read() returns without touching
    // the data.
    return true;
}

void Preferences::write() {
    const rb::FolderItem folder = ModulUtils::vtGetFolderItem(preferencespath);
    if (folder.IsNil()) return;
    if (!folder.Exists() && !folder.CreateAsFolder()) return;
    const rb::FolderItem file = folder.Child(Filename);
    if (file.IsNil()) return;
    if (bcrypt) {
        // The text is collected in memory first because the cipher takes it as one block, and the
        // plain form is not written to the file.
        rb::TextOutputStream buffer = rb::TextOutputStream::Memory();
        buffer.SetEncoding(rb::TextEncoding::MacRoman);
        for (const auto& item : data) buffer.WriteLine(item->toString());
        const QByteArray plain = buffer.MemoryContents();
        buffer.Close();
        rb::AtomicFile::WriteWhole(file.POSIXPath(), writeCryptFile(plain), filePermissions);
        DeleteBuffer();
        return;
    }
    rb::TextOutputStream out = file.CreateTextFile(filePermissions);
    if (out.IsNil()) return;
    out.SetEncoding(rb::TextEncoding::MacRoman);
    for (const auto& item : data) out.WriteLine(item->toString());
    out.Close();
}

void Preferences::add(const QString& name, const QString& value, bool crypted) {
    data.append(std::make_shared<PreferenceItem>(name, value, crypted));
}

std::shared_ptr<PreferenceItem> Preferences::getItem(const QString& name) const {
    // The first match wins and letter case is ignored. Raw lines have an empty Variablename, so
    // callers should not search for an empty name.
    for (const auto& item : data)
        if (rb::SameText(item->Variablename, name)) return item;
    return nullptr;
}

QString Preferences::getValue(const QString& name) const {
    const auto item = getItem(name);
    // A missing item and an item with an empty value look the same to the caller; getItem tells
    // them apart.
    return item ? item->Value : QString();
}

void Preferences::changeItem(const QString& name, const QString& value) {
    // An existing item keeps its place in the file and its bCrypted mark; a new one goes to the
    // end.
    if (const auto item = getItem(name))
        item->Value = value;
    else
        add(name, value, false);
}

QByteArray Preferences::ReadCryptFile(const QByteArray& key, const QByteArray& enciphered) const {
    // Each call makes a new cipher so that the keystream starts from the beginning. RC4 combines
    // data and keystream by XOR, so the same crypt call both enciphers and deciphers.
    RC4 cipher(key);
    return cipher.crypt(enciphered);
}

QByteArray Preferences::writeCryptFile(const QByteArray& plain) const {
    RC4 cipher(strKey);
    return cipher.crypt(plain);
}

void Preferences::DeleteBuffer() const {
    // The scratch file is looked for in Ordner_Specific, even when this object's preferencespath
    // is a different folder.
    const rb::FolderItem scratch =
        ModulUtils::vtGetFolderItem(GlobalsAndUtils::Ordner_Specific + QStringLiteral("memdisk"));
    if (!scratch.IsNil() && scratch.Exists()) scratch.Delete();
}
