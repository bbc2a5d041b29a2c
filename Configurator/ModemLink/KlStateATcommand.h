#pragma once
// A step that sends one AT command (the only kind of step the configurator makes).
#include "KlSerialState.h"

class KlStateATcommand : public KlSerialState {
  public:
    // mAtCommand is the command without its carriage return.
    KlStateATcommand(klStatedSerial& port, int32_t seconds, const QString& command);

    // Sends the command and a carriage return.
    void action() override;
    void setExpectedReply(const QString& text) { mExpectedReply = text; }

    QString mAtCommand;
};
