#pragma once
// The speed-options plug-in: answers event 2 with the value it is given, as text.
#include "SchemaPlugin.h"

class PLUGINS_GUI_SET_SPEED_OPTIONS : public SchemaPlugin {
  public:
    rb::Variant GetSignal(int32_t event, const rb::Variant& value) override;
    // Registers for event 2.
    void Register(PluginEvents& bus) override;
};
