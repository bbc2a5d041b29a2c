/*
 * Builds a font from the application's own, replacing the family where the name calls for it, then
 * settles size and weight.
 */
#include "Fonts.h"

#include <QApplication>

namespace rb {

QFont FrameworkFont(const QString& name, int size, bool bold) {
  QFont font = QApplication::font();
  if (name.compare(QLatin1String("Geneva"), Qt::CaseInsensitive) == 0) {
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
  } else if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0) {
    // Changes just the fallback: size 0 gives 10 pixels here and 12 for other names, while an
    // explicit size is kept.
    if (size <= 0) size = 10;
  } else if (!name.isEmpty() && name.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0) {
    font.setFamily(name);
  }
  font.setPixelSize(size > 0 ? size : 12);
  font.setBold(bold);
  return font;
}

}  // namespace rb
