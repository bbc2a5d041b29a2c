#pragma once
// Answers every modal question at once and appends its text to a log file: lets a run
// of the program without a person at the screen (an end-to-end test) see each message.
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
    QString mLogPath;
};
