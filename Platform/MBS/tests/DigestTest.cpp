/*
 * Checks both digests against well-known values, including empty input, which must give a full
 * digest and not an empty array.
 */
#include "Digest.h"

#include <gtest/gtest.h>

TEST(Digest, KnownVectors) {
    EXPECT_EQ(mbs::SHA1MBS("abc").toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(mbs::SHA1MBS("").toHex(), QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(mbs::MD5MBS("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(mbs::MD5MBS("").toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}
