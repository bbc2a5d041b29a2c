/*
 * Encodes through Qt and then cuts the text into lines; decodes with a loop of its own that passes
 * over foreign characters, so wrapped text decodes unchanged.
 */
#include "Base64MBS.h"

#include <cstdint>

namespace mbs {

QByteArray Base64MBS::EncodeBase64(const QByteArray& data, int lineLength, const QByteArray& lineEnd) {
    const QByteArray encoded = data.toBase64();
    if (lineLength <= 0 || encoded.size() <= lineLength) return encoded;
    QByteArray out;
    for (qsizetype at = 0; at < encoded.size(); at += lineLength) {
        if (at > 0) out += lineEnd;
        out += encoded.mid(at, lineLength);
    }
    return out;
}

QByteArray Base64MBS::DecodeBase64(const QByteArray& text) {
    QByteArray out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            continue;
        // Each character adds six bits, and a byte leaves as soon as eight are there. "Zg" gives
        // 25 and 32, so bits is 1632 and count 12; shifted right by 4 that is 102, 'f', and the 4
        // bits left over are dropped. Old bits stay above count, hence the mask.
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.append(char((bits >> count) & 0xFF));
        }
    }
    return out;
}

}  // namespace mbs
