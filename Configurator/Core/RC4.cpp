/*
 * Keeps a permutation of the 256 byte values that init shuffles with the key and blockcrypt goes
 * on shuffling while it XORs the text with bytes drawn from it. x, y and state carry over between
 * calls, so both sides must process the same bytes in the same order after the same init.
 */
#include "RC4.h"

#include <utility>

RC4::RC4() { init(QByteArray()); }

RC4::RC4(const QByteArray& key) { init(key); }

void RC4::init(const QByteArray& key) {
    bitbucket.fill(0);
    for (int n = 0; n < 256; ++n) state[n] = static_cast<uint8_t>(n);
    x = 0;
    y = 0;
    // An empty key adds nothing to the schedule (instead of a division by zero).
    const int length = key.size();
    int j = 0;
    int k = 0;
    for (int i = 0; i < 256; ++i) {
        const int keyByte = length > 0 ? static_cast<uint8_t>(key[k]) : 0;
        j = (j + state[i] + keyByte) % 256;
        std::swap(state[i], state[j]);
        if (length > 0) k = (k + 1) % length;
    }
}

QByteArray RC4::blockcrypt(const QByteArray& text) {
    // Text beyond 255 bytes is dropped here, since bitbucket holds one length byte and 255 data
    // bytes.
    const int n = static_cast<int>(text.size() > 255 ? 255 : text.size());
    bitbucket[0] = static_cast<uint8_t>(n);
    for (int p = 0; p < n; ++p) bitbucket[p + 1] = static_cast<uint8_t>(text[p]);
    for (int p = 0; p < n; ++p) {
        x = (x + 1) % 256;
        y = (y + state[x]) % 256;
        std::swap(state[x], state[y]);
        bitbucket[p + 1] ^= state[(state[x] + state[y]) % 256];
    }
    return QByteArray(reinterpret_cast<const char*>(bitbucket.data() + 1), n);
}

QByteArray RC4::crypt(const QByteArray& text) {
    if (text.size() < 256) return blockcrypt(text);
    QByteArray result;
    result.reserve(text.size());
    // 600 bytes go through as blocks of 255, 255 and 90.
    for (qsizetype offset = 0; offset < text.size(); offset += 255) result += blockcrypt(text.mid(offset, 255));
    return result;
}
