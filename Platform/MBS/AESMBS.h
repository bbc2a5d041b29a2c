#pragma once
// The AES block engine of the configurator's crypto helpers (FIPS-197).
#include <QByteArray>
#include <array>
#include <cstdint>

namespace mbs {

// An engine starts with all round keys zero and ten rounds: the operator database
// cipher relies on exactly that keyless state. SetKey installs a real key schedule.
class AESMBS {
  public:
    AESMBS();
    // Expands a 16, 24 or 32 byte key; false (state unchanged) for any other length.
    bool SetKey(const QByteArray& key);
    // Transforms whole 16-byte blocks in place; a trailing partial block is left as it is.
    void Encrypt(QByteArray& data) const;
    void Decrypt(QByteArray& data) const;
    void EncryptBlock(uint8_t block[16]) const;
    void DecryptBlock(uint8_t block[16]) const;

  private:
    struct Schedule;
    std::array<uint32_t, 60> encKeys_{};
    std::array<uint32_t, 60> decKeys_{};
    int rounds_ = 10;
};

}  // namespace mbs
