#pragma once
// Splits a text into separator-delimited fields, read one after the other.
#include <QString>

class Tokenizer {
  public:
    Tokenizer(const QString& str, const QString& separator) : str(str), separator(separator) {}

    // One more than the number of separators; 0 for an empty text.
    qint32 getTokenNum() const;
    // The next field, counted from 1; empty beyond the last field.
    QString getNextToken();
    void toFirst() { tokenIndex = 1; }
    qint32 getCurrTokenIndex() const { return tokenIndex; }

  private:
    QString str;
    QString separator;
    qint32 tokenIndex = -1;
};
