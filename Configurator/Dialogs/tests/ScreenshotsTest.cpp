// Pictures of the dialogs as an X server shows them, for a person to look at, in the folder
// that SKL_DIALOG_SHOTS names (its test runs it under xvfb-run with QT_QPA_PLATFORM=xcb).
#include "ConfigCustomSettings.h"
#include "DialogsFixture.h"
#include "EditField.h"
#include "EingabeVPNWindow.h"
#include "Fenster6.h"
#include "FensterTimedPleaseWait.h"
#include "FensterTrySetOpsOrAutomaticOrCancel.h"
#include "PushButton.h"
#include "StaticText.h"
#include "WindowGSMInfoEingabe.h"
#include "WindowTryAgainOrAbort.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

namespace G = GlobalsAndUtils;

class Screenshots : public dialogstest::Fixture {
  protected:
    // The base set-up comes first. A failed ASSERT in SetUp keeps the test body from running, so
    // no picture is taken without a usable folder.
    void SetUp() override {
        Fixture::SetUp();
        folder = qEnvironmentVariable("SKL_DIALOG_SHOTS");
        // An empty folder would turn the file names into paths at the file system's root, such as
        // /please-wait-en.png.
        ASSERT_FALSE(folder.isEmpty()) << "SKL_DIALOG_SHOTS names no folder";
        ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    }
    // Waits until the window system has drawn the window, then takes it from the screen.
    void shoot(rb::Window& window, const QString& name) {
        // The picture is cut from the screen, so the window must lie fully on it and above the
        // others.
        window.move(40, 40);
        window.Show();
        window.raise();
        // A failed ASSERT here leaves only this helper; the calling test goes on with its next
        // dialog.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000)) << name.toStdString();
        QCoreApplication::processEvents();  // the paint that the exposure asked for
        const QRect r = window.geometry();
        // Window id 0 means the whole screen, and the rectangle selects the part to copy. The
        // geometry leaves out the window frame and is read after exposure, when the position is
        // settled.
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
        EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
        window.Hide();
    }
    QString folder;
};

TEST_F(Screenshots, OfTheDialogs) {
    for (const int language : {2, 1}) {
        // The language is set before the windows are fetched, because their texts are loaded from
        // it.
        App::setlanguage(language);
        const QString suffix = language == 1 ? QStringLiteral("-de") : QStringLiteral("-en");
        FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
        wait.FensterTimedPleaseWait_(300);
        // The 300 in the text repeats the limit passed above; the two must be changed together.
        wait.StaticTextReason->SetText(text(370) + QStringLiteral("300 ") + text(369));
        wait.PushButtonCancel->SetCaption(text(319));
        shoot(wait, QStringLiteral("please-wait") + suffix);

        auto* question = new WindowTryAgainOrAbort();
        question->Open();
        question->StaticTextTryAgainOrAbortMessage->SetText(text(394));
        question->PushButtonTryAgain->SetCaption(text(396));
        shoot(*question, QStringLiteral("try-again") + suffix);
        question->Close();

        shoot(FensterTrySetOpsOrAutomaticOrCancel::Get(), QStringLiteral("setops-failed") + suffix);

        // This call has to come before the uses of G::EingabeVPN, which is dereferenced without a
        // check.
        Fenster6::Get().openEingabeVPNSheetWindow();
        G::EingabeVPN->Edit_VPN_UN->SetText(QStringLiteral("internet@internet.example"));
        G::EingabeVPN->Edit_VPN_PW->SetText(QStringLiteral("secret"));
        shoot(*G::EingabeVPN, QStringLiteral("custom-settings") + suffix);
        G::EingabeVPN->Close();

        WindowGSMInfoEingabe& dial = WindowGSMInfoEingabe::Get();
        dial.EditFieldUserName->SetText(QStringLiteral("dialup"));
        shoot(dial, QStringLiteral("gsm-data") + suffix);
        dial.Close();
        settle();
        // Clears the windows of this round so that the next language starts with new ones.
        rb::Window::DestroyAll();
    }
}

}  // namespace
