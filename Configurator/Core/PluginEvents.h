#pragma once
// The configurator's in-application event bus: plug-ins registered per numbered event.
#include "SchemaPlugin.h"

#include <vector>

class PluginEvents {
  public:
    // Every plug-in of the event gets `value` as passed here; the answer is the last
    // plug-in's, nil with none registered and for events other than 1 and 2.
    rb::Variant SignalEvent(int32_t event, const rb::Variant& value) const;
    // Appends the plug-in to the table of event 1 or 2; other events and a missing
    // plug-in are ignored.
    void RegisterOnEvent(int32_t event, std::shared_ptr<SchemaPlugin> plugin);

    std::vector<std::shared_ptr<SchemaPlugin>> Table_PLUGINS_PARSE_TEXT_RESOURCES;   // event 1
    std::vector<std::shared_ptr<SchemaPlugin>> Table_PLUGINS_GUI_SET_SPEED_OPTIONS;  // event 2

  private:
    // The table of event 1 or 2; nullptr for any other event.
    template <typename Bus>
    static auto* table(Bus& bus, int32_t event);
};
