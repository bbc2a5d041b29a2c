// What every dialog shares: the layout of the localised PIN dialog, the one instance and
// its life, modal runs that end when a handler hides or closes, and captions from texts.
#include "ConfigCustomSettings.h"
#include "DialogsFixture.h"
#include "EditField.h"
#include "Eingabe.h"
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
    // In language 1 the Cancel button grows from 72 to 91 points and its left edge moves from 23
    // to 13. Its middle so stays near 59, while the OK button and the window keep their places.
    struct Case {
        int language;
        QRect cancel;
    } cases[] = {{2, {23, 88, 72, 20}}, {1, {13, 88, 91, 20}}};
    for (const auto& c : cases) {
        // The language is set before Get, because the dialog is laid out for the language in force
        // when it is created.
        App::setlanguage(c.language);
        Eingabe& pin = Eingabe::Get();
        EXPECT_EQ(pin.ButtonAbbruch->Caption(), text(612));
        EXPECT_EQ(pin.Text1->Bounds(), QRect(20, 13, 177, 23));
        EXPECT_EQ(pin.EditField1->Bounds(), QRect(59, 46, 97, 22));
        EXPECT_EQ(pin.ButtonAbbruch->Bounds(), c.cancel) << c.language;
        EXPECT_EQ(pin.ButtonOK->Bounds(), QRect(119, 88, 73, 20));
        EXPECT_EQ(pin.Width(), 207);
        EXPECT_EQ(pin.Height(), 128);
        // Closed and deleted in each pass, otherwise the next Get would return the window laid out
        // for the previous language.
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
    // From here on the first reference is dangling. The new window is therefore told apart by its
    // reset answer and not by its address, which the heap may hand out again.
    settle();
    FensterTrySetOpsOrAutomaticOrCancel& fresh = FensterTrySetOpsOrAutomaticOrCancel::Get();
    EXPECT_EQ(fresh.nResult, 0);
    EXPECT_TRUE(fresh.Visible());
}

TEST_F(FrameTest, ModalRunEndsWhenAHandlerHidesOrClosesTheWindow) {
    // Hidden by its button: the question is answered and the instance stays.
    responder.OnModal(
        [](rb::Window& w) { static_cast<FensterTrySetOpsOrAutomaticOrCancel&>(w).PushButtonCancel->Push(); });
    // Ask returns once the scripted push has hidden the window. The answer is read through Get
    // afterwards, which works because the hidden instance is kept: 1 for Cancel, where the
    // automatic choice gave 3.
    FensterTrySetOpsOrAutomaticOrCancel::Get().Ask();
    EXPECT_EQ(FensterTrySetOpsOrAutomaticOrCancel::Get().nResult, 1);
    // Closed by its button: the band dialog ends with its instance.
    responder.OnModal([](rb::Window& w) { static_cast<FensterRCBand&>(w).ButtonRC1900900->Push(); });
    FensterRCBand& band = FensterRCBand::Get();
    band.ShowModal();
    // The band window has closed but is not yet deleted, since settle has not run, so the
    // reference can still be read. For ImplicitExists it is already gone, and the next Get would
    // make a new one.
    EXPECT_TRUE(band.Closed());
    EXPECT_FALSE(rb::ImplicitExists<FensterRCBand>());
    // The choice outlives the dialog in this global, so a caller does not need the closed window
    // to learn it.
    EXPECT_EQ(GlobalsAndUtils::OSBM, QStringLiteral("5"));
    EXPECT_EQ(responder.ModalWindows(),
              (QStringList{QStringLiteral("FensterTrySetOpsOrAutomaticOrCancel"), QStringLiteral("FensterRCBand")}));
}

TEST_F(FrameTest, AnActivationCaptionOverridesTheCallersUnlessTheWindowKeepsIt) {
    FensterTimedPleaseWait& wait = FensterTimedPleaseWait::Get();
    wait.PushButtonCancel->SetCaption(QStringLiteral("Later"));
    wait.Show();
    activate(wait);
    // Activation puts text 311 in place of the caller's "Later". Text 319, set below, is the
    // caption that the window leaves alone.
    EXPECT_EQ(wait.PushButtonCancel->Caption(), text(311));
    wait.PushButtonCancel->SetCaption(text(319));
    // Another window has to come to the front first. Otherwise the wait window would still be
    // active, and the second activate would not make its activation steps run again.
    activate(FensterTrySetOpsOrAutomaticOrCancel::Get());
    activate(wait);
    EXPECT_EQ(wait.PushButtonCancel->Caption(), text(319));
}

