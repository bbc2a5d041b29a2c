#pragma once
// Owner of the in-application event bus with its two plug-ins, built once at start-up.
#include "PLUGINS_GUI_SET_SPEED_OPTIONS.h"
#include "PluginEvents.h"
#include "Plugin_PARSE_TEXT_RESOURCES.h"

#include <memory>

class LoadXtensions {
  public:
    // The bus with the text-resource plug-in on event 1 and the speed-options plug-in on event 2.
    LoadXtensions();

    std::shared_ptr<PluginEvents> PluginManager;
    std::shared_ptr<::Plugin_PARSE_TEXT_RESOURCES> Plugin_PARSE_TEXT_RESOURCES;
    std::shared_ptr<PLUGINS_GUI_SET_SPEED_OPTIONS> Plugin_GUI_SET_SPEED_OPTIONS;
};
