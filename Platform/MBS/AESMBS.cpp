/*
 * Runs AES over 16-byte blocks in place through OpenSSL's low-level calls. The engine keeps its
 * expanded round keys as plain words, one set for each direction, and turns them back into an
 * AES_KEY for each block. SetKey replaces both sets and the round count together. Blocks are
 * handled independently, with no chaining and no padding, so equal blocks give equal results.
 */
#include "AESMBS.h"

// The low-level block API is the only OpenSSL interface that takes given round keys
// instead of a cipher key, which the keyless engine needs.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>

#include <cstring>

namespace mbs {

namespace {

// Sixty words fit the longest schedule, AES-256 with 14 rounds: 4 * (14 + 1) = 60. Shorter
// schedules use only the front, as far as `rounds` reaches.
AES_KEY toKey(const std::array<uint32_t, 60>& words, int rounds) {
    AES_KEY key;
    std::memset(&key, 0, sizeof key);
    std::memcpy(key.rd_key, words.data(), sizeof key.rd_key);
    key.rounds = rounds;
    return key;
}

std::array<uint32_t, 60> fromKey(const AES_KEY& key) {
    std::array<uint32_t, 60> words{};
    std::memcpy(words.data(), key.rd_key, sizeof key.rd_key);
    return words;
}

}  // namespace

AESMBS::AESMBS() = default;

bool AESMBS::SetKey(const QByteArray& key) {
    const int bits = key.size() * 8;
    if (bits != 128 && bits != 192 && bits != 256) return false;
    AES_KEY enc, dec;
    const auto* raw = reinterpret_cast<const unsigned char*>(key.constData());
    // Both schedules are expanded into locals first, so a failure leaves the engine's state
    // untouched.
    if (AES_set_encrypt_key(raw, bits, &enc) != 0 || AES_set_decrypt_key(raw, bits, &dec) != 0) return false;
    encKeys_ = fromKey(enc);
    decKeys_ = fromKey(dec);
    // 10, 12 or 14 for keys of 16, 24 or 32 bytes; the same count serves both directions.
    rounds_ = enc.rounds;
    return true;
}

void AESMBS::EncryptBlock(uint8_t block[16]) const {
    const AES_KEY key = toKey(encKeys_, rounds_);
    AES_encrypt(block, block, &key);
}

void AESMBS::DecryptBlock(uint8_t block[16]) const {
    const AES_KEY key = toKey(decKeys_, rounds_);
    AES_decrypt(block, block, &key);
}

void AESMBS::Encrypt(QByteArray& data) const {
    // The non-const data() detaches, so other QByteArrays sharing these bytes keep their contents.
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    for (qsizetype at = 0; at + 16 <= data.size(); at += 16) EncryptBlock(bytes + at);
}

void AESMBS::Decrypt(QByteArray& data) const {
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    for (qsizetype at = 0; at + 16 <= data.size(); at += 16) DecryptBlock(bytes + at);
}

}  // namespace mbs
