/*
 * Settles the phone number, user name and password for a dial-up connection and asks the user only
 * when needed. getDialUserPassword puts its arguments into the members and returns at once if they
 * will do; otherwise it fills the fields and runs the window modally. Continue checks the number
 * and copies the fields back into the members, while the close box sets bCanceled and leaves the
 * members as they were before the question. Both only hide the window, so the caller can read the
 * results from the instance.
 */
#include "WindowGSMInfoEingabe.h"

#include "EditField.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "PushButton.h"
#include "StaticText.h"
#include "WaitWindow.h"

#include <QRegularExpression>

namespace G = GlobalsAndUtils;

namespace {

const QString kUserPlaceholder = QStringLiteral("[Insert User Name]");
const QString kPasswordPlaceholder = QStringLiteral("[Insert Password]");

// A placeholder counts wherever it stands in the value and in any case, so "x[insert password]" is
// recognised too.
bool holds(const QString& value, const QString& placeholder) {
    return value.contains(placeholder, Qt::CaseInsensitive);
}

rb::StaticText* label(rb::Window& window, const char* name, QRect place) {
    auto* l = new rb::StaticText(window, {QString::fromLatin1(name), place});
    l->SetTextSize(12);
    return l;
}

rb::EditField* field(rb::Window& window, const char* name, int top, rb::EditField::Kind kind) {
    auto* f = new rb::EditField(window, {QString::fromLatin1(name), {132, top, 150, 22}}, kind);
    f->SetTextSize(12);
    return f;
}

// Removes the blank character alone. Tabs and hyphens stay in, and isDialString then refuses the
// number. The parameter is a copy, so the caller's text is unchanged.
QString withoutBlanks(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace

WindowGSMInfoEingabe::WindowGSMInfoEingabe()
    : ConfiguratorDialog(QStringLiteral("WindowGSMInfoEingabe"), Frame::Sheet, {}) {
    SetSize(438, 207);
    staticTextUserAdvice = label(*this, "staticTextUserAdvice", {20, 14, 387, 20});
    StaticTextPhoneNumber = label(*this, "StaticTextPhoneNumber", {20, 58, 100, 20});
    StaticTextUsername = label(*this, "StaticTextUsername", {20, 90, 100, 20});
    StaticTextPassword = label(*this, "StaticTextPassword", {20, 122, 100, 20});
    EditFieldPhoneNumber = field(*this, "EditFieldPhoneNumber", 57, rb::EditField::Kind::SingleLine);
    EditFieldPhoneNumber->TextChange = [this] { EditFieldPhoneNumber_TextChange(); };
    EditFieldUserName = field(*this, "EditFieldUserName", 91, rb::EditField::Kind::SingleLine);
    EditFieldUserName->TextChange = [this] { EditFieldUserName_TextChange(); };
    EditFieldPassword = field(*this, "EditFieldPassword", 125, rb::EditField::Kind::Masked);
    EditFieldPassword->TextChange = [this] { EditFieldPassword_TextChange(); };
    PushButtonContinue = new rb::PushButton(*this, {QStringLiteral("PushButtonContinue"), {307, 167, 100, 20}});
    PushButtonContinue->SetTextSize(12);
    PushButtonContinue->Action = [this] { PushButtonContinue_Action(); };
}

WindowGSMInfoEingabe& WindowGSMInfoEingabe::Get() { return rb::Implicit<WindowGSMInfoEingabe>(); }

void WindowGSMInfoEingabe::Event_Open() {
    StaticTextPhoneNumber->SetText(G::texte(340) + QStringLiteral(":"));
    StaticTextUsername->SetText(G::texte(418) + QStringLiteral(":"));
    StaticTextPassword->SetText(G::texte(400));
    staticTextUserAdvice->SetText(G::texte(900));
    SetTitle(G::texte(419));
    PushButtonContinue->SetCaption(G::texte(137));
    // Gives Continue its state at opening, before an edit has triggered a TextChange.
    checkContiuneButtonCondition();
}

bool WindowGSMInfoEingabe::getDialUserPassword(const QString& dialNumber, const QString& userName,
                                               const QString& password_, const QString& gprsUser,
                                               const QString& gprsPassword) {
    // The instance is reused, so a cancel from an earlier question must not carry over.
    bCanceled = false;
    username = userName;
    password = password_;
    // The GPRS values take precedence only with both flags set, and each only if it is not empty.
    // With a GPRS user but no GPRS password, the user name is replaced and the passed password
    // stays.
    if (G::VPN && G::OPS_Manually) {
        if (!gprsUser.isEmpty()) username = gprsUser;
        if (!gprsPassword.isEmpty()) password = gprsPassword;
    }
    dialnumber = dialNumber;
    // A missing number is reason enough to ask. With a number present, both values must hold their
    // placeholder; if only one does, the values are returned without a question.
    const bool ask =
        dialNumber.isEmpty() || (holds(username, kUserPlaceholder) && holds(password, kPasswordPlaceholder));
    if (!ask) return true;
    // Placeholder text is not offered for editing. The user name decides for both fields.
    if (holds(username, kUserPlaceholder)) {
        username.clear();
        password.clear();
    }
    // The fields are filled once: what the user types survives a refused Continue.
    EditFieldPassword->SetText(password);
    EditFieldPhoneNumber->SetText(dialnumber);
    EditFieldUserName->SetText(username);
    // The wait window goes away before the question appears. If it is open, its closing pause runs
    // first.
    WinWaitProfile::CloseIfOpen();
    ShowModal();
    return true;
}

bool WindowGSMInfoEingabe::isDialString(const QString& number) {
    // The plus sign refuses an empty string. Blanks are not in the set: "0171 234" fails and
    // "0171234" passes, so the caller strips blanks first. The pattern is built once, on the first
    // call.
    static const QRegularExpression dial(QStringLiteral("^[0-9+*#,PTWptw]+$"));
    return dial.match(number).hasMatch();
}

void WindowGSMInfoEingabe::EditFieldPhoneNumber_TextChange() { checkContiuneButtonCondition(); }
void WindowGSMInfoEingabe::EditFieldUserName_TextChange() { checkContiuneButtonCondition(); }
void WindowGSMInfoEingabe::EditFieldPassword_TextChange() { checkContiuneButtonCondition(); }

void WindowGSMInfoEingabe::checkContiuneButtonCondition() {
    const auto length =
        EditFieldPhoneNumber->Text().size() + EditFieldUserName->Text().size() + EditFieldPassword->Text().size();
    // One character in any of the three fields enables the button; whether the number is usable is
    // checked only when Continue is pressed.
    PushButtonContinue->SetEnabled(length != 0);
}

bool WindowGSMInfoEingabe::isVaildPhoneNumber() const { return !withoutBlanks(EditFieldPhoneNumber->Text()).isEmpty(); }

void WindowGSMInfoEingabe::PushButtonContinue_Action() {
    // An empty number and one with wrong characters get different messages. Both return without
    // Hide, so the question stays open with the typed text.
    if (!isVaildPhoneNumber()) {
        rb::MsgBox(G::texte(420));
        return;
    }
    const QString number = withoutBlanks(EditFieldPhoneNumber->Text());
    // The number goes into the dial command: nothing but dial characters may reach it.
    if (!isDialString(number)) {
        rb::MsgBox(G::texte(424));
        return;
    }
    // The members change only after both checks have passed, and the number is stored without its
    // blanks.
    dialnumber = number;
    username = EditFieldUserName->Text();
    password = EditFieldPassword->Text();
    Hide();
}

bool WindowGSMInfoEingabe::Event_CancelClose(bool appQuitting) {
    // While the application quits, false lets the close go ahead. Otherwise true stops it, and the
    // window is hidden instead, so that bCanceled can still be read.
    if (appQuitting) return false;
    bCanceled = true;
    Hide();
    return true;
}
