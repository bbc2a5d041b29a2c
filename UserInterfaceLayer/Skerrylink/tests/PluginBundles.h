#pragma once
// Plug-in bundles for the tests: the build's test plug-ins laid out as bundles in a folder.
#include <QString>

namespace surfacetest {

// Creates `folder` and its parents; the folder itself gets mode 0755.
void makeFolder(const QString& folder);
// Lays out <folder>/<bundleName>.bundle with the test plug-in `plugin` as its executable;
// returns the bundle's path.
QString makeBundle(const QString& folder, const QString& bundleName, const QString& plugin);

}  // namespace surfacetest
