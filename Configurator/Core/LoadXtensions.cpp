/*
 * The plug-ins must already be held by shared_ptr when they register, because Register hands the
 * bus shared_from_this().
 */
#include "LoadXtensions.h"

LoadXtensions::LoadXtensions()
    : PluginManager(std::make_shared<PluginEvents>()),
      Plugin_PARSE_TEXT_RESOURCES(std::make_shared<::Plugin_PARSE_TEXT_RESOURCES>()),
      Plugin_GUI_SET_SPEED_OPTIONS(std::make_shared<PLUGINS_GUI_SET_SPEED_OPTIONS>()) {
    Plugin_PARSE_TEXT_RESOURCES->Register(*PluginManager);
    Plugin_GUI_SET_SPEED_OPTIONS->Register(*PluginManager);
}
