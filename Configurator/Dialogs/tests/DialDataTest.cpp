// The GSM connection data dialog as the profile builder calls it: when it asks, what it
// returns, its Continue button and its close box.
#include "DialogsFixture.h"
#include "EditField.h"
#include "PushButton.h"
#include "StaticText.h"
#include "WindowGSMInfoEingabe.h"

namespace {

namespace G = GlobalsAndUtils;

class DialDataTest : public dialogstest::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        // Stands in for the real pause: it notes the call and returns at once. The lambda holds
        // this fixture's address, so the base TearDown has to clear the hook before the fixture
        // goes.
        WaitWindow::Pause = [this](double) { events << QStringLiteral("pause"); };
    }
    // Written by both the pause hook and the modal script, so its order shows which of them came
    // first.
    QStringList events;
};

TEST_F(DialDataTest, AsksOnlyWithoutANumberOrWithBothPlaceholders) {
    // The dialog is needed when the number is empty, or when user name and password both hold
    // their placeholder. The placeholder is found in either case and inside longer text, as in "x
    // [insert user NAME] y". One real value beside a number is enough to skip the question.
    struct Case {
        const char* dial;
        const char* user;
        const char* password;
        const char* gprsUser;
        const char* gprsPassword;
        // The GPRS pair replaces the dial-up pair only when vpn and manually are both set, and
        // then value by value: with an empty GPRS user and "gp" as password the result is "u" and
        // "gp".
        bool vpn;
        bool manually;
        bool asked;
        // what the dialog holds when it is shown, or the results when it is not
        const char* username;
        // In the fourth case this is empty although "secret" was passed in: the dialog starts with
        // a blank user name and a blank password there.
        const char* passwordAfter;
    } cases[] = {
        {"", "", "", "", "", false, false, true, "", ""},
        {"0800", "[Insert User Name]", "[Insert Password]", "", "", false, false, true, "", ""},
        {"0800", "x [insert user NAME] y", "[INSERT password]", "", "", false, false, true, "", ""},
        {"", "[Insert User Name]", "secret", "", "", false, false, true, "", ""},
        {"0800", "real", "[Insert Password]", "", "", false, false, false, "real", "[Insert Password]"},
        {"0800", "[Insert User Name]", "pw", "", "", false, false, false, "[Insert User Name]", "pw"},
        {"0800", "u", "p", "gu", "gp", true, true, false, "gu", "gp"},
        {"0800", "u", "p", "", "gp", true, true, false, "u", "gp"},
        {"0800", "u", "p", "gu", "gp", true, false, false, "u", "p"},
        {"0800", "u", "p", "gu", "gp", false, true, false, "u", "p"},
    };
    for (const auto& c : cases) {
        G::VPN = c.vpn;
        G::OPS_Manually = c.manually;
        events.clear();
        // Shown anew in each pass, so that its disappearance or survival tells whether the dialog
        // was brought up.
        WinWaitProfile::Get().Show();
        QStringList shown;
        // The script runs inside getDialUserPassword, while the locals it captures by reference
        // are still alive. It is set up just for the cases that ask.
        if (c.asked)
            responder.OnModal([&](rb::Window& w) {
                auto& d = static_cast<WindowGSMInfoEingabe&>(w);
                events << QStringLiteral("modal");
                shown << d.EditFieldPhoneNumber->Text() << d.EditFieldUserName->Text() << d.EditFieldPassword->Text();
                // The blank has to be dropped from the result while the plus sign and the comma
                // stay, giving "+49171,123".
                d.EditFieldPhoneNumber->SetText(QStringLiteral("+49 171,123"));
                d.PushButtonContinue->Push();
            });
        WindowGSMInfoEingabe& dialog = WindowGSMInfoEingabe::Get();
        // The result is true whether or not the dialog was needed, and the close box test gets
        // true as well. A caller learns of a cancel from bCanceled.
        EXPECT_TRUE(dialog.getDialUserPassword(QString::fromLatin1(c.dial), QString::fromLatin1(c.user),
                                               QString::fromLatin1(c.password), QString::fromLatin1(c.gprsUser),
                                               QString::fromLatin1(c.gprsPassword)));
        const std::string label = std::string(c.dial) + "|" + c.user + "|" + c.password;
        if (c.asked) {
            // The wait window went (with its pause) before the dialog came.
            EXPECT_EQ(events, (QStringList{QStringLiteral("pause"), QStringLiteral("modal")})) << label;
            EXPECT_EQ(shown, (QStringList{QString::fromLatin1(c.dial), QString::fromLatin1(c.username),
                                          QString::fromLatin1(c.passwordAfter)}))
                << label;
            EXPECT_EQ(dialog.dialnumber, QStringLiteral("+49171,123"));
        } else {
            EXPECT_TRUE(events.isEmpty()) << label;
            // Asks whether the window exists without creating it, which Get would do.
            EXPECT_TRUE(rb::ImplicitExists<WinWaitProfile>()) << label;
            EXPECT_EQ(dialog.dialnumber, QString::fromLatin1(c.dial));
            EXPECT_EQ(dialog.username, QString::fromLatin1(c.username)) << label;
            EXPECT_EQ(dialog.password, QString::fromLatin1(c.passwordAfter)) << label;
        }
        EXPECT_FALSE(dialog.bCanceled);
        settle();
    }
    EXPECT_EQ(WindowGSMInfoEingabe::Get().Title(), text(419));
    EXPECT_EQ(WindowGSMInfoEingabe::Get().StaticTextPhoneNumber->Text(), text(340) + QStringLiteral(":"));
    EXPECT_EQ(WindowGSMInfoEingabe::Get().StaticTextPassword->Text(), text(400));
}

