// The hidden window of the settings table: its layout, the events its Close button and
// list report, and the list's values per row text.
#include "../../tests/TestApplication.h"
#include "CtrlSt.h"
#include "GlobalsAndUtils.h"
#include "PushButton.h"
#include "StartFixture.h"
#include "klResourceManager.h"
#include "myListBox.h"
#include "vw_networkselectWindow.h"

namespace {

// The controller's event entry, keeping what it was sent.
class EventLog : public CtrlSt {
  public:
    // Nothing but a log: no state moves, and the order of arrival is kept because the window sends
    // its events in pairs.
    int32_t iEvent(int32_t event) override {
        events << event;
        return 0;
    }
    QList<int32_t> events;
};

class vw_networkselectWindowTest : public StartFixture {
  protected:
    void SetUp() override {
        configuratortest::app();
        StartFixture::SetUp();
        // In place before Open, which fetches the button's caption and the list's heading through
        // texte().
        GlobalsAndUtils::Ordner_Resources =
            rb::ClassicPath::FromPOSIX(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator"), true);
        App::mResourceManager = std::make_shared<klResourceManager>();
        window = new vw_networkselectWindow(controller);
        // The layout is done on opening, not in the constructor, so the bounds checked below exist
        // only after this call.
        window->Open();
    }
    void TearDown() override {
        // The window was made with new and holds a reference to the controller, so it is destroyed
        // here, while that member still exists. Pending events then run before the base tears
        // down.
        rb::Window::DestroyAll();
        QApplication::processEvents();
        StartFixture::TearDown();
    }
    EventLog controller;
    vw_networkselectWindow* window = nullptr;
};

TEST_F(vw_networkselectWindowTest, StaysHiddenWithTheButtonBelowTheListAndItsEvents) {
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(window->Title(), QStringLiteral("Network"));
    EXPECT_EQ(window->ListBox1->Bounds(), QRect(13, 1, 280, 505));
    EXPECT_EQ(window->ListBox1->Heading(0), GlobalsAndUtils::texte(399));
    const QString caption = GlobalsAndUtils::texte(319);
    EXPECT_EQ(window->PushButtonClose->Caption(), caption);
    // The button's size depends on its caption, so only its edges are fixed: right at 293, top at
    // 516.
    const QRect button = window->PushButtonClose->Bounds();
    // left plus width, because QRect::right() is one less than that for historical reasons.
    EXPECT_EQ(button.left() + button.width(), 13 + 280) << "right edge on the list's";
    EXPECT_EQ(button.top(), 1 + 505 + 10);
    EXPECT_EQ(window->Width(), 13 + 280 + 10);
    EXPECT_EQ(window->Height(), button.top() + button.height() + 10);

    // Deselecting and emptying may both call the list's change handler, which must stay silent
    // without rows.
    window->ListBox1->SetListIndex(-1);
    window->ListBox1->DeleteAllRows();
    EXPECT_TRUE(controller.events.isEmpty()) << "an empty list reports nothing";
    window->ListBox1->AddRow(QStringLiteral("Germany Alpha web - [262-01]"));
    window->ListBox1->AddRow(QStringLiteral("Germany Alpha web - [262-01]"));
    EXPECT_EQ(window->ListBox1->ListCount(), 2) << "equal texts stay two rows";
    window->ListBox1->SetListIndex(1);
    // Exactly one pair: the two appended rows reported nothing, only the selection did.
    EXPECT_EQ(controller.events, (QList<int32_t>{10, 12}));
    window->PushButtonClose->Push();
    EXPECT_EQ(controller.events, (QList<int32_t>{10, 12, 11, 12}));
    EXPECT_TRUE(window->IsOpen());
    EXPECT_FALSE(window->Visible()) << "Close does not close it";
}

TEST_F(vw_networkselectWindowTest, ListKeepsAValuePerRowTextIgnoringCase) {
    myListBox& list = *window->ListBox1;
    // addRow stores a value under the row's text, while the framework's AddRow appends a text
    // alone.
    list.addRow(7, QStringLiteral("Alpha"));
    list.AddRow(QStringLiteral("Beta"));
    EXPECT_EQ(list.getselection(), QString()) << "no row selected";
    list.SetListIndex(1);
    EXPECT_EQ(list.getselection(), QString()) << "a row of the plain append";
    // ALPHA is the same key as Alpha, so "eight" replaces 7 for row 0 as well as serving the new
    // row 2.
    list.addRow(QStringLiteral("eight"), QStringLiteral("ALPHA"));
    list.SetListIndex(0);
    EXPECT_EQ(list.getselection(), QStringLiteral("eight")) << "the later value of an equal text";
    list.SetListIndex(2);
    EXPECT_EQ(list.getselection(), QStringLiteral("eight"));
    // The higher index goes first; removing row 0 first would move the other one to index 1.
    list.RemoveRow(2);
    list.RemoveRow(0);
    // A plain append brings no value, so "eight" can only come from the entry that outlived both
    // removed rows.
    list.AddRow(QStringLiteral("alpha"));
    list.SetListIndex(list.ListCount() - 1);
    EXPECT_EQ(list.getselection(), QStringLiteral("eight")) << "removing a row keeps its value";
    // Through the framework's list, as every caller that empties a list does.
    static_cast<rb::ListBox&>(list).DeleteAllRows();
    EXPECT_EQ(list.ListCount(), 0);
    // The text had a value before the clearing, so an empty answer now proves that the values went
    // with the rows.
    list.AddRow(QStringLiteral("Alpha"));
    list.SetListIndex(0);
    EXPECT_EQ(list.getselection(), QString()) << "all rows removed: all values forgotten";
}

}  // namespace
