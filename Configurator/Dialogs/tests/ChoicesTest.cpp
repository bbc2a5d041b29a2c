// The dialogs that take a choice: band, protocol, language and the two retry questions.
#include "../../Core/tests/TestWindows.h"
#include "DialogsFixture.h"
#include "Fenster7.h"
#include "FensterRCBand.h"
#include "FensterSprachwahl.h"
#include "FensterTrySetOpsOrAutomaticOrCancel.h"
#include "ListBox.h"
#include "ProtocolList.h"
#include "PushButton.h"
#include "RadioButton.h"
#include "StaticText.h"
#include "Text.h"
#include "WindowTryAgainOrAbort.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

namespace G = GlobalsAndUtils;

using ChoicesTest = dialogstest::Fixture;

// Return picks the value that was not reported: "4" gives "5" and "5" gives "4". With an empty or
// unknown report Return does nothing. Escape gives "4" for either report.
TEST_F(ChoicesTest, BandDialogOffersThePairTheCardIsNotUsing) {
    struct Case {
        const char* reported;
        Qt::Key key;
        const char* chosen;  // nullptr: the key chooses nothing
    } cases[] = {
        {"4", Qt::Key_Return, "5"},     {"5", Qt::Key_Return, "4"}, {"", Qt::Key_Return, nullptr},
        {"7", Qt::Key_Return, nullptr}, {"4", Qt::Key_Escape, "4"}, {"5", Qt::Key_Escape, "4"},
    };
    for (const auto& c : cases) {
        G::OSBM_RC = QString::fromLatin1(c.reported);
        // A marker that no key produces, so an untouched value can be told from a chosen one.
        G::OSBM = QStringLiteral("none");
        G::VTSystemFont = QStringLiteral("Geneva");
        FensterRCBand& band = FensterRCBand::Get();
        activate(band);
        EXPECT_EQ(band.StaticTextRCHinweis->Text(), text(164));
        EXPECT_EQ(band.ButtonRC1900900->Caption(), text(165));
        EXPECT_EQ(band.ButtonRC9001800->Caption(), text(166));
        EXPECT_EQ(band.ButtonRC9001800->TextFont(), QStringLiteral("Geneva"));
        EXPECT_FALSE(band.HasCloseBox());
        QTest::keyClick(&band, c.key);
        EXPECT_EQ(G::OSBM, c.chosen ? QString::fromLatin1(c.chosen) : QStringLiteral("none")) << c.reported << c.key;
        // A choice closes the dialog; the next use makes a new one.
        EXPECT_EQ(band.Closed(), c.chosen != nullptr);
        // The cases without a choice leave the dialog open. It is closed here, so that the next
        // Get makes a new one with the next reported value.
        band.Close();
        settle();
    }
}

class ProtocolTest : public ChoicesTest {
  protected:
    void SetUp() override {
        // This override replaces the base version, so the base set-up has to be called by hand.
        ChoicesTest::SetUp();
        coretest::provideWindows();
        // The end of the initialisation may save the settings file.
        ASSERT_TRUE(specific.isValid());
        G::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific.path(), true);
        // The mode list and the modem type have to be set before Config_Index_List runs.
        G::index_list = QStringLiteral("0;6;17");
        G::ModemTyp = 5;
        G::Config_Index_List();
        G::UebertragungsparameterIndex = 6;
    }
    QTemporaryDir specific;
    coretest::MainWindow& main() {
        // The cast holds because provideWindows, called in SetUp, supplies this type under the
        // main window's name.
        return static_cast<coretest::MainWindow&>(*WindowControls::get(QStringLiteral("Fenster6")));
    }
    // Finds a mode's row through the same second field that ListBox1_Change reads, so the tests
    // need not assume an order of rows. Returns -1 for a mode that is not in the list.
    int rowOf(int mode) {
        for (int i = 0; i < G::Param_Select_Shadow.size(); ++i)
            if (rb::ValInt(rb::NthField(G::Param_Select_Shadow[i], G::SK, 2)) == mode) return i;
        return -1;
    }
};

