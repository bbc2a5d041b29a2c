#pragma once
// The search filter of the report window: the lines of the shown text, or the shown table's
// records, kept when they hold the search text in any case (records also through their hidden
// details). Without a search text everything is kept.
#include <QString>
#include <QStringList>

#include "PropertyList.h"

class VTSIArrayController {
  public:
    // Lines at "\n"; a text of one such line is split at "\r" instead.
    void setContentText(const QString& text);
    void setContent(const fnd::PlistValue& records);
    void setSearchString(const QString& text) { searchString = text; }
    const QString& getSearchString() const { return searchString; }

    QStringList arrangedLines() const;
    fnd::PlistValue arrangedRecords() const;
    // A string value holds the text, or a dictionary value does, recursively.
    static bool findInDictionary(const fnd::PlistValue& dictionary, const QString& text);

  private:
    QString searchString;
    QStringList contentText;
    fnd::PlistValue records = fnd::PlistValue::array();
};
