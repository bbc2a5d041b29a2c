#pragma once
// The agent's one link to the system: the system section of the report, the access key of the
// profile details, which enciphers them in a written report, and the text rules of those details.
#include <array>
#include <optional>
#include <string>

#include "PropertyList.h"

class VTSKLProfile;

class VTSKLSupportInfoAgentManager {
  public:
    static constexpr size_t kKeySize = 16;

    // Made on first use with the key of the installation's settings.
    static VTSKLSupportInfoAgentManager& getInstance();

    // The "System Info" section: an info dictionary of the machine's facts.
    fnd::PlistValue systemInfo() const;

    // The "Profiles" table: a record per stored profile, its details archived; nothing without a
    // store or a default profile.
    std::optional<fnd::PlistValue> profilesInfo();
    // The same with the full details, enciphered; without a valid key the details are left out.
    std::optional<fnd::PlistValue> extendedProfilesInfo();
    fnd::PlistValue getDescriptionForProfile(const VTSKLProfile& profile) const;

    // A code longer than 16 characters leaves the key as it is; only 16 characters make it valid.
    void setKeyData(const std::string& code);
    void clearKeyData();
    bool isValidKeyData() const;
    // Nothing while the key is not valid, so that no detail is ever written in clear.
    std::optional<std::string> encryptData(const std::string& data) const;
    // Nothing for another key or damaged data.
    std::optional<std::string> decryptData(const std::string& data) const;

    // The string when it has a character, else "No Info".
    static std::string descriptionForValue(const std::string* value);
    // Without CR, LF and TAB.
    static std::string removeFormatingForString(std::string text);
    // The access point name of the "+cgdcont=" command in a connect init string, or "No Info".
    static std::string getAPNForConnectInitString(const std::string* connectInit);

    VTSKLSupportInfoAgentManager(const VTSKLSupportInfoAgentManager&) = delete;
    VTSKLSupportInfoAgentManager& operator=(const VTSKLSupportInfoAgentManager&) = delete;

  private:
    VTSKLSupportInfoAgentManager();
    std::string keyBytes() const;

    std::array<char, kKeySize + 1> pKeyData{};
    bool auth = false;
};
