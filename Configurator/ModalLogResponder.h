#pragma once
// Answers every modal question at once and appends its text to a log file: lets a run
// of the program without a person at the screen (an end-to-end test, the demo) see each
// message, and the main window's device status line as it stood when the question came.
// The program installs it when the environment variable SKL_MODAL_LOG names the file. With
// an input (SKL_MODAL_INPUT) a window shown modally is answered as a person would: the
// input typed into its first edit field, then its default button pushed (the demo types
// the simulated card's PIN so).
//
// A script (SKL_MODAL_SCRIPT) answers the questions in order, entries separated by "|":
//   "dialog: CAPTION"                    the next dialog's button of that caption;
//   "window NAME: STEP, STEP ..."        the next window of that name shown modally, with
//                                        the steps "push BUTTON" and "pick LIST TEXT" (the
//                                        first row of the list holding the text, or "#n"
//                                        for row n);
//   "quit"                               the Quit menu item, once the initialisation ended.
// A question the next entry does not answer gets the default answer. When the modem's
// initialisation ends the log gets the status line, the operator id, the settings text,
// the access point and user name, and whether a password is set.
#include "ScriptedResponder.h"

#include <QString>
#include <QStringList>

namespace rb {
class Window;
}

class ModalLogResponder : public rb::ScriptedResponder {
  public:
    ModalLogResponder(const QString& logPath, const QString& input, const QString& script = {});

    void Message(const QString& text) override;
    rb::DialogButton Dialog(const rb::MessageDialogSpec& spec) override;
    void RunModal(rb::Window& window) override;
    // The modem's initialisation has ended.
    void InitialisationEnded();

  private:
    void append(const QString& kind, const QString& text) const;
    // A "status" entry when the device status line changed since the last entry.
    void appendStatusLine();
    // Types the input and pushes the default button; the log shows a masked field's input as "*".
    void answer(rb::Window& window);
    // The next script entry when it begins with the prefix (which is taken off); empty otherwise.
    QString takeEntry(const QString& prefix);
    void runSteps(rb::Window& window, const QString& steps);
    QString mLogPath;
    QString mInput;
    QString mLoggedStatus;
    QStringList mScript;
};
