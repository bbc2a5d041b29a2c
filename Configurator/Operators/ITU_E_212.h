#pragma once
// An operator identifier (MCC followed by MNC) parsed into its two numbers.
#include <QString>

class ITU_E_212 {
  public:
    explicit ITU_E_212(const QString& text) { String2Val(text); }

    void String2Val(const QString& text);
    bool isEqual(const ITU_E_212* other) const;
    // Retired: the MNC length now comes from the country.
    qint32 GetLenMNC_old(qint32 mcc) const;
    // The canonical identifier, the MNC padded to the length of the first country of the
    // MCC; "00001" for the custom pseudo-operator, empty for an MCC no country has.
    // The flag does not change the result.
    QString toString(bool flag) const;

    qint32 MCC = 0;
    qint32 MNC = 0;
};
