/*
 * Holds the process's single hook table and resolves names against it; install or setHooks has to
 * supply the table before a non-empty name can resolve.
 */
#include "VTSKLHooksFactory.h"

#include "VTException.h"
#include "VTSKLAppRepository.h"

VTSKLHooksFactory& VTSKLHooksFactory::getInstance() {
    static VTSKLHooksFactory factory;
    return factory;
}

bool VTSKLHooksFactory::install() {
    _hooks = VTAppRepository().copyHooks();
    return _hooks.has_value();
}

std::unique_ptr<VTSKLAbstractHook> VTSKLHooksFactory::hookByName(const std::optional<QString>& name) const {
    if (!name || name->isEmpty()) return std::make_unique<VTSKLAbstractHook>();
    // Without a table every non-empty name fails like an unknown one.
    const fnd::PlistValue* info = _hooks ? _hooks->find(name->toStdString()) : nullptr;
    if (!info) fnd::VTException::raise("Corrupted hook info.");
    return VTSKLAbstractHook::hookUsingInfo(*info);
}
