/*
 * Checks the RC4 class against published keystream samples, known ciphertexts and referenceRc4, a
 * byte-at-a-time implementation kept here for comparison. Enciphering zero bytes yields the bare
 * keystream, since x ^ 0 is x, and that is how the samples are compared. The remaining tests hold
 * the state rules: successive crypt calls carry on one keystream, init starts it again, and the
 * same operation both enciphers and deciphers.
 */
#include "RC4.h"

#include <gtest/gtest.h>

namespace {

QByteArray fromHex(const char* hex) { return QByteArray::fromHex(hex); }

// A plain RC4 over the whole input, to compare the block splitting against.
QByteArray referenceRc4(const QByteArray& key, const QByteArray& text) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // The key repeats over the 256 steps and its size is the divisor, so callers must pass a
        // key that is not empty.
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 255;
        std::swap(s[i], s[j]);
    }
    QByteArray out = text;
    for (int n = 0, i = 0, j = 0; n < text.size(); ++n) {
        // i is raised before its first use, so the first output byte starts from s[1] and not
        // s[0].
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(out[n] ^ s[(s[i] + s[j]) & 255]);
    }
    return out;
}

struct KeystreamVector {
    const char* key;  // hex
    int offset;
    const char* keystream;  // 16 bytes, hex
};

// Keystream samples of RFC 6229 (40-, 128- and 256-bit keys 0x01 0x02 ...).
const KeystreamVector kRfc6229[] = {
    {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
    {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
    {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
    {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
    {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    {"0102030405060708090a0b0c0d0e0f10", 1520, "b40110c4190b5622a96116b0017ed297"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 0, "eaa6bd25880bf93d3f5d1e4ca2611d91"},
};

TEST(RC4, MatchesRfc6229Keystream) {
    for (const auto& v : kRfc6229) {
        RC4 cipher(fromHex(v.key));
        // The sample at offset 4096 needs 4112 bytes of stream, of which mid(4096) leaves the last
        // 16.
        const QByteArray stream = cipher.crypt(QByteArray(v.offset + 16, '\0'));
        EXPECT_EQ(stream.mid(v.offset).toHex(), QByteArray(v.keystream)) << v.key << " @" << v.offset;
    }
}

TEST(RC4, ClassicTextVectors) {
    EXPECT_EQ(RC4(QByteArray("Key")).crypt("Plaintext").toHex(), QByteArray("bbf316e8d940af0ad3"));
    EXPECT_EQ(RC4(QByteArray("Wiki")).crypt("pedia").toHex(), QByteArray("1021bf0420"));
    EXPECT_EQ(RC4(QByteArray("Secret")).crypt("Attack at dawn").toHex(), QByteArray("4543cb48deea40ac797757fb1333"));
}

TEST(RC4, BlockSplitsAreInvisible) {
    const QByteArray key("maple Quiver");
    // The lengths gather around 255 and its double, 510, where a keystream slip at a block edge
    // would show.
    for (int length : {0, 1, 254, 255, 256, 510, 511, 1000}) {
        QByteArray text(length, '\0');
        for (int i = 0; i < length; ++i) text[i] = static_cast<char>(i * 7);
        EXPECT_EQ(RC4(key).crypt(text), referenceRc4(key, text)) << length;
    }
    // Two calls continue one keystream.
    RC4 running(key);
    const QByteArray a(300, 'a');
    const QByteArray b(20, 'b');
    const QByteArray first = running.crypt(a);
    const QByteArray second = running.crypt(b);
    EXPECT_EQ(first + second, RC4(key).crypt(a + b));
}

TEST(RC4, RoundTripEveryByteAndRestart) {
    QByteArray text;
    for (int i = 0; i < 256; ++i) text.append(static_cast<char>(i));
    const QByteArray key("lurk sopel TqzR 1387");
    const QByteArray enciphered = RC4(key).crypt(text);
    EXPECT_EQ(enciphered.size(), text.size());
    EXPECT_EQ(RC4(key).crypt(enciphered), text);

    RC4 cipher(key);
    const QByteArray first = cipher.crypt("abc");
    // Without init the second "abc" would meet the fourth to sixth keystream bytes and come out
    // different.
    cipher.init(key);
    EXPECT_EQ(cipher.crypt("abc"), first);
}

TEST(RC4, LongKeyUsesFirst256BytesAndEmptyKeyIsSafe) {
    QByteArray longKey(300, '\0');
    for (int i = 0; i < 300; ++i) longKey[i] = static_cast<char>(i * 3 + 1);
    // Key set-up takes 256 steps, so the last 44 of the 300 bytes play no part.
    EXPECT_EQ(RC4(longKey).crypt(QByteArray(64, 'x')), RC4(longKey.left(256)).crypt(QByteArray(64, 'x')));
    RC4 keyless;
    EXPECT_EQ(keyless.crypt(QByteArray()), QByteArray());
    EXPECT_EQ(keyless.crypt(QByteArray(5, 'q')).size(), 5);
}

}  // namespace
