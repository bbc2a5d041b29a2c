/*
 * Checks the stream format from three sides: a round trip with exact sizes, the refusal of altered
 * or misfit input, and deciphering by an independent implementation. The last one matters because
 * writer and reader could change the layout together and still agree with each other.
 */
#include "VTSecureStream.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Exactly 16 characters, the only key length the streams accept.
const std::string kKey = "0123456789abcdef";

TEST(VTSecureStreamTest, RoundTripHasExactSizeAndFreshNonce) {
    for (const std::string plain : {std::string(), std::string("x"), std::string(100000, '\x7f')}) {
        const auto stream = vtsecure::writeSecureStream(plain, kKey);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->size(), vtsecure::vtAdvancedWriteStreamGetSize(plain.size()));
        // The literal 32 is 4 + 12 + 16 for magic, nonce and tag; it catches a size function that
        // is wrong in the same way as the writer.
        EXPECT_EQ(stream->size(), plain.size() + 32);
        EXPECT_EQ(stream->substr(0, 4), "SIE1");
        EXPECT_EQ(vtsecure::readSecureStream(*stream, kKey), plain);
    }
    // Same text and key, yet different streams, because each write draws a new nonce.
    EXPECT_NE(vtsecure::writeSecureStream("same", kKey), vtsecure::writeSecureStream("same", kKey));
}

TEST(VTSecureStreamTest, RefusesWrongKeyChangedBytesAndBadInput) {
    const std::string stream = *vtsecure::writeSecureStream("profile details", kKey);
    EXPECT_FALSE(vtsecure::readSecureStream(stream, "fedcba9876543210"));
    // One byte from each part: 0 is in the magic, 5 in the nonce, 20 in the ciphertext, which
    // starts at 16, and the last in the tag.
    for (size_t at : {size_t(0), size_t(5), size_t(20), stream.size() - 1}) {
        std::string changed = stream;
        changed[at] ^= 1;
        EXPECT_FALSE(vtsecure::readSecureStream(changed, kKey)) << "byte " << at;
    }
    // 31 bytes is one less than the shortest possible stream.
    EXPECT_FALSE(vtsecure::readSecureStream(stream.substr(0, 31), kKey));
    EXPECT_FALSE(vtsecure::readSecureStream(stream, "short"));
    EXPECT_FALSE(vtsecure::writeSecureStream("x", "a key of seventeen"));
}

// The support side deciphers with a standard AES-GCM tool, not with our code.
TEST(VTSecureStreamTest, PythonCryptographyDeciphersTheStream) {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import cryptography' 2>/dev/null"), 0)
        << "python3-cryptography is not installed";
    const std::string plain = "the details of a profile";
    const std::string stream = *vtsecure::writeSecureStream(plain, kKey);
    char folder[] = "/tmp/securestreamXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string file = std::string(folder) + "/stream";
    std::ofstream(file, std::ios::binary) << stream;
    // The script cuts the stream by the format: bytes 4 to 15 are the nonce, the rest from 16 is
    // ciphertext with its tag, and "SIE1" is the associated data. The key is pasted into a quoted
    // literal, so it must hold no quotes or shell characters.
    const std::string command =
        "/usr/bin/python3 -c \"import sys;from cryptography.hazmat.primitives.ciphers.aead import AESGCM;"
        "d=open(sys.argv[1],'rb').read();sys.stdout.write(AESGCM(b'" +
        kKey + "').decrypt(d[4:16],d[16:],b'SIE1').decode())\" " + file;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char chunk[256];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    // decrypt raises an exception when the tag does not fit, which would show as a nonzero exit
    // status.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, plain);
    std::remove(file.c_str());
    rmdir(folder);
}

}  // namespace
