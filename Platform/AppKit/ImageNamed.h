#pragma once
// Images by name from a bundle's resources, as the toolkit finds them: the name as given, else
// the name with one of the picture extensions the bundles ship (gif, png, tiff).
#include <QImage>
#include <QString>

namespace fnd {
class Bundle;
}

namespace appkit {

// A null image when the bundle is null or holds no readable picture of that name.
QImage imageNamed(const fnd::Bundle* bundle, const QString& name);

}  // namespace appkit
