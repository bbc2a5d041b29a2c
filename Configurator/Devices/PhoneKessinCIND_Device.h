#pragma once
// Kessin phones that report their signal as a value of the indicator list ("AT+CIND?").
#include "klPhone.h"

class QRegularExpression;

class PhoneKessinCIND_Device : public klPhone {
  public:
    // A copy of `source` that shares its device identifier table; mRoaming and
    // mModemPrettyName start as in a new model.
    explicit PhoneKessinCIND_Device(const klPhone& source);

    QString getSignalATCommand() const override;

    // The fifth value of the "+CIND:" list times 6, as decimal text; "0" when the reply
    // has no such value.
    virtual QString getSignalstrength(const QString& reply) const;

  protected:
    // The signal value: the first digit matched by group 1 of `pattern`, times 6.
    static QString signalFrom(const QString& reply, const QRegularExpression& pattern);
};
