#pragma once
// Answers every modal question at once and appends its text to a log file: lets a run
// of the program without a person at the screen (an end-to-end test, the demo) see each
// message, and the main window's device status line as it stood when the question came.
// The program installs it when the environment variable SKL_MODAL_LOG names the file.
#include "ScriptedResponder.h"

#include <QString>

class ModalLogResponder : public rb::ScriptedResponder {
public:
    explicit ModalLogResponder(const QString& logPath) : mLogPath(logPath) {}

    void Message(const QString& text) override;
    rb::DialogButton Dialog(const rb::MessageDialogSpec& spec) override;
    void RunModal(rb::Window& window) override;

private:
    void append(const QString& kind, const QString& text) const;
    // A "status" entry when the device status line changed since the last entry.
    void appendStatusLine();
    QString mLogPath;
    QString mLoggedStatus;
};
