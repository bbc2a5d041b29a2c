#pragma once
// A step on the modem port: it reads the port at each check, looks for its expected
// reply and shows or logs what it read.
#include "State.h"

#include <cstdint>

class klStatedSerial;
namespace rb {
class EditField;
}

class KlSerialState : public State {
  public:
    // Without a port: tells the developer and sets nothing.
    KlSerialState();
    KlSerialState(klStatedSerial& port, int32_t seconds);

    // Reads everything the port holds and looks for the goal in what arrived since the
    // step's last send: a reply line equal to the goal (letter case ignored), so neither
    // an echoed command nor an operator name containing it, and a goal split over two
    // reads is still found. The hook gets the step's whole collected text.
    virtual bool checkgoal();
    // What arrived since the step's last send holds a final result code: the modem has
    // ended its reply, whether or not with the goal.
    bool replyEnded() const;
    // Meant to be replaced: tells the developer.
    void action() override;

    // The port's write, then the wait until it has gone out.
    void writeToSerial(const QString& text);
    // Keeps the terminal field only while the preference "EnableTerminalLog" is "true".
    void setReplyHook(rb::EditField* field);
    klStatedSerial* getSerial() const { return mRefSerial; }
    // Shows the text in the terminal field, or writes it as one roaming-log line; a PIN
    // in it is masked either way.
    void writeLog(const QString& text);

    klStatedSerial* mRefSerial = nullptr;
    rb::EditField* mrefEditDebugFieldReply = nullptr;
    QString mExpectedReply = QStringLiteral("OK");

  private:
    QString mSinceSend;
};
