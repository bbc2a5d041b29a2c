#pragma once
// The main application's texts: a key is looked up in <language>.lproj/<table>.plist of the
// application bundle's resources (the user's language first, then English); a key without an
// entry is shown as it is.
#include <QString>

namespace SKLText {

QString localized(const QString& key, const QString& table = QStringLiteral("Localizable"));

}  // namespace SKLText
