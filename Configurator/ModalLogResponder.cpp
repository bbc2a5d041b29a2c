#include "ModalLogResponder.h"

#include "EditField.h"
#include "PushButton.h"
#include "StaticText.h"
#include "Window.h"
#include "WindowControls.h"

#include <QFile>

void ModalLogResponder::append(const QString& kind, const QString& text) const {
    QFile log(mLogPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    // One entry per line: the text's own line ends become "\n" escapes.
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    log.write((kind + QStringLiteral(": ") + line + QLatin1Char('\n')).toUtf8());
}

void ModalLogResponder::appendStatusLine() {
    rb::Window* main = WindowControls::find(QStringLiteral("Fenster6"));
    auto* label = main ? main->Find<rb::StaticText>(QStringLiteral("StaticTextModemstatus")) : nullptr;
    if (!label || label->Text() == mLoggedStatus) return;
    mLoggedStatus = label->Text();
    append(QStringLiteral("status"), mLoggedStatus);
}

void ModalLogResponder::Message(const QString& text) {
    appendStatusLine();
    append(QStringLiteral("message"), text);
    ScriptedResponder::Message(text);
}

rb::DialogButton ModalLogResponder::Dialog(const rb::MessageDialogSpec& spec) {
    appendStatusLine();
    append(QStringLiteral("dialog"), spec.message);
    return ScriptedResponder::Dialog(spec);
}

void ModalLogResponder::RunModal(rb::Window& window) {
    appendStatusLine();
    append(QStringLiteral("window"), window.Name());
    if (!mInput.isEmpty()) OnModal([this](rb::Window& shown) { answer(shown); });
    ScriptedResponder::RunModal(window);
}

void ModalLogResponder::answer(rb::Window& window) {
    for (rb::Control* control : window.Controls())
        if (auto* field = dynamic_cast<rb::EditField*>(control)) {
            field->Type(mInput);
            append(QStringLiteral("typed"), field->Password() ? QString(mInput.size(), QLatin1Char('*')) : mInput);
            break;
        }
    for (rb::Control* control : window.Controls())
        if (auto* button = dynamic_cast<rb::PushButton*>(control); button && button->Default()) {
            append(QStringLiteral("pushed"), button->Caption());
            button->Push();
            return;
        }
}
