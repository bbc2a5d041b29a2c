/*
 * Checks the AES engine against published vectors for the three key lengths, and then its
 * behaviour around the edges: refused keys, use without a key, and data that does not fill a
 * block. Each case makes its own engine, so no key carries over.
 */
#include "AESMBS.h"
#include "Base64MBS.h"

#include <gtest/gtest.h>

using mbs::AESMBS;

namespace {

// All values are hex text. The cipher is in lower case because it is compared with toHex(), which
// writes lower case.
struct KeyedVector {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS-197 appendix C.
const KeyedVector kFips197[] = {
    {"AES128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"AES192", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"AES256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
};

}  // namespace

TEST(AESMBS, Fips197VectorsRoundTrip) {
    for (const auto& v : kFips197) {
        SCOPED_TRACE(v.name);
        AESMBS aes;
        ASSERT_TRUE(aes.SetKey(QByteArray::fromHex(v.key)));
        QByteArray block = QByteArray::fromHex(v.plain);
        aes.Encrypt(block);
        EXPECT_EQ(block.toHex(), QByteArray(v.cipher));
        // Works on the block just encrypted, so this checks the decryption schedule from the same
        // SetKey call.
        aes.Decrypt(block);
        EXPECT_EQ(block.toHex(), QByteArray(v.plain));
    }
}

// The engine never gets a key, so the state to be kept is the initial one. Encrypting equal blocks
// before and after the refused calls shows whether it changed.
TEST(AESMBS, RejectsKeysOfOtherLengthsAndKeepsState) {
    AESMBS aes;
    QByteArray before(16, 'x');
    QByteArray a = before, b = before;
    aes.Encrypt(a);
    EXPECT_FALSE(aes.SetKey(QByteArray(15, 'k')));
    EXPECT_FALSE(aes.SetKey({}));
    aes.Encrypt(b);
    EXPECT_EQ(a, b);
}

// A fresh engine has zero round keys (not the schedule of a zero key).
TEST(AESMBS, KeylessEngineUsesZeroRoundKeys) {
    AESMBS fresh;
    // The four characters go in as they stand, without Base64 decoding. Twelve more bytes fill the
    // block to 16, as Encrypt would leave a shorter one alone.
    QByteArray block = QByteArray("YWJj") + QByteArray(12, '\0');
    fresh.Encrypt(block);
    EXPECT_EQ(block.toBase64(), QByteArray("wgoxPToE5PXLmq6sf9fBoA=="));

    AESMBS zeroKey;
    ASSERT_TRUE(zeroKey.SetKey(QByteArray(16, '\0')));
    QByteArray other = QByteArray("YWJj") + QByteArray(12, '\0');
    zeroKey.Encrypt(other);
    EXPECT_NE(other, block);

    // Decryption must undo this without a SetKey as well.
    fresh.Decrypt(block);
    EXPECT_EQ(block, QByteArray("YWJj") + QByteArray(12, '\0'));
}

TEST(AESMBS, PartialTrailingBlockIsLeftAlone) {
    AESMBS aes;
    // 20 bytes make one whole block and a rest of four.
    QByteArray data = QByteArray(16, 'a') + "tail";
    aes.Encrypt(data);
    EXPECT_EQ(data.right(4), QByteArray("tail"));
    EXPECT_NE(data.left(16), QByteArray(16, 'a'));
}
