#include "Crypt.h"

#include "Base64MBS.h"

using mbs::Base64MBS;

Crypt::Crypt(const QByteArray& key) {
    if (!key.isEmpty()) cryptObj.SetKey(key);
}

QString Crypt::encrypt(const QString& text) const { return cryptString(0, text); }

QString Crypt::decrypt(const QString& text) const { return cryptString(1, text); }

QString Crypt::cryptString(int direction, const QString& text) const {
    if (dontCryptNow) return text;
    const QByteArray inner =
        direction == 0 ? Base64MBS::EncodeBase64(text.toUtf8(), 0, {}) : Base64MBS::DecodeBase64(text.toLatin1());
    QByteArray output;
    for (qsizetype at = 0; at < inner.size(); at += 16) {
        // Each block on its own; a short last block is filled up with zero bytes.
        QByteArray block = inner.mid(at, 16);
        block.append(16 - block.size(), '\0');
        if (direction == 0)
            cryptObj.Encrypt(block);
        else
            cryptObj.Decrypt(block);
        output += block;
    }
    // Deciphered bytes that are not valid UTF-8 become replacement characters.
    return direction == 0 ? QString::fromLatin1(Base64MBS::EncodeBase64(output, 0, {}))
                          : QString::fromUtf8(Base64MBS::DecodeBase64(output));
}
