#pragma once
// The dial-up data of a circuit-switched connection: phone number, user name and
// password. getDialUserPassword asks only when the number is missing or both account
// values are the placeholders; the results stay in the instance, which Continue hides.
#include "ConfiguratorDialog.h"

namespace rb {
class EditField;
class PushButton;
class StaticText;
}  // namespace rb

class WindowGSMInfoEingabe : public ConfiguratorDialog {
    Q_OBJECT
  public:
    WindowGSMInfoEingabe();

    // The one instance; made, on screen, on first use.
    static WindowGSMInfoEingabe& Get();

    // Always true; the answers are username, password and dialnumber, and bCanceled
    // when the user closed the dialog instead.
    bool getDialUserPassword(const QString& dialNumber, const QString& userName, const QString& password,
                             const QString& gprsUser, const QString& gprsPassword);

    // A number of V.250 dial characters: digits, "+*#," and the modifiers P, T, W.
    static bool isDialString(const QString& number);

    void EditFieldPhoneNumber_TextChange();
    void EditFieldUserName_TextChange();
    void EditFieldPassword_TextChange();
    void PushButtonContinue_Action();

    QString username;
    QString password;
    QString dialnumber;
    bool bCanceled = false;

    rb::StaticText* staticTextUserAdvice;
    rb::StaticText* StaticTextPhoneNumber;
    rb::StaticText* StaticTextUsername;
    rb::StaticText* StaticTextPassword;
    rb::EditField* EditFieldPhoneNumber;
    rb::EditField* EditFieldUserName;
    rb::EditField* EditFieldPassword;
    rb::PushButton* PushButtonContinue;

  protected:
    void Event_Open() override;
    // The close box cancels: the dialog hides and keeps its instance for the caller.
    bool Event_CancelClose(bool appQuitting) override;

  private:
    void checkContiuneButtonCondition();
    bool isVaildPhoneNumber() const;
};
