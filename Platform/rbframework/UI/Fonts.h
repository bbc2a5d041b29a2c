#pragma once
// Framework font names to Qt fonts: "System" and "" are the application font,
// "SmallSystem" a smaller one, "Geneva" a sans font of Debian (DejaVu Sans); any
// other name is taken as a family. Size 0 is the font's standard size; sizes are
// in points of a 72 dpi screen, so a 12 point text is 12 pixels high.
#include <QFont>
#include <QString>

namespace rb {

QFont FrameworkFont(const QString& name, int size, bool bold);

}  // namespace rb
