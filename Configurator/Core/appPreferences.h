#pragma once
// The automatic-PIN and preset-edition values of the INI settings file "HSCSD Info.txt"
// as typed values, kept in step with the main window's automatic-PIN check box.
#include "Preferences.h"

#include <cstdint>
#include <functional>

class appPreferences : public Preferences {
  public:
    // Reads the file (a missing file leaves both values off / 0) and shows the
    // automatic-PIN value once the texts exist.
    appPreferences();
    // Writes both values back into the file, only when the file was there to read:
    // a missing settings file must stay missing so that start-up reports it.
    ~appPreferences() override;

    bool GetSendPinAutomatically() const { return SendPinAutomatically; }
    // Stores and shows the value; a change also runs SendPinAutomaticallyChanged.
    void SetSendPinAutomatically(bool value);
    // The PIN handling's update for a changed value (it saves the settings file); the
    // modem link attaches it at program start.
    static inline std::function<void()> SendPinAutomaticallyChanged;
    int32_t GetPresetEdition() const { return PresetEdition; }
    void SetPresetEdition(int32_t value) { PresetEdition = value; }

    void GuiRefresh_SendPinAutomatically();
    void GUI_RefreshAll();
    static int32_t bool2int(bool value) { return value ? 1 : 0; }
    static bool int2bool(int32_t value) { return value != 0; }
    bool reload();

    bool SendPinAutomatically = false;
    int32_t PresetEdition = 0;
};
