#pragma once
// The user's own packet-data settings: APN, user name, password and two DNS servers.
// Save puts a new custom record in place of the old one, makes it the connection
// settings when custom settings are in use and keeps it for the settings file; Quit
// drops the edits. Both end the window. Text that the settings file cannot keep, a
// missing APN, an APN or DNS server of the wrong form are refused with a message and
// nothing is stored. The sample values of the default record are only hints in the
// empty fields: they never reach a saved record.
#include "ConfiguratorDialog.h"

#include <memory>

class Config;
class ConfigCustomSettings;
namespace rb {
class EditField;
class PushButton;
class StaticText;
}  // namespace rb

class EingabeVPNWindow : public ConfiguratorDialog {
    Q_OBJECT
  public:
    EingabeVPNWindow();
    ~EingabeVPNWindow() override;

    // Fills the window from a custom settings record, a sample value as an empty field;
    // the focus ends in the APN field.
    void init(const ConfigCustomSettings& record);
    // A new record from the fields (the APN without surrounding blanks); automatic DNS
    // when both DNS fields are empty or 0.0.0.0.
    std::shared_ptr<ConfigCustomSettings> createCustomSettingConfigFromGUIData() const;
    // The text number of the message that refuses the fields, or 0 when they can be saved.
    int refusal() const;
    // Save's steps; false, with the refusal's message shown and nothing stored, when the
    // fields cannot be saved.
    bool save();
    // Whether the record names an APN of the user's own, not none or the sample's.
    static bool hasOwnApn(const ConfigCustomSettings* record);
    // The text number of the message that refuses custom settings without an APN.
    static constexpr int kNoApn = 425;

    void PushButtonSave_Action();
    void PushButtonQuit_Action();

    rb::EditField* Edit_VPN_Name;
    rb::EditField* Edit_VPN_APN;
    rb::EditField* Edit_VPN_UN;
    rb::EditField* Edit_VPN_PW;
    rb::EditField* Edit_VPN_DNS1;
    rb::EditField* Edit_VPN_DNS2;
    rb::PushButton* PushButtonSave;
    rb::PushButton* PushButtonQuit;
    rb::StaticText* Text_VPN_APN;
    rb::StaticText* Text_VPN_UN;
    rb::StaticText* Text_VPN_PW;
    rb::StaticText* Text_VPN_DNS1;
    rb::StaticText* Text_VPN_DNS2;
    rb::StaticText* Text_VPN_SettingName;

  private:
    // Steps shared by Save and Quit: hide, restart the watchdog, close.
    void finish();
};
