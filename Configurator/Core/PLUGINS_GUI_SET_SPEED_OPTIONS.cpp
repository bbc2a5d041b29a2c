/*
 * Hands the value of event 2 back as a string and answers other events with a nil Variant.
 */
#include "PLUGINS_GUI_SET_SPEED_OPTIONS.h"

#include "PluginEvents.h"

rb::Variant PLUGINS_GUI_SET_SPEED_OPTIONS::GetSignal(int32_t event, const rb::Variant& value) {
    if (event != 2) return {};
    return value.StringValue();
}

void PLUGINS_GUI_SET_SPEED_OPTIONS::Register(PluginEvents& bus) { bus.RegisterOnEvent(2, shared_from_this()); }