TEST_F(FrameTest, FormsHaveTheirSizesAndPlaces) {
    // Each case gives a window's width and height and a few of its controls by name, with their
    // rectangles as left, top, width and height.
    struct Case {
        rb::Window* window;
        QSize size;
        std::vector<std::pair<const char*, QRect>> controls;
    };
    // These two are created directly instead of through Get. They are not deleted here but by
    // DestroyAll in the base TearDown.
    auto* question = new WindowTryAgainOrAbort();
    auto* sheet = new EingabeVPNWindow();
    const Case cases[] = {
        {&FensterTimedPleaseWait::Get(),
         {319, 142},
         {{"ChasingArrows1", {20, 18, 16, 16}},
          {"ProgressBar1", {20, 97, 276, 12}},
          {"StaticTextReason", {20, 46, 276, 41}}}},
        {&FensterRCBand::Get(),
         {284, 148},
         {{"StaticTextRCHinweis", {10, 14, 264, 24}},
          {"ButtonRC1900900", {34, 50, 202, 25}},
          {"ButtonRC9001800", {34, 92, 202, 25}}}},
        {&Fenster7::Get(), {404, 260}, {{"ListBox1", {11, 14, 380, 202}}, {"PushButtonClose", {292, 228, 99, 20}}}},
        {&FensterSprachwahl::Get(),
         {287, 217},
         {{"StaticTextEnglish", {27, 20, 121, 16}},
          {"RadioButtonDutch", {164, 130, 100, 20}},
          {"PushButton1", {191, 171, 73, 20}}}},
        {&FensterTrySetOpsOrAutomaticOrCancel::Get(),
         {450, 173},
         {{"StaticText1", {20, 19, 410, 84}},
          {"PushButtonSetAutoOps", {163, 115, 130, 20}},
          {"PushButtonCancel", {301, 115, 130, 20}}}},
        {question,
         {577, 226},
         {{"PushButtonTryAgain", {73, 184, 250, 20}},
          {"PushButtonAbort", {378, 184, 161, 20}},
          {"StaticTextTryAgainOrAbortMessage", {28, 14, 474, 158}}}},
        {sheet,
         {347, 243},
         {{"Edit_VPN_APN", {137, 45, 180, 22}},
          {"Edit_VPN_DNS2", {137, 160, 117, 21}},
          {"PushButtonSave", {42, 203, 91, 20}},
          {"Text_VPN_SettingName", {28, 17, 100, 20}}}},
        {&LoggerWin::Get(), {432, 278}, {{"ListBox1", {20, 14, 392, 244}}}},
        {&WinWaitProfile::Get(), {550, 66}, {{"ChasingArrows1", {20, 14, 33, 31}}, {"StaticText1", {65, 14, 465, 34}}}},
        {&WinProgramEnd::Get(), {376, 68}, {{"ChasingArrows1", {20, 14, 36, 35}}, {"StaticText1", {64, 14, 292, 35}}}},
        {&WindowGSMInfoEingabe::Get(),
         {438, 207},
         {{"staticTextUserAdvice", {20, 14, 387, 20}},
          {"EditFieldPassword", {132, 125, 150, 22}},
          {"PushButtonContinue", {307, 167, 100, 20}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QSize(c.window->Width(), c.window->Height()), c.size) << c.window->Name().toStdString();
        for (const auto& [name, place] : c.controls) {
            const rb::Control* control = c.window->FindControl(QString::fromLatin1(name));
            // Ends the test when a name is not found, because the next line reads through the
            // pointer.
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->Bounds(), place) << c.window->Name().toStdString() << "." << name;
        }
    }
    // The windows that the form keeps off the screen until they are shown.
    EXPECT_FALSE(Fenster7::Get().Visible());
    // Get alone must not put these windows on screen, unlike the operator question, which is
    // visible from its creation.
    EXPECT_FALSE(FensterSprachwahl::Get().Visible());
    EXPECT_FALSE(FensterSprachwahl::Get().HasCloseBox());
    EXPECT_EQ(Fenster7::Get().Kind(), ConfiguratorDialog::Frame::Drawer);
    EXPECT_EQ(FensterTimedPleaseWait::Get().Kind(), ConfiguratorDialog::Frame::Sheet);
    EXPECT_EQ(LoggerWin::Get().Kind(), ConfiguratorDialog::Frame::Floating);
}

// Every text a user sees in the dialogs, after their opening steps have run.
QStringList shownTexts(const rb::Window& window) {
    // Collects the title and the captions of static texts, push buttons and radio buttons. Other
    // controls match none of the casts and are passed over, so the content of edit fields and
    // lists is not checked.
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
    std::vector<rb::Window*> windows{&FensterTimedPleaseWait::Get(),
                                     &FensterTrySetOpsOrAutomaticOrCancel::Get(),
                                     &FensterRCBand::Get(),
                                     &FensterSprachwahl::Get(),
                                     &Fenster7::Get(),
                                     &LoggerWin::Get(),
                                     &WinWaitProfile::Get(),
                                     &WinProgramEnd::Get(),
                                     &WindowGSMInfoEingabe::Get()};
    auto* question = new WindowTryAgainOrAbort();
    // The windows made with new are opened explicitly here, before the loop shows and activates
    // them like the others.
    question->Open();
    windows.push_back(question);
    auto* sheet = new EingabeVPNWindow();
    sheet->Open();
    // Fills the sheet from a default record, as there is no main window here to do it.
    sheet->init(ConfigCustomSettings());
    windows.push_back(sheet);
    for (rb::Window* w : windows) {
        w->Show();
        // Some captions are set during activation, so the texts are collected after it and not
        // straight after creation.
        activate(*w);
        for (const QString& t : shownTexts(*w)) {
            // Two signs of a text gone wrong: "**" for a placeholder that was left in, and the
            // "Error: No resource" prefix for a text that was not found. The window's name goes
            // with the failure, since the loop runs over many windows.
            EXPECT_FALSE(t.contains(QStringLiteral("**"))) << w->Name().toStdString() << ": " << t.toStdString();
            EXPECT_FALSE(t.startsWith(QStringLiteral("Error: No resource")))
                << w->Name().toStdString() << ": " << t.toStdString();
        }
    }
}

}  // namespace
