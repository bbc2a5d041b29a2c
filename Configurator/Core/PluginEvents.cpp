/*
 * Keeps a list of plug-ins for each of the two events; both methods find theirs through table(),
 * so a further event needs a branch there.
 */
#include "PluginEvents.h"

// Bus is const in SignalEvent and non-const in RegisterOnEvent, and decltype carries that over to
// the returned pointer.
template <typename Bus>
auto* PluginEvents::table(Bus& bus, int32_t event) {
    decltype(&bus.Table_PLUGINS_PARSE_TEXT_RESOURCES) plugins = nullptr;
    if (event == 1)
        plugins = &bus.Table_PLUGINS_PARSE_TEXT_RESOURCES;
    else if (event == 2)
        plugins = &bus.Table_PLUGINS_GUI_SET_SPEED_OPTIONS;
    return plugins;
}

rb::Variant PluginEvents::SignalEvent(int32_t event, const rb::Variant& value) const {
    rb::Variant answer;
    if (const auto* plugins = table(*this, event)) {
        for (const auto& plugin : *plugins) answer = plugin->GetSignal(event, value);
    }
    return answer;
}

void PluginEvents::RegisterOnEvent(int32_t event, std::shared_ptr<SchemaPlugin> plugin) {
    auto* plugins = table(*this, event);
    if (plugins && plugin) plugins->push_back(std::move(plugin));
}
