#pragma once
// What the device observer calls of the menu-bar extra: the principal class of the bundle
// "VTSKLMenuExtra.menu", created once and kept.
#include <QtPlugin>

#define VTSKLMenuExtraInterface_iid "veltrane.VTSKLMenuExtra/1.0"

class VTSKLMenuExtraInterface {
  public:
    virtual ~VTSKLMenuExtraInterface() = default;
    virtual void loadSKLMenuExtra() = 0;
    virtual void removeSKLMenuExtra() = 0;
    virtual bool isSKLMenuExtraLoaded() = 0;
    // True when the extra shows without a status item of this process.
    virtual bool isNative() = 0;
    virtual void removeAppleInternetConnectMenuExtra() = 0;
};

Q_DECLARE_INTERFACE(VTSKLMenuExtraInterface, VTSKLMenuExtraInterface_iid)
