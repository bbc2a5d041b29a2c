/*
 * Answers dialogs and modal windows from a script and writes what was shown and done to a log, so
 * that the program can run without a person. Script entries are used strictly in order: one that
 * does not fit the current event stays first and holds back those after it. A window without a
 * fitting entry gets the given input, if there is one, and its default button. The answer is
 * registered before the base class is called, which then applies it. After initialisation the
 * resulting settings are logged, and a quit entry that is next in line ends the program.
 */
#include "ModalLogResponder.h"

#include "EditField.h"
#include "GSMNetworks.h"
#include "GlobalsAndUtils.h"
#include "ListBox.h"
#include "Menu.h"
#include "MenuItem.h"
#include "PopupMenu.h"
#include "PushButton.h"
#include "StaticText.h"
#include "Window.h"
#include "WindowControls.h"

#include <QCoreApplication>
#include <QFile>

// Entries are separated by "|" and blank ones are dropped: "dialog: OK | | quit" gives two
// entries. A caption therefore cannot contain that character.
ModalLogResponder::ModalLogResponder(const QString& logPath, const QString& input, const QString& script)
    : mLogPath(logPath), mInput(input) {
    for (const QString& entry : script.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (!entry.trimmed().isEmpty()) mScript << entry.trimmed();
}

// An empty result means that the first entry does not fit, and the script is left as it is. An
// entry with nothing after its prefix, such as "quit", returns one space, so that callers can tell
// it from no match.
QString ModalLogResponder::takeEntry(const QString& prefix) {
    if (mScript.isEmpty() || !mScript.first().startsWith(prefix, Qt::CaseInsensitive)) return {};
    const QString rest = mScript.takeFirst().mid(prefix.size()).trimmed();
    return rest.isEmpty() ? QStringLiteral(" ") : rest;
}

void ModalLogResponder::append(const QString& kind, const QString& text) const {
    QFile log(mLogPath);
    // The log is opened anew for each entry and closed after it; if it cannot be opened, the entry
    // is dropped and the run goes on.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    // One entry per line: the text's own line ends become "\n" escapes.
    QString line = text;
    // The pair goes first: replaced singly, "a\r\nb" would give two escapes for one line end.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    log.write((kind + QStringLiteral(": ") + line + QLatin1Char('\n')).toUtf8());
}

// Logs the status only when it differs from the last one logged, and does nothing while the main
// window or its label does not exist.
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
    if (const QString caption = takeEntry(QStringLiteral("dialog:")); !caption.isEmpty()) {
        // The caption must equal the alternate or cancel caption exactly; any other text counts as
        // the action button.
        const rb::DialogButton button = caption == spec.alternateCaption ? rb::DialogButton::Alternate
                                        : caption == spec.cancelCaption  ? rb::DialogButton::Cancel
                                                                         : rb::DialogButton::Action;
        append(QStringLiteral("pushed"), caption);
        AnswerDialog(button);
    }
    return ScriptedResponder::Dialog(spec);
}

void ModalLogResponder::RunModal(rb::Window& window) {
    appendStatusLine();
    append(QStringLiteral("window"), window.Name());
    // A script entry takes precedence over the general input. With neither, no handler is set here
    // and the base class decides.
    if (const QString steps = takeEntry(QStringLiteral("window ") + window.Name() + QLatin1Char(':')); !steps.isEmpty())
        OnModal([this, steps](rb::Window& shown) { runSteps(shown, steps); });
    else if (!mInput.isEmpty())
        OnModal([this](rb::Window& shown) { answer(shown); });
    ScriptedResponder::RunModal(window);
}

// Steps are separated by commas and run in order. "pick List1 New York, push OK" selects the first
// row of List1 that contains "New York", ignoring case, and then pushes the button named OK. A
// step with too few words or an unknown control is passed over.
void ModalLogResponder::runSteps(rb::Window& window, const QString& steps) {
    for (const QString& step : steps.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = step.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 2 && words[0] == QStringLiteral("push")) {
            if (auto* button = window.Find<rb::PushButton>(words[1])) {
                // The caption is logged before the push, which may close the window.
                append(QStringLiteral("pushed"), button->Caption());
                button->Push();
            }
        } else if (words.size() >= 3 && words[0] == QStringLiteral("pick")) {
            const QString text = words.mid(2).join(QLatin1Char(' '));
            auto* list = window.Find<rb::ListBox>(words[1]);
            // "#n" picks row n.
            const bool byIndex = text.startsWith(QLatin1Char('#'));
            for (int row = 0; list && row < list->ListCount(); ++row)
                if (byIndex ? row == text.mid(1).toInt() : list->List(row).contains(text, Qt::CaseInsensitive)) {
                    append(QStringLiteral("picked"), list->List(row));
                    list->SetListIndex(row);
                    break;
                }
        }
    }
}

void ModalLogResponder::InitialisationEnded() {
    namespace G = GlobalsAndUtils;
    appendStatusLine();
    rb::Window* main = WindowControls::find(QStringLiteral("Fenster6"));
    const auto* label = main ? main->Find<rb::StaticText>(QStringLiteral("StaticTextConnectionSettingsData")) : nullptr;
    const auto* popup = main ? main->Find<rb::PopupMenu>(QStringLiteral("PopupMenuConnectionSettingsData")) : nullptr;
    // The popup's first row counts while the popup is visible, otherwise the label's text.
    const QString settings = popup && popup->Visible() ? popup->List(0) : label ? label->Text() : QString();
    append(QStringLiteral("initialised"), mLoggedStatus);
    append(QStringLiteral("operator"), GSMNetworks::GetOPS_ID());
    append(QStringLiteral("settings"), settings);
    append(QStringLiteral("apn"), G::GDCONT_APN);
    append(QStringLiteral("user"), G::GUsername);
    // Only whether a password is set goes into the log, not the password itself.
    append(QStringLiteral("password"), G::GPassword.isEmpty() ? QStringLiteral("empty") : QStringLiteral("set"));
    if (takeEntry(QStringLiteral("quit")).isEmpty()) return;
    // From the event loop, as a person's choice would come.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (rb::MenuItem* quit = Menu::Get().FindItem(QStringLiteral("FileQuit"))) quit->Trigger();
        },
        Qt::QueuedConnection);
}

// Only the first edit field is filled, and the default button is looked for afterwards, so that
// the push finds the input already in place.
void ModalLogResponder::answer(rb::Window& window) {
    for (rb::Control* control : window.Controls())
        if (auto* field = dynamic_cast<rb::EditField*>(control)) {
            field->Type(mInput);
            // Input for a password field is logged as asterisks of the same length: "abcd" becomes
            // "****".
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
