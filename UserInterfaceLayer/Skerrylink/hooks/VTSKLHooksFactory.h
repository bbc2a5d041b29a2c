#pragma once
// The hook table of the application repository ("/skerrylink/Hooks") and the hooks it names.
#include "VTSKLAbstractHook.h"

#include <optional>

class VTSKLHooksFactory {
  public:
    static VTSKLHooksFactory& getInstance();
    // Takes the repository's hook table; true when there is one.
    bool install();
    // The base hook for an empty or missing name; raises fnd::VTException "Corrupted hook info."
    // when the table has no such entry, or as hookUsingInfo does.
    std::unique_ptr<VTSKLAbstractHook> hookByName(const std::optional<QString>& name) const;
    void setHooks(std::optional<fnd::PlistValue> hooks) { _hooks = std::move(hooks); }

  private:
    std::optional<fnd::PlistValue> _hooks;
};
