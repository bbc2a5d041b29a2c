#pragma once
// Kessin phones that report their signal as a value of the indicator list ("AT+CIND?").
#include "klPhone.h"

class PhoneKessinCIND_Device : public klPhone {
  public:
    // A copy of `source` that shares its device identifier table; mRoaming and
    // mModemPrettyName start as in a new model.
    explicit PhoneKessinCIND_Device(const klPhone& source);

    QString getSignalATCommand() const override;

    // The signal query of the next measurement: the first one also asks for the
    // indicators' names ("CIND=?;+CIND?"), every later one for the values alone, so a
    // phone that refuses the names is asked for them once only.
    QString nextSignalQuery() override;
    // Takes the place of the "signal" indicator from the list of names in a reply to
    // "+CIND=?"; a reply without such a list, or a list without "signal", leaves the
    // model's own place.
    void readIndicatorNames(const QString& reply);
    // An answer to the indicator query: its names are read, then the signal value.
    std::optional<QString> ownSignalReading(const QString& reply) override;

    // The value at the signal's place of the "+CIND:" list times 6, as decimal text; "0"
    // when the reply has no such value.
    QString getSignalstrength(const QString& reply) const;

  protected:
    // The place (from 1) read while no list of names has said otherwise: the fifth.
    virtual int defaultSignalPlace() const;

  private:
    bool mIndicatorNamesAsked = false;
    int mSignalPlace = 0;  // 0: the default place
};