TEST_F(DialDataTest, ContinueNeedsSomeTextAndANumberOfDialCharacters) {
    WindowGSMInfoEingabe& d = WindowGSMInfoEingabe::Get();
    EXPECT_FALSE(d.PushButtonContinue->Enabled());
    // One filled field is enough to enable Continue. Whether the number is usable is checked when
    // the button is pushed.
    d.EditFieldUserName->SetText(QStringLiteral("typed user"));
    EXPECT_TRUE(d.PushButtonContinue->Enabled());
    d.EditFieldPassword->SetText(QStringLiteral("typed pw"));
    // Blanks alone count as no number and give 420, while a semicolon, a letter or a trailing
    // carriage return gives 424. The star and the hash of "*99#" are accepted.
    struct Case {
        const char* number;
        int message;  // 0: taken
    } cases[] = {{"", 420}, {"   ", 420}, {"0171;ATH", 424}, {"0171\r", 424}, {"12a", 424}, {"*99#", 0}};
    for (const auto& c : cases) {
        // A marker value: a refused number must leave the earlier result as it was, and only the
        // accepted one may replace it.
        d.dialnumber = QStringLiteral("kept");
        d.Show();
        d.EditFieldPhoneNumber->SetText(QString::fromLatin1(c.number));
        d.PushButtonContinue->Push();
        if (c.message) {
            EXPECT_EQ(responder.Messages().value(responder.Messages().size() - 1), text(c.message)) << c.number;
            EXPECT_TRUE(d.Visible());
            EXPECT_EQ(d.dialnumber, QStringLiteral("kept"));
            // What the user typed is still there.
            activate(d);
            // The activation just before runs the dialog's opening steps again, and these must not
            // clear or refill the fields after a refusal.
            EXPECT_EQ(d.EditFieldUserName->Text(), QStringLiteral("typed user"));
            EXPECT_EQ(d.EditFieldPassword->Text(), QStringLiteral("typed pw"));
        } else {
            EXPECT_FALSE(d.Visible());
            EXPECT_EQ(d.dialnumber, QStringLiteral("*99#"));
            EXPECT_EQ(d.username, QStringLiteral("typed user"));
            EXPECT_EQ(d.password, QStringLiteral("typed pw"));
        }
    }
    d.EditFieldUserName->SetText(QString());
    d.EditFieldPassword->SetText(QString());
    d.EditFieldPhoneNumber->SetText(QString());
    // The button follows the fields in both directions, here after the last text has gone and with
    // the dialog already hidden.
    EXPECT_FALSE(d.PushButtonContinue->Enabled());
}

TEST_F(DialDataTest, TheCloseBoxCancelsAndKeepsTheInstance) {
    // Closes the window as its close box would. The events are processed at once, so the close
    // takes effect within the modal run.
    responder.OnModal([](rb::Window& w) {
        w.close();
        QCoreApplication::processEvents();
    });
    WindowGSMInfoEingabe& d = WindowGSMInfoEingabe::Get();
    EXPECT_TRUE(d.getDialUserPassword(QString(), QStringLiteral("u"), QStringLiteral("p"), QString(), QString()));
    EXPECT_TRUE(d.bCanceled);
    // The close box merely hides this dialog, so the reference stays good and Get returns the same
    // object.
    EXPECT_FALSE(d.Closed());
    EXPECT_FALSE(d.Visible());
    EXPECT_EQ(&WindowGSMInfoEingabe::Get(), &d);
    // The user name comes from the call's argument, as Continue was not pushed and the fields were
    // not read back.
    EXPECT_EQ(d.username, QStringLiteral("u"));
}

}  // namespace
