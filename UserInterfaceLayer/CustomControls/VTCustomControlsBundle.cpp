/*
 * Finds the library's pictures by name in its own bundle, which is registered on the first
 * request; the resource folder is worked out at that moment, and later requests look the bundle up
 * by its identifier.
 */
#include "VTCustomControlsBundle.h"

#include "ImageNamed.h"
#include "StandardFolders.h"

namespace VTCustomControlsBundle {

namespace {
constexpr const char* kBundleId = "veltrane.VTCustomControls";
}

QImage imageNamed(const QString& name) {
    if (!fnd::Bundle::withIdentifier(kBundleId))
        fnd::Bundle::registerBundle(
            kBundleId,
            fnd::environmentSetting("SKL_VTCUSTOMCONTROLS_RESOURCES",
                                    fnd::frameworkResourcesOf("VTCustomControls", reinterpret_cast<void*>(&imageNamed),
                                                              SKL_VTCUSTOMCONTROLS_RESOURCES_DIR)));
    return appkit::imageNamed(fnd::Bundle::withIdentifier(kBundleId), name);
}

}  // namespace VTCustomControlsBundle
