// The bundle's principal class: the menu-bar item as the device observer and our menu-bar
// server load it.
#include "VTSKLMenuExtra.h"

class VTSKLMenuExtraPrincipal : public VTSKLMenuExtra {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VTSKLMenuExtraInterface_iid)
};

#include "VTSKLMenuExtraPlugin.moc"
