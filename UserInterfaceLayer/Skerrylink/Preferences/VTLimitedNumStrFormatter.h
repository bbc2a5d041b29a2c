#pragma once
// Limits a text field to integers of at most maxDigitsNum characters while they are typed; a
// refused text beeps and leaves the field as it was.
#include <QValidator>
#include <QVariant>

#include <limits>

class VTLimitedNumStrFormatter : public QValidator {
    Q_OBJECT
  public:
    explicit VTLimitedNumStrFormatter(unsigned maxDigits = std::numeric_limits<unsigned>::max(),
                                      QObject* parent = nullptr)
        : QValidator(parent), maxDigitsNum(maxDigits) {}

    unsigned getMaxDigitsNum() const { return maxDigitsNum; }
    void setMaxDigitsNum(unsigned digits) { maxDigitsNum = digits; }

    // A text unchanged, a number as its decimal text, anything else "".
    static QString stringForObjectValue(const QVariant& value);
    // An integer text as its number, any other text as it is.
    static QVariant getObjectValue(const QString& text);
    bool isPartialStringValid(const QString& text) const;
    // Whether reading integers one after the other (white space between them skipped) reaches
    // the end of the text.
    static bool isInteger(const QString& text);

    State validate(QString& input, int& pos) const override;

  private:
    unsigned maxDigitsNum;
};