// Follows one choice from the list through finishProtocolInit to the main window, once with
// FirstRun 1 and once with 0.
TEST_F(ProtocolTest, ChoosingARowSetsTheModeAndEndsTheInitialisation) {
    for (const int firstRun : {1, 0}) {
        G::FirstRun = firstRun;
        G::UebertragungsparameterIndex = 6;
        // A recognisable text: if it is still there at the end, the display text was not rebuilt.
        G::Anzeige = QStringLiteral("before");
        // Shown first, so that the later check proves that the arrows were hidden.
        main().arrows->SetVisible(true);
        G::Get_Index_List();
        Fenster7& list = Fenster7::Get();
        ASSERT_TRUE(list.Visible());
        ASSERT_EQ(list.ListBox1->ListCount(), 3);
        EXPECT_EQ(list.PushButtonClose->Caption(), text(319));
        EXPECT_EQ(list.ListBox1->Heading(0), text(160));
        EXPECT_FALSE(list.ListBox1->HasHeading());
        // Selecting the row runs the change handler at once, so the mode, the main window and the
        // closing can be checked right after. The reference stays usable until settle lets the
        // closed window be deleted.
        list.ListBox1->SetListIndex(rowOf(17));
        EXPECT_EQ(G::UebertragungsparameterIndex, 17);
        EXPECT_EQ(G::EinstellungHSCSDUebertragungsart, 17);
        EXPECT_EQ(G::UebertragungsparameterIndex_Store, 6);
        EXPECT_FALSE(G::Expert_Selected);
        // The first initialisation keeps its display text; later ones build the mode's.
        EXPECT_EQ(G::Anzeige == QStringLiteral("before"), firstRun == 1);
        EXPECT_EQ(main().protocol->Text(), G::Anzeige);
        EXPECT_FALSE(main().arrows->Visible());
        EXPECT_EQ(G::Status, 99);
        // finishProtocolInit starts by setting 3, so reading 6 shows that its later steps ran as
        // well.
        EXPECT_EQ(Communication::GetBefehl(), 6);
        EXPECT_TRUE(list.Closed());
        settle();
    }
}

TEST_F(ProtocolTest, CloseLeavesWithoutAChoiceAndPutsTheSpeedButtonBack) {
    Fenster7& list = Fenster7::Get();
    list.Show();
    // Activation records the current mode 6 and fills the list, which the next two checks rely on.
    activate(list);
    EXPECT_EQ(list.mn_UebertragungsparameterIndex, 6);
    EXPECT_EQ(list.ListBox1->ListCount(), 3);
    // Another speed button is set first, so that button 6 can be on afterwards only because Close
    // set it again.
    main().speed[17]->SetValue(true);
    list.PushButtonClose->Push();
    EXPECT_FALSE(list.Visible());
    // Hidden but not closed: the instance and its rows remain, which the second Get_Index_List
    // below depends on.
    EXPECT_FALSE(list.Closed());
    EXPECT_TRUE(main().speed[6]->Value());
    EXPECT_EQ(G::UebertragungsparameterIndex, 6);
    // Shown again, the rows are not added twice.
    G::Get_Index_List();
    EXPECT_EQ(Fenster7::Get().ListBox1->ListCount(), 3);
}

// Calls the change handler by hand while no row is selected, so it counts 0 and skips the mode
// change.
TEST_F(ProtocolTest, ASelectionThatLeavesNoRowChangesNothingButCloses) {
    G::Get_Index_List();
    Fenster7& list = Fenster7::Get();
    list.ListBox1_Change();
    EXPECT_EQ(G::UebertragungsparameterIndex, 6);
    // finishProtocolInit would have set a command, so 0 shows that it did not run.
    EXPECT_EQ(Communication::GetBefehl(), 0);
    EXPECT_TRUE(list.Closed());
}

TEST_F(ChoicesTest, LanguageWindowStoresTheChosenIndexAndLoadsIt) {
    struct Case {
        // A pointer to a member, because the window is made anew for each case and its buttons do
        // not exist yet when the table is built.
        rb::RadioButton* FensterSprachwahl::*button;  // nullptr: OK as it comes
        int index;
        const char* code;
    } cases[] = {{nullptr, 1, "DE"},
                 {&FensterSprachwahl::RadioButtonEnglish, 2, "EN"},
                 {&FensterSprachwahl::RadioButtonDutch, 6, "NL"}};
    for (const auto& c : cases) {
        FensterSprachwahl& window = FensterSprachwahl::Get();
        EXPECT_FALSE(window.Visible());
        // German is preselected in each new window, so the case without a button must give index
        // 1.
        EXPECT_TRUE(window.RadioButtonDeutsch->Value());
        EXPECT_EQ(window.RadioButtonItalian->Caption(), QStringLiteral("Italiano "));
        if (c.button) (window.*c.button)->SetValue(true);
        window.PushButton1->Push();
        EXPECT_EQ(G::Sprache, c.index);
        EXPECT_EQ(App::Language, QString::fromLatin1(c.code));
        EXPECT_TRUE(window.Closed());
        settle();
    }
    // German is loaded for the first answer: the texts follow the choice.
    App::setlanguage(2);
    FensterSprachwahl::Get().PushButton1->Push();
    EXPECT_EQ(text(612), QStringLiteral("Abbrechen"));
}

