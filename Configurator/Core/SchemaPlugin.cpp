/*
 * Gives plug-ins inert defaults, so a subclass overrides only what it needs.
 */
#include "SchemaPlugin.h"

rb::Variant SchemaPlugin::GetSignal(int32_t, const rb::Variant&) { return {}; }

void SchemaPlugin::Register(PluginEvents&) {}
