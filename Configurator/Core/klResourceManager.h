#pragma once
// The localised texts: lists the installed languages ("<name>.lproj" folders of the
// Resources folder), loads one language's "Tessaline.res" and answers lookups by number.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

class klResourceManager {
  public:
    // Lists the languages and loads English; without English it shows the missing-files
    // message and asks the application to quit.
    klResourceManager();

    // True when the language's text file was read. A language that is not installed, or
    // whose file is missing, leaves the current texts in place.
    bool Load(const QString& language);
    void getAvailableLanguages(QStringList& languages) const;
    // The text of a number after the in-app plug-in step, or the missing-text message.
    QString texte(int32_t index) const;

    // False after the constructor found no English texts.
    bool isReady() const { return mReady; }

  private:
    QStringList mAvailableLanguages;
    QHash<QString, QString> mDictResString;
    bool mReady = false;
};
