#pragma once
// The texts of one named bundle: a key (the English text) is looked up in
// <bundle>/Contents/Resources/<language>.lproj/Localizable.plist, the user's language first,
// then English; a key without an entry is shown as it is.
#include <QString>

class VTBundleTexts {
  public:
    explicit VTBundleTexts(QString bundlePath = QString()) : bundlePath(std::move(bundlePath)) {}
    QString localizedStringForKey(const QString& key) const;
    const QString& path() const { return bundlePath; }

  private:
    QString bundlePath;
};
