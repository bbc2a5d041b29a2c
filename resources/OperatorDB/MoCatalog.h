#pragma once
// The translations of one gettext message catalogue (a ".mo" file).
#include <QHash>
#include <QString>

class MoCatalog {
  public:
    // An unreadable or malformed file gives an empty catalogue.
    explicit MoCatalog(const QString& path);
    // The translation of the English text, or the text itself when there is none.
    QString translate(const QString& english) const;
    bool isEmpty() const { return translations_.isEmpty(); }

  private:
    QHash<QString, QString> translations_;
};
