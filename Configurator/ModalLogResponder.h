#pragma once
// Answers every modal question at once and appends its text to a log file: lets a run
// of the program without a person at the screen (an end-to-end test, the demo) see each
// message, and the main window's device status line as it stood when the question came.
// The program installs it when the environment variable SKL_MODAL_LOG names the file. With
// an input (SKL_MODAL_INPUT) a window shown modally is answered as a person would: the
// input typed into its first edit field, then its default button pushed (the demo types
// the simulated card's PIN so).
#include "ScriptedResponder.h"

#include <QString>

namespace rb {
class Window;
}

class ModalLogResponder : public rb::ScriptedResponder {
  public:
    ModalLogResponder(const QString& logPath, const QString& input) : mLogPath(logPath), mInput(input) {}

    void Message(const QString& text) override;
    rb::DialogButton Dialog(const rb::MessageDialogSpec& spec) override;
    void RunModal(rb::Window& window) override;

  private:
    void append(const QString& kind, const QString& text) const;
    // A "status" entry when the device status line changed since the last entry.
    void appendStatusLine();
    // Types the input and pushes the default button; the log shows a masked field's input as "*".
    void answer(rb::Window& window);
    QString mLogPath;
    QString mInput;
    QString mLoggedStatus;
};
