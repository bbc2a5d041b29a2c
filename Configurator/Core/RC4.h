#pragma once
// The configurator's RC4 stream cipher over the bytes of a text: one running keystream
// per object, the same operation enciphers and deciphers.
#include <QByteArray>
#include <array>
#include <cstdint>

class RC4 {
  public:
    RC4();  // keyless: init with the empty key; callers init with a real key before use
    explicit RC4(const QByteArray& key);
    virtual ~RC4() = default;

    // Restarts the keystream with the key's bytes; only the first 256 bytes have an effect.
    virtual void init(const QByteArray& key);
    // Any length, continuing the keystream; blocks of 255 bytes are invisible in the result.
    virtual QByteArray crypt(const QByteArray& text);
    // One block of at most 255 bytes, continuing the keystream.
    virtual QByteArray blockcrypt(const QByteArray& text);

  protected:
    int32_t x = 0;
    int32_t y = 0;
    std::array<uint8_t, 256> bitbucket{};
    std::array<uint8_t, 256> state{};
};
