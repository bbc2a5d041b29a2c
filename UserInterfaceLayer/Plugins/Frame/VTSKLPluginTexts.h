#pragma once
// The plug-ins' localised texts: <Resources>/<language>.lproj/Localizable.plist of a bundle, the
// user's languages first, then English. Keys are the English texts; a key without an entry
// shows itself.
#include <QString>

namespace sklplugin {

// The Resources folder of the bundle whose executable holds `address`; empty outside a bundle.
QString bundleResourcesOf(const void* address);
QString localizedIn(const QString& resources, const QString& key);
// A text of the main application's bundle.
QString localizedInMainBundle(const QString& key);
// `text` with each "%@" replaced by the next of `values`.
QString formatted(QString text, const QStringList& values);

namespace {
// Lies in the module that includes this header, so that a plug-in finds its own bundle also in a
// host program that carries the frame itself.
const char kModuleAnchor = 0;
[[maybe_unused]] QString ownResources() { return bundleResourcesOf(&kModuleAnchor); }
}  // namespace

}  // namespace sklplugin