// Checks the three ways to end the question; only the try-again button may leave the flag true.
TEST_F(ChoicesTest, TryAgainQuestionIsNewEachTimeAndItsCloseBoxAborts) {
    struct Case {
        const char* how;
        bool tryAgain;
    } cases[] = {{"again", true}, {"abort", false}, {"close box", false}};
    for (const auto& c : cases) {
        // Nothing here deletes the window: it goes by itself after closing. The QPointer turns
        // null at that moment, which the last check of the loop uses.
        QPointer<WindowTryAgainOrAbort> question = new WindowTryAgainOrAbort();
        question->Open();
        EXPECT_TRUE(question->Visible());
        EXPECT_EQ(question->Title(), text(396));
        EXPECT_EQ(question->PushButtonTryAgain->Caption(), text(395));
        EXPECT_EQ(question->PushButtonAbort->Caption(), text(311));
        EXPECT_EQ(question->StaticTextTryAgainOrAbortMessage->Text(), text(394));
        // The flag must be false before an answer, since the close box leaves it as it is.
        EXPECT_FALSE(question->bTryAgain);
        const QString how = QString::fromLatin1(c.how);
        if (how == QLatin1String("again"))
            question->PushButtonTryAgain->Push();
        else if (how == QLatin1String("abort"))
            question->PushButtonAbort->Push();
        else
            question->close();
        // Read before the closed window is deleted, as its caller does.
        ASSERT_TRUE(question);
        EXPECT_TRUE(question->Closed());
        EXPECT_EQ(question->bTryAgain, c.tryAgain) << c.how;
        // Lets the pending deletion happen, which must not come before the flag has been read.
        settle();
        EXPECT_FALSE(question);
    }
}

// Runs the question four times on one instance and compares the stored answers 3, 2, 1 and 0.
TEST_F(ChoicesTest, SetOpsQuestionAnswersWithItsButtonsAndStartsEmptyEachTime) {
    FensterTrySetOpsOrAutomaticOrCancel& question = FensterTrySetOpsOrAutomaticOrCancel::Get();
    EXPECT_EQ(question.StaticText1->Text().left(13), QStringLiteral("SetOps failed"));
    EXPECT_TRUE(question.StaticText1->Text().endsWith(QStringLiteral("is better.")));
    EXPECT_EQ(question.PushButtonCancel->Caption(), QStringLiteral("Abbort"));
    struct Case {
        rb::PushButton* FensterTrySetOpsOrAutomaticOrCancel::*button;
        int result;
    } cases[] = {{&FensterTrySetOpsOrAutomaticOrCancel::PushButtonSetAutoOps, 3},
                 {&FensterTrySetOpsOrAutomaticOrCancel::PushButtonSetOpsAgain, 2},
                 {&FensterTrySetOpsOrAutomaticOrCancel::PushButtonCancel, 1},
                 {nullptr, 0}};
    // The case without a button comes last, right after Cancel; without the reset in Ask it would
    // find 1 instead of 0.
    for (const auto& c : cases) {
        // The callback acts while the modal run is on. It holds c by reference, which is valid
        // because Ask returns within the same pass of the loop.
        responder.OnModal([&c](rb::Window& w) {
            auto& q = static_cast<FensterTrySetOpsOrAutomaticOrCancel&>(w);
            // A close box leaves no answer: the earlier one does not carry over.
            if (c.button) (q.*c.button)->Push();
        });
        FensterTrySetOpsOrAutomaticOrCancel::Get().Ask();
        // Read through Get and not from the return value of Ask, which shows that the answer stays
        // in the instance.
        EXPECT_EQ(FensterTrySetOpsOrAutomaticOrCancel::Get().nResult, c.result);
    }
    // The same window each time while it is only hidden.
    EXPECT_EQ(&FensterTrySetOpsOrAutomaticOrCancel::Get(), &question);
}

}  // namespace
