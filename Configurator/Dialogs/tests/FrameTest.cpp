// What every dialog shares: the layout of the localised PIN dialog, the one instance and
// its life, modal runs that end when a handler hides or closes, and captions from texts.
#include "DialogsFixture.h"
#include "EditField.h"
#include "Eingabe.h"
#include "ConfigCustomSettings.h"
#include "EingabeVPNWindow.h"
#include "Fenster7.h"
#include "FensterRCBand.h"
#include "FensterSprachwahl.h"
#include "FensterTimedPleaseWait.h"
#include "FensterTrySetOpsOrAutomaticOrCancel.h"
#include "LoggerWin.h"
#include "PushButton.h"
#include "RadioButton.h"
#include "StaticText.h"
#include "WindowGSMInfoEingabe.h"
#include "WindowTryAgainOrAbort.h"

namespace {

using FrameTest = dialogstest::Fixture;

TEST_F(FrameTest, PinDialogIsLaidOutForItsLanguage) {
    struct Case {
        int language;
        QRect cancel;
    } cases[] = {{2, {23, 88, 72, 20}}, {1, {13, 88, 91, 20}}};
    for (const auto& c : cases) {
        App::setlanguage(c.language);
        Eingabe& pin = Eingabe::Get();
        EXPECT_EQ(pin.ButtonAbbruch->Caption(), text(612));
        EXPECT_EQ(pin.Text1->Bounds(), QRect(20, 13, 177, 23));
        EXPECT_EQ(pin.EditField1->Bounds(), QRect(59, 46, 97, 22));
        EXPECT_EQ(pin.ButtonAbbruch->Bounds(), c.cancel) << c.language;
        EXPECT_EQ(pin.ButtonOK->Bounds(), QRect(119, 88, 73, 20));
        EXPECT_EQ(pin.Width(), 207);
        EXPECT_EQ(pin.Height(), 128);
        pin.Close();
        settle();
    }
}

TEST_F(FrameTest, OneInstanceClosedComesBackWithItsDefaultsHiddenKeepsItsState) {
    FensterTrySetOpsOrAutomaticOrCancel& first = FensterTrySetOpsOrAutomaticOrCancel::Get();
    EXPECT_TRUE(first.Visible());  // on screen from creation
    EXPECT_EQ(first.nResult, 0);
    first.PushButtonSetAutoOps->Push();
    EXPECT_FALSE(first.Visible());
    // Hidden: the same window with its answer.
    EXPECT_EQ(&FensterTrySetOpsOrAutomaticOrCancel::Get(), &first);
    EXPECT_EQ(FensterTrySetOpsOrAutomaticOrCancel::Get().nResult, 3);
    // Closed (its close box): the next use makes a fresh one, visible at once.
    first.Close();
    settle();
    FensterTrySetOpsOrAutomaticOrCancel& fresh = FensterTrySetOpsOrAutomaticOrCancel::Get();
    EXPECT_EQ(fresh.nResult, 0);
    EXPECT_TRUE(fresh.Visible());
}

TEST_F(FrameTest, ModalRunEndsWhenAHandlerHidesOrClosesTheWindow) {
    // Hidden by its button: the question is answered and the instance stays.
    responder.OnModal([](rb::Window& w) { static_cast<FensterTrySetOpsOrAutomaticOrCancel&>(w).PushButtonCancel->Push(); });
    FensterTrySetOpsOrAutomaticOrCancel::Get().Ask();
    EXPECT_EQ(FensterTrySetOpsOrAutomaticOrCancel::Get().nResult, 1);
    // Closed by its button: the band dialog ends with its instance.
    responder.OnModal([](rb::Window& w) { static_cast<FensterRCBand&>(w).ButtonRC1900900->Push(); });
    FensterRCBand& band = FensterRCBand::Get();
    band.ShowModal();
    EXPECT_TRUE(band.Closed());
    EXPECT_FALSE(rb::ImplicitExists<FensterRCBand>());
    EXPECT_EQ(GlobalsAndUtils::OSBM, QStringLiteral("5"));
    EXPECT_EQ(responder.ModalWindows(),
              (QStringList{QStringLiteral("FensterTrySetOpsOrAutomaticOrCancel"), QStringLiteral("FensterRCBand")}));
}

TEST_F(FrameTest, AnActivationCaptionOverridesTheCallersUnlessTheWindowKeepsIt) {
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    wait.PushButtonCancel->SetCaption(QStringLiteral("Later"));
    wait.Show();
    activate(wait);
    EXPECT_EQ(wait.PushButtonCancel->Caption(), text(311));
    wait.PushButtonCancel->SetCaption(text(319));
    activate(FensterTrySetOpsOrAutomaticOrCancel::Get());
    activate(wait);
    EXPECT_EQ(wait.PushButtonCancel->Caption(), text(319));
}

// Every text a user sees in the dialogs, after their opening steps have run.
QStringList shownTexts(const rb::Window& window) {
    QStringList texts{window.Title()};
    for (const rb::Control* c : window.Controls()) {
        if (auto* t = dynamic_cast<const rb::StaticText*>(c)) texts << t->Text();
        if (auto* b = dynamic_cast<const rb::PushButton*>(c)) texts << b->Caption();
        if (auto* r = dynamic_cast<const rb::RadioButton*>(c)) texts << r->Caption();
    }
    return texts;
}

TEST_F(FrameTest, NoDialogShowsAPlaceholderOrAMissingText) {
    // Rows for the protocol list, so that its activation shows it.
    GlobalsAndUtils::index_list = QStringLiteral("0;10;17");
    GlobalsAndUtils::ModemTyp = 5;
    GlobalsAndUtils::Config_Index_List();
    std::vector<rb::Window*> windows{&FensterTimedPleaseWait::Get(), &FensterTrySetOpsOrAutomaticOrCancel::Get(),
                                     &FensterRCBand::Get(),          &FensterSprachwahl::Get(),
                                     &Fenster7::Get(),               &LoggerWin::Get(),
                                     &WinWaitProfile::Get(),         &WinProgramEnd::Get(),
                                     &WindowGSMInfoEingabe::Get()};
    auto* question = new WindowTryAgainOrAbort();
    question->Open();
    windows.push_back(question);
    auto* sheet = new EingabeVPNWindow();
    sheet->Open();
    sheet->init(ConfigCustomSettings());
    windows.push_back(sheet);
    for (rb::Window* w : windows) {
        w->Show();
        activate(*w);
        for (const QString& t : shownTexts(*w)) {
            EXPECT_FALSE(t.contains(QStringLiteral("**"))) << w->Name().toStdString() << ": " << t.toStdString();
            EXPECT_FALSE(t.startsWith(QStringLiteral("Error: No resource"))) << w->Name().toStdString() << ": " << t.toStdString();
        }
    }
}

}  // namespace
