/*
 * Checks the codec in both directions on the RFC's vectors, then the decoder's tolerance of
 * foreign characters and the encoder's line breaks.
 */
#include "Base64MBS.h"

#include <gtest/gtest.h>

using mbs::Base64MBS;

TEST(Base64MBS, Rfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64MBS::EncodeBase64(plain), QByteArray(encoded));
        EXPECT_EQ(Base64MBS::DecodeBase64(encoded), QByteArray(plain));
    }
}

// The pairs here are encoded text first, plain text second. A "=" in the middle is skipped like a
// space and does not end the data, so "Z m=9=v" reads as "Zm9v".
TEST(Base64MBS, DecodeSkipsCharactersOutsideTheAlphabet) {
    const std::pair<const char*, const char*> cases[] = {
        {"Zm9v\r\nYmFy", "foobar"},
        {"Z m=9=v", "foo"},
        {"Zm9vYg", "foob"},  // padding missing
        {"Zm9vY", "foo"},    // a lone sextet makes no byte
        {"!!!", ""},
    };
    for (const auto& [encoded, plain] : cases) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(Base64MBS::DecodeBase64(encoded), QByteArray(plain));
    }
}

TEST(Base64MBS, EncodeBreaksLines) {
    // Twelve bytes encode to 16 characters: two lines of 8 with one break between them and none at
    // the end.
    EXPECT_EQ(Base64MBS::EncodeBase64("foobarfoobar", 8, "\n"), QByteArray("Zm9vYmFy\nZm9vYmFy"));
    // Exactly 8 characters fill one line, so no break is added.
    EXPECT_EQ(Base64MBS::EncodeBase64("foobar", 8, "\n"), QByteArray("Zm9vYmFy"));
    EXPECT_EQ(Base64MBS::EncodeBase64("foobarfoobar", 0, "\n"), QByteArray("Zm9vYmFyZm9vYmFy"));
}
