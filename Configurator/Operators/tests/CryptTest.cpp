#include <gtest/gtest.h>

#include "AESMBS.h"
#include "Base64MBS.h"
#include "Crypt.h"

namespace {

struct Vector {
    const char* plain;
    const char* enciphered;
};

const Vector kVectors[] = {
    {"", ""},
    {"abc", "wgoxPToE5PXLmq6sf9fBoA=="},
    {"gprs", "ZavrYWEH2oUBH94sPJHiQQ=="},
    // A Base64 form of 20 bytes: two blocks, the second zero-filled.
    {"abcdefghijklm", "7xG0cHzk2IqtnYuShyci5H4VMqbtqCFxACSwlKOYPYo="},
};

}  // namespace

TEST(Crypt, KnownVectorsBothWays) {
    const Crypt crypt;
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(crypt.encrypt(v.plain), QString(v.enciphered));
        EXPECT_EQ(crypt.decrypt(v.enciphered), QString(v.plain));
    }
}

TEST(Crypt, RoundTripsEveryBlockBoundary) {
    const Crypt crypt;
    // Texts of 10-12 bytes have a 16-byte Base64 form (one full block), 13-15 bytes two
    // blocks; multi-byte characters and a 48-byte form are covered too.
    const QString texts[] = {"0123456789",
                             "0123456789ab",
                             "0123456789abc",
                             "0123456789abcdefghijklmnopqrstuvwxyzABCD",
                             "Bundesrepublik Deutschland",
                             "République française",
                             "日本の通信事業者",
                             "tm#1;\r\n"};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString enciphered = crypt.encrypt(text);
        EXPECT_NE(enciphered, text);
        EXPECT_EQ(crypt.encrypt(text), enciphered) << "deterministic";
        EXPECT_EQ(crypt.decrypt(enciphered), text);
    }
}

TEST(Crypt, DontCryptNowPassesTextThrough) {
    Crypt crypt;
    crypt.dontCryptNow = true;
    EXPECT_EQ(crypt.encrypt("gprs"), "gprs");
    EXPECT_EQ(crypt.decrypt("ZavrYWEH2oUBH94sPJHiQQ=="), "ZavrYWEH2oUBH94sPJHiQQ==");
}

TEST(Crypt, BadInputNeverFails) {
    const Crypt crypt;
    // Not Base64 at all, and a form that is not a whole number of blocks.
    EXPECT_NO_THROW(crypt.decrypt("#### not base64 ####"));
    EXPECT_NO_THROW(crypt.decrypt("wgoxPToE5PXL"));
    // Bytes that are not UTF-8 once deciphered become replacement characters.
    QByteArray block = mbs::Base64MBS::EncodeBase64(QByteArray("\xff\xfe\xfd", 3));
    block.append(16 - block.size(), '\0');
    mbs::AESMBS().Encrypt(block);
    const QString deciphered = crypt.decrypt(QString::fromLatin1(mbs::Base64MBS::EncodeBase64(block)));
    EXPECT_TRUE(deciphered.contains(QChar::ReplacementCharacter));
}

TEST(Crypt, KeyedCipherDiffersFromKeylessAndRoundTrips) {
    const Crypt keyed(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
    const QString enciphered = keyed.encrypt("gprs");
    EXPECT_NE(enciphered, "ZavrYWEH2oUBH94sPJHiQQ==");
    EXPECT_EQ(keyed.decrypt(enciphered), "gprs");
}
