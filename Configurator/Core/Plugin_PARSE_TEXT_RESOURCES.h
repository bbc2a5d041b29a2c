#pragma once
// The text-resource plug-in: turns "<p>" into a line break and "<Modem_Name>" into the edition's device name.
#include "SchemaPlugin.h"

class Plugin_PARSE_TEXT_RESOURCES : public SchemaPlugin {
  public:
    // For event 1 the value as text with both markers replaced (letter case ignored);
    // "<Modem_Name>" stays while App::appPreferences does not exist. Nil for other events.
    rb::Variant GetSignal(int32_t event, const rb::Variant& value) override;
    // Registers for event 1.
    void Register(PluginEvents& bus) override;
};
