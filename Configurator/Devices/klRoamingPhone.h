#pragma once
// Splits the combined reply to an operator, registration and IMSI query ("AT+COPS=3,2;+COPS?;+creg?;+cimi").
#include "klPhone.h"

class klRoamingPhone : public klPhone {
  public:
    // Line-based: `status` becomes "Not decomposed yet"; `mOperator` and `registration`
    // are the "cops" and "creg" lines without their "+", `imsi` the text between the
    // registration line and "ok". A reply without "cops", "creg" and "ok" gives three
    // empty texts.
    void decomposeExtendeCopsCallReply(const QString& reply, QString& status, QString& mOperator, QString& registration,
                                       QString& imsi) const;

    // Pattern-based: the operator id after "+COPS:", the registration state after
    // "+CREG:" and the 14-20 digit IMSI, in that order. False at the first part missing;
    // the parts found before it are already written. `status` is not touched.
    bool decomposeCopsCregCimiCall(const QString& reply, QString& status, QString& mOperator, QString& registration,
                                   QString& imsi) const;
};
