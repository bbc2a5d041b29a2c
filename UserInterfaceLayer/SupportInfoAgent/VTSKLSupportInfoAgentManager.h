#pragma once
// The agent's one link to the system: the system section of the report, the access key of the
// profile details, which enciphers them in a written report, and the text rules of those details.
#include <array>
#include <optional>
#include <string>

#include "PropertyList.h"
#include "VTCrashReporterFactory.h"
#include "VTSKLSupportInfoProtocol.h"

class VTKext;
class VTSKLProfile;

class VTSKLSupportInfoAgentManager : public VTSKLSupportInfoCollectors {
  public:
    static constexpr size_t kKeySize = 16;

    // Made on first use with the key of the installation's settings.
    static VTSKLSupportInfoAgentManager& getInstance();

    // The "System Info" section: an info dictionary of the machine's facts.
    Answer systemInfo() override;
    Answer vtnetmgrLog() override;
    Answer consoleLog() override;
    Answer systemLog() override;
    Answer pppLog() override;
    Answer sklCrashLog() override;
    Answer sklDeviceObserverCrashLog() override;
    Answer sklMenuExtraCrashLog() override;
    Answer vtnetmgrCrashLog() override;
    Answer sklConfiguratorCrashLog() override;
    // The current session of the default profile's device; nothing without one.
    Answer connectionInfo() override;
    // The "Profiles" table: a record per stored profile, its details archived; nothing without a
    // store or a default profile.
    Answer profilesInfo() override;
    Answer sklInfo() override;
    Answer extensionsInfo() override;
    // The same with the full details, enciphered; without a valid key the details are left out.
    Answer extendedProfilesInfo() override;
    void clearKeyBuffer() override { clearKeyData(); }
    fnd::PlistValue getDescriptionForProfile(const VTSKLProfile& profile) const;
    static fnd::PlistValue getDescriptionForKext(const VTKext& extension);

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

    // The main application's version, else "Not available".
    static std::string getSKLVersion();
    // "<product> v. <version>": of the running suite, or of a report's "skerrylink Info" section.
    static std::string getSupportInfoTitle();
    static std::string getSupportInfoTitle(const fnd::PlistValue& productInfo);

    VTSKLSupportInfoAgentManager(const VTSKLSupportInfoAgentManager&) = delete;
    VTSKLSupportInfoAgentManager& operator=(const VTSKLSupportInfoAgentManager&) = delete;

  private:
    VTSKLSupportInfoAgentManager();
    std::string keyBytes() const;

    std::array<char, kKeySize + 1> pKeyData{};
    bool auth = false;
    VTCrashReporterFactory crashReporterFactory;
};
