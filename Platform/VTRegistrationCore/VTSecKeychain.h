#pragma once
// Keychains of keys that every user's programs read: one property-list file per keychain (root's,
// mode 0644) holding generic passwords by service and account, the key derivation over them and
// the buffer cipher of enciphered files (VTSecureBuffer.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class VTSecKeychain {
  public:
    // Null when the file is no keychain.
    static std::unique_ptr<VTSecKeychain> openFile(const std::string& path);

    const std::string& path() const { return path_; }
    // A new copy of the password (vtFree it) with its byte count in *length, or null.
    void* findGenericPassword(const std::string& service, const std::string& account, uint32_t* length) const;
    void close();

  private:
    explicit VTSecKeychain(std::string path) : path_(std::move(path)) {}
    std::string path_;
    bool open_ = true;
};

// The keychain of the process's work: one set by a caller, else the default keychain (a setting:
// SKL_DEFAULT_KEYCHAIN, else <system root>/Library/Keychains/System.keychain).
class VTSecKeychainFactory {
  public:
    static VTSecKeychainFactory& getInstance();
    std::unique_ptr<VTSecKeychain> createKeyChain(const std::string& path) const {
        return VTSecKeychain::openFile(path);
    }
    void setWorkKeychain(std::unique_ptr<VTSecKeychain> keychain) { work_ = std::move(keychain); }
    VTSecKeychain* getWorkKeychain();  // null when there is none

  private:
    std::unique_ptr<VTSecKeychain> work_;
};

// A key derived from a password: PBKDF2-HMAC-SHA256 over the salt with the given rounds.
class VTSecKeychainMPData {
  public:
    VTSecKeychainMPData(const void* password, size_t passwordLength, const void* salt, size_t saltLength,
                        unsigned iterations);
    // A new block of `length` bytes (vtFree it), or null.
    void* deriveMPData(size_t length) const;

  private:
    std::string password_;
    std::string salt_;
    unsigned iterations_;
};

// Mode 1 enciphers, 0 deciphers; a new block (vtFree it) with its size in *outLength, or null when
// the bytes do not open with the key.
void* cdsaProcessBuffer(const void* in, size_t length, const void* key, size_t keyLength, int mode, size_t* outLength);
