/*
 * Tests password lookup in a keychain file, key derivation from a password and salt, and the
 * buffer cipher. The three are tested apart, each with its own inputs. Results come back as
 * allocated bytes with their length known separately, and the tests free them with vtFree.
 */
#include "VTRegistrationCore.h"
#include "VTSecKeychain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Writes a keychain as a property list: a GenericPasswords array whose entries carry Service,
// Account and Password. The password is stored as data, not as text.
std::string writeKeychain(const std::string& folder, const std::string& password) {
    fnd::PlistValue item = fnd::PlistValue::dictionary();
    item.set("Service", "ApplicationRepository");
    item.set("Account", "ApplicationRepository");
    item.set("Password", fnd::PlistValue::data(password));
    fnd::PlistValue keychain = fnd::PlistValue::dictionary();
    keychain.set("GenericPasswords", fnd::PlistValue(fnd::PlistValue::Array{item}));
    const std::string path = folder + "/test.keychain";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path) << keychain.toXml();
    return path;
}

TEST(VTSecKeychain, GenericPasswordsAreFoundByServiceAndAccount) {
    char pattern[] = "/tmp/vtkeychain-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string path = writeKeychain(folder, "pass word");
    std::unique_ptr<VTSecKeychain> keychain = VTSecKeychainFactory::getInstance().createKeyChain(path);
    ASSERT_TRUE(keychain);
    uint32_t length = 0;
    void* bytes = keychain->findGenericPassword("ApplicationRepository", "ApplicationRepository", &length);
    ASSERT_NE(bytes, nullptr);
    // The length decides where the password ends; the bytes are not read as a C string.
    EXPECT_EQ(std::string(static_cast<char*>(bytes), length), "pass word");
    vtFree(bytes);
    // Service and account must both match; the right service with another account finds nothing.
    EXPECT_EQ(keychain->findGenericPassword("ApplicationRepository", "other", &length), nullptr);
    keychain->close();
    // The same search that succeeded above finds nothing once the keychain is closed.
    EXPECT_EQ(keychain->findGenericPassword("ApplicationRepository", "ApplicationRepository", &length), nullptr);
    EXPECT_FALSE(VTSecKeychain::openFile(folder + "/missing.keychain"));
    std::system(("rm -rf " + folder).c_str());
}

TEST(VTSecKeychain, DerivedKeysAreStableAndDependOnPasswordAndSalt) {
    auto derive = [](const char* password, const char* salt) {
        // The salt's length is given as 8, the size of "saltsalt", and 16 bytes of key are asked
        // for below.
        VTSecKeychainMPData data(password, std::strlen(password), salt, 8, 1);
        void* key = data.deriveMPData(16);
        std::string bytes(static_cast<char*>(key), 16);
        vtFree(key);
        return bytes;
    };
    EXPECT_EQ(derive("secret", "saltsalt"), derive("secret", "saltsalt"));
    EXPECT_NE(derive("secret", "saltsalt"), derive("secreT", "saltsalt"));
    // Only the last of the eight salt bytes differs, so this fails if the salt is cut short.
    EXPECT_NE(derive("secret", "saltsalt"), derive("secret", "saltsalT"));
}

TEST(VTSecKeychain, TheBufferCipherOpensOnlyWithItsKey) {
    const std::string plain = "<?xml version=\"1.0\"?><plist/>";
    size_t sealedLength = 0;
    // The fifth argument chooses the direction: 1 enciphers, 0 deciphers.
    void* sealed = cdsaProcessBuffer(plain.data(), plain.size(), "0123456789abcdef", 16, 1, &sealedLength);
    ASSERT_NE(sealed, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(sealed), sealedLength).find("plist"), std::string::npos);
    size_t openedLength = 0;
    void* opened = cdsaProcessBuffer(sealed, sealedLength, "0123456789abcdef", 16, 0, &openedLength);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(opened), openedLength), plain);
    // The key differs in one letter's case, and the next call passes half the bytes: both must
    // give null and not damaged text.
    EXPECT_EQ(cdsaProcessBuffer(sealed, sealedLength, "0123456789abcdeF", 16, 0, &openedLength), nullptr);
    EXPECT_EQ(cdsaProcessBuffer(sealed, sealedLength / 2, "0123456789abcdef", 16, 0, &openedLength), nullptr);
    vtFree(sealed);
    vtFree(opened);
}

}  // namespace
