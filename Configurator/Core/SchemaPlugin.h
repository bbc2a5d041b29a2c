#pragma once
// Base of the plug-ins compiled into the configurator that answer events of its in-application bus.
#include "Variant.h"

#include <cstdint>
#include <memory>

class PluginEvents;

class SchemaPlugin : public std::enable_shared_from_this<SchemaPlugin> {
  public:
    virtual ~SchemaPlugin() = default;
    // The plug-in's answer to an event; nil in the base class.
    virtual rb::Variant GetSignal(int32_t event, const rb::Variant& value);
    // Registers the plug-in on the bus for its event; nothing in the base class.
    virtual void Register(PluginEvents& bus);
};
