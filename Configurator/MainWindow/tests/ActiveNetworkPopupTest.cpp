// The user's picks in the active-network popup of the real main window: which network is
// remembered for the SIM, what the rescan leaves, and what the handler ignores.
#include "MainWindowFixture.h"
#include "PopupMenu.h"
#include "TimerControl.h"
#include "klConnectionInfo.h"

namespace G = GlobalsAndUtils;

namespace {

// Picks rows in the active-network popup by setting its list index and checks what
// PopupMenuActiveNetworkData_Change made of them. The traces are the remembered network in
// App::ConnectionInfo, the watchdog's mode, the rows left and the in-progress flag. A test first
// calls fill, which loads rows with that flag set so that nothing is taken for a pick, and then
// sets the index. Connection info and watchdog are renewed before each test.
class ActiveNetworkPopupTest : public MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        App::ConnectionInfo = std::make_shared<klConnectionInfo>();
        App::mDeadlockTimer = &control<rb::TimerControl>("Timer1");
        // Starts out running, so a handler that switches it off can be told from one that leaves
        // it alone.
        App::mDeadlockTimer->SetMode(rb::Timer::ModeSingle);
    }
    // Builds the bracketed prefix by which the handler recognises a network row.
    static QString network(const char* rest) {
        return QStringLiteral("[") + G::texte(389) + QStringLiteral("] ") + rest;
    }
    // The popup with these rows, none chosen, the way the scan's reply leaves it.
    static rb::PopupMenu& fill(const QStringList& rows) {
        auto& popup = control<rb::PopupMenu>("PopupMenuActiveNetworkData");
        Fenster6::Get().mPopUpMenuRoamingInProgress = true;
        popup.DeleteAllRows();
        for (const QString& row : rows) popup.AddRow(row);
        // With no row chosen, setting index 0 is a real change too.
        popup.SetListIndex(-1);
        Fenster6::Get().mPopUpMenuRoamingInProgress = false;
        return popup;
    }
};

TEST_F(ActiveNetworkPopupTest, APickedNetworkIsRememberedWithItsWholeId) {
    // The id 310410 has six digits and would come out as 31041 if cut to five. A bare number after
    // the prefix counts as an id, while a word does not and leaves nothing remembered.
    const struct {
        const char* what;
        QString row;
        int index;
        const char* remembered;
    } cases[] = {
        {"known operator", network("DE Vodafone.de * [ID: 26202]"), 1, "<StateToSet>26202"},
        {"three-digit network code", network("US AT&T * [ID: 310410]"), 1, "<StateToSet>310410"},
        {"operator the database lacks", network("26203"), 1, "<StateToSet>26203"},
        {"no id at all", network("somewhere"), 1, ""},
        {"the first row is the active network", network("DE Vodafone.de * [ID: 26202]"), 0, ""},
    };
    for (const auto& c : cases) {
        // Cleared so that the value of the previous case cannot satisfy this one.
        App::ConnectionInfo->manualSelectedNetwork.clear();
        // Index 0 puts the network on top as the active one; otherwise a filler row takes that
        // place and the network sits at 1.
        auto& popup = fill(c.index == 0 ? QStringList{c.row, G::texte(374)} : QStringList{QStringLiteral("x"), c.row});
        popup.SetListIndex(c.index);
        EXPECT_EQ(App::ConnectionInfo->manualSelectedNetwork, QString::fromLatin1(c.remembered)) << c.what;
        EXPECT_FALSE(Fenster6::Get().mPopUpMenuRoamingInProgress) << c.what;
        // Picking a network leaves the watchdog alone.
        EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeSingle) << c.what;
    }
}

TEST_F(ActiveNetworkPopupTest, SearchStopsTheWatchdogAndRescanKeepsOnlyTheFirstRow) {
    auto& popup = fill({network("DE Vodafone.de * [ID: 26202]"), network("DE o2 * [ID: 26207]"),
                        QStringLiteral("... ") + G::texte(390), G::texte(395)});
    // Row 2 contains text 390, so rows 3, 2 and 1 are removed. The count of 1 also shows that no
    // waiting row was inserted, which would have made it 2.
    popup.SetListIndex(2);
    EXPECT_EQ(popup.ListCount(), 1);
    EXPECT_EQ(popup.List(0), network("DE Vodafone.de * [ID: 26202]"));
    // A rescan leaves the watchdog running; it is the search entry with text 374, picked next,
    // that stops it.
    EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeSingle);

    fill({network("DE Vodafone.de * [ID: 26202]"), G::texte(374)}).SetListIndex(1);
    EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeOff);
    EXPECT_FALSE(Fenster6::Get().mPopUpMenuRoamingInProgress);
}

TEST_F(ActiveNetworkPopupTest, PicksWhileTheCodeFillsThePopupOrWithNoRowAreIgnored) {
    auto& popup = fill({QStringLiteral("x"), network("DE Vodafone.de * [ID: 26202]")});
    Fenster6::Get().mPopUpMenuRoamingInProgress = true;
    popup.SetListIndex(1);
    EXPECT_TRUE(App::ConnectionInfo->manualSelectedNetwork.isEmpty());
    // The early return must not clear the flag, since it belongs to the code that is still filling
    // the popup.
    EXPECT_TRUE(Fenster6::Get().mPopUpMenuRoamingInProgress);
    Fenster6::Get().mPopUpMenuRoamingInProgress = false;
    // The chosen row removed: a change with no row chosen.
    popup.RemoveRow(1);
    EXPECT_EQ(popup.ListIndex(), -1);
    EXPECT_TRUE(App::ConnectionInfo->manualSelectedNetwork.isEmpty());
    EXPECT_FALSE(Fenster6::Get().mPopUpMenuRoamingInProgress);
}

}  // namespace
