/*
 * Reads a compiled gettext catalogue once, at construction, into a map from original text to
 * translation; lookups then use only the map. A file that cannot be opened, is too short or lacks
 * the magic number leaves the map empty, and every text comes back untranslated.
 */
#include "MoCatalog.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 kMagic = 0x950412de;

}  // namespace

MoCatalog::MoCatalog(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray data = file.readAll();
    // The header words used below end at byte 20, the last one starting at 16.
    if (data.size() < 20) return;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // The magic number also tells the byte order in which all other words are read.
    const bool little = qFromLittleEndian<quint32>(bytes) == kMagic;
    if (!little && qFromBigEndian<quint32>(bytes) != kMagic) return;
    const auto word = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > data.size()) return 0;
        return little ? qFromLittleEndian<quint32>(bytes + at) : qFromBigEndian<quint32>(bytes + at);
    };
    // A string is (length, offset) in a table; anything outside the file reads as empty.
    const auto text = [&](quint32 table, quint32 index) -> QByteArray {
        // Each table entry takes 8 bytes: in a table at 28, entry 2 has its length at 44 and its
        // offset at 48.
        const quint32 length = word(qsizetype(table) + 8 * qsizetype(index));
        const quint32 offset = word(qsizetype(table) + 8 * qsizetype(index) + 4);
        if (qsizetype(offset) + qsizetype(length) > data.size()) return {};
        return data.mid(offset, length);
    };
    const quint32 count = word(8);
    const quint32 originals = word(12);
    const quint32 translations = word(16);
    for (quint32 i = 0; i < count; ++i) {
        QByteArray key = text(originals, i);
        // A message with a context is stored as context, EOT, message.
        if (const qsizetype eot = key.indexOf('\x04'); eot >= 0) key = key.mid(eot + 1);
        // Plural forms follow the first one after a NUL.
        QByteArray value = text(translations, i);
        if (const qsizetype nul = value.indexOf('\0'); nul >= 0) value.truncate(nul);
        // With contexts cut off, two entries can share a key; the first one stays.
        if (!key.isEmpty() && !value.isEmpty() && !translations_.contains(QString::fromUtf8(key)))
            translations_.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
}

QString MoCatalog::translate(const QString& english) const { return translations_.value(english, english); }
