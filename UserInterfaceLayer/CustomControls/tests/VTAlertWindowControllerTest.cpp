// The alert window controller on real widgets: buttons and their codes, keys, layout on
// measured sizes, texts, and both ways of showing it.
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "ExceptionBoundary.h"
#include "GuiTestApp.h"
#include "ScriptedWindowResponder.h"
#include "VTAlertLayout.h"
#include "VTAlertWindow.h"
#include "VTAlertWindowController.h"

using namespace appkittest;

namespace {

// Records what the alert reports, in order. The controller is given the slot names as text, so
// renaming a slot here still compiles but breaks the reports; the strings passed in the tests must
// change with it.
class Delegate : public QObject {
    Q_OBJECT
  public:
    struct End {
        QWidget* window;
        int code;
        void* context;
    };
    QList<End> ends;
    QList<QPair<bool, void*>> options;  // the check box's state at each report
  public slots:
    void alertDidEnd(QWidget* window, int code, void* context) { ends.append({window, code, context}); }
    // The state is copied at the moment of the report, so a later click cannot alter an earlier
    // entry.
    void optionChanged(QCheckBox* option, void* context) { options.append({option->isChecked(), context}); }
};

// Alerts shown as free windows with these titles (default, given-as-alternate, given-as-other).
struct Titles {
    // The empty initialisers let a test name just the leading titles, as in show({"Connect"});
    // those left out are null strings.
    QString defaultButton{}, alternateButton{}, otherButton{}, option{};
};

}  // namespace

// Shows one alert at a time and follows it to its deletion. A test calls show, acts on the window,
// and then calls expectEndedOnce, after which neither the alert nor its window may be touched.
class VTAlertWindowControllerTest : public GuiTest {
  protected:
    VTAlertWindowController* show(const Titles& titles, const QString& title = "Disconnect?",
                                  const QString& message = "The connection will end.") {
        auto* alert = VTAlertWindowController::vtShowAlertWindowWithTitle(
            title, titles.defaultButton, titles.alternateButton, titles.otherButton, titles.option, &delegate,
            "alertDidEnd", "optionChanged", false, &context, QImage(), message);
        // Becomes null when the alert is destroyed, which is how expectEndedOnce sees that it
        // deleted itself. If the call above throws, guard stays as it was.
        guard = alert;
        return alert;
    }
    // The alert ended, reported exactly once with `code`, and deleted itself.
    void expectEndedOnce(int code) {
        // A failed ASSERT leaves only this helper, not the calling test, but it does protect the
        // indexing below from an empty list.
        ASSERT_EQ(delegate.ends.size(), 1);
        EXPECT_EQ(delegate.ends[0].code, code);
        EXPECT_EQ(delegate.ends[0].context, &context);
        // Runs the pending deletion now, since no event loop does it during the test. Until this
        // line the ended alert and its window are still alive.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }
    Delegate delegate;
    // Only its address matters: it must come back unchanged as the context pointer.
    int context = 0;
    QPointer<VTAlertWindowController> guard;
    appkit::ScriptedWindowResponder script;
};

TEST_F(VTAlertWindowControllerTest, WithoutADefaultTitleOneOKButtonEndsWithOne) {
    VTAlertWindowController* alert = show({});
    VTAlertWindow* window = alert->window();
    EXPECT_EQ(window->objectName(), VTAlertWindowController::windowNibName());
    EXPECT_TRUE(window->defaultButton->isVisible());
    EXPECT_EQ(window->defaultButton->text(), "OK");
    EXPECT_FALSE(window->otherButton->isVisible());
    EXPECT_FALSE(window->alternateButton->isVisible());
    EXPECT_FALSE(window->switchButton->isVisible());
    // The button that answers to Escape is hidden here, so the key must leave the alert open.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(delegate.ends.isEmpty()) << "no button has Escape";
    QTest::mouseClick(window->defaultButton, Qt::LeftButton);
    // value(0) gives an empty record rather than going out of bounds if nothing was reported. It
    // has to come before expectEndedOnce, which destroys the window.
    EXPECT_EQ(delegate.ends.value(0).window, window);
    expectEndedOnce(1);
}

// The default button ends with 1, the middle one with 0 and the leftmost with -1. Return and
// Escape keep their codes whichever button has the focus, and only the first of two answers
// counts.
TEST_F(VTAlertWindowControllerTest, EachButtonAndKeyEndsWithItsCode) {
    struct Case {
        const char* what;
        std::function<void(VTAlertWindow*)> press;
        int code;
    } cases[] = {
        {"Return", [](VTAlertWindow* w) { QTest::keyClick(w, Qt::Key_Return); }, 1},
        {"Enter", [](VTAlertWindow* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); }, 1},
        {"Escape", [](VTAlertWindow* w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
        {"the other button", [](VTAlertWindow* w) { QTest::mouseClick(w->otherButton, Qt::LeftButton); }, 0},
        {"the leftmost button", [](VTAlertWindow* w) { QTest::mouseClick(w->alternateButton, Qt::LeftButton); }, -1},
        {"Return on the focused other button",
         [](VTAlertWindow* w) {
             w->otherButton->setFocus();
             QTest::keyClick(w->otherButton, Qt::Key_Return);
         },
         1},
        {"Escape on the focused leftmost button",
         [](VTAlertWindow* w) {
             w->alternateButton->setFocus();
             QTest::keyClick(w->alternateButton, Qt::Key_Escape);
         },
         0},
        {"Return, then a click",
         [](VTAlertWindow* w) {
             QTest::keyClick(w, Qt::Key_Return);
             // The window has ended but is not yet deleted, so the click still reaches a live
             // button; it must not add a second report.
             w->alternateButton->click();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The delegate is shared by all the rounds, and expectEndedOnce wants exactly one record.
        delegate.ends.clear();
        VTAlertWindow* window = show({"Disconnect", "Cancel", "Details"})->window();
        // The two titles cross over: the one given as alternate appears on otherButton and the one
        // given as other on alternateButton.
        EXPECT_EQ(window->otherButton->text(), "Cancel") << "the title given as alternate";
        EXPECT_EQ(window->alternateButton->text(), "Details") << "the title given as other";
        EXPECT_LT(window->alternateButton->geometry().right(), window->otherButton->x());
        EXPECT_LT(window->otherButton->geometry().right(), window->defaultButton->x());
        c.press(window);
        expectEndedOnce(c.code);
    }
}

TEST_F(VTAlertWindowControllerTest, RightHandButtonsMoveLeftByTheirOwnAndTheEarlierGrowth) {
    // `previous` is the shift handed on by the button to the right, and `limit` the smallest x
    // allowed. `offset` is the shift to hand on: the button's own growth if it grew, otherwise the
    // earlier one. `deltaW` is how much wider the window must become, empty if it need not.
    struct Case {
        QRectF old;
        double fitted, previous, limit;
        QRectF frame;
        double offset;
        std::optional<double> deltaW;
    } cases[] = {
        {{314, 86, 90, 30}, 80, 0, 100, {314, 86, 90, 30}, 0, {}},         // fits: stays
        {{314, 86, 90, 30}, 130, 0, 100, {274, 86, 130, 30}, 40, {}},      // grew 40: same right edge
        {{216, 86, 90, 30}, 90, 40, 100, {176, 86, 90, 30}, 40, {}},       // moved by the earlier 40
        {{216, 86, 90, 30}, 110, 40, 100, {156, 86, 110, 30}, 20, {}},     // by both growths
        {{216, 86, 90, 30}, 200, 60, 100, {100, 86, 200, 30}, 110, {54}},  // stopped at the limit
    };
    // In the last row the growth is 200 - 90 = 110, so x would be 216 - 110 - 60 = 46. It stops at
    // 100, and the missing 54 becomes deltaW.
    for (const Case& c : cases) {
        const VTAlertLayout::RightButton placed = VTAlertLayout::rightButton(c.old, c.fitted, c.previous, c.limit);
        EXPECT_EQ(placed.frame, c.frame) << c.fitted << " after " << c.previous;
        EXPECT_EQ(placed.buttonsOffsetW, c.offset);
        EXPECT_EQ(placed.deltaW, c.deltaW);
    }
    // The button ends at 100 + 120 = 220 and needs 20 points before its neighbour at 216, so 240 -
    // 216 = 24 are missing.
    const auto alternate = VTAlertLayout::alternateButton({100, 86, 90, 30}, 120, 216);
    EXPECT_EQ(alternate.frame, QRectF(100, 86, 120, 30));
    EXPECT_EQ(alternate.deltaW, std::optional<double>(24));
    // A title narrower than the button does not shrink it: the width stays 90.
    EXPECT_EQ(VTAlertLayout::alternateButton({100, 86, 90, 30}, 60, 216).frame, QRectF(100, 86, 90, 30));
    EXPECT_EQ(VTAlertLayout::alternateButton({100, 86, 90, 30}, 96, 216).deltaW, std::nullopt) << "20 points exactly";
    EXPECT_EQ(VTAlertLayout::switchButtonGrowth(150, 170), std::optional<double>(20));
    EXPECT_EQ(VTAlertLayout::switchButtonGrowth(150, 90), std::nullopt);

    // On the real window, with the buttons' measured sizes.
    VTAlertWindowController* alert = show({"Disconnect and quit", "Stay connected"});
    VTAlertWindow* window = alert->window();
    // Both buttons are laid out 90 wide, so anything above that is growth. The exact sizes depend
    // on the font, which is why the checks below are worked out from the measured widths.
    const int defaultGrowth = window->defaultButton->width() - 90, otherGrowth = window->otherButton->width() - 90;
    ASSERT_GT(defaultGrowth, 0);
    ASSERT_GT(otherGrowth, 0);
    // QRect::right() is x + width - 1, hence the + 1; the laid-out edge is 314 + 90 = 404.
    EXPECT_EQ(window->defaultButton->geometry().right() + 1, 404) << "keeps its right edge";
    EXPECT_EQ(window->otherButton->x(), 216 - otherGrowth - defaultGrowth);
    // Only the growth of the last button placed, not the sum of both, as in the fourth row of the
    // table.
    EXPECT_EQ(alert->getButtonsOffsetW(), otherGrowth);
    EXPECT_EQ(window->width(), 420) << "no widening while the limit is not reached";
    alert->endWithCode(1);
}

TEST_F(VTAlertWindowControllerTest, ALongAlternateTitleWidensTheWindowByTheShortfallToTwentyPoints) {
    VTAlertWindowController* alert = show({"OK", "", "Show the connection details in a new window"});
    VTAlertWindow* window = alert->window();
    const int fitted = window->alternateButton->width();
    // The button starts at x = 100 and its neighbour at 216. A fitted width of 300, for example,
    // would give 100 + 300 + 20 - 216 = 204 and a window 624 wide.
    const int shortfall = 100 + fitted + 20 - 216;
    // Makes sure the title really is too long with the font in use; otherwise the checks below
    // would not exercise the widening.
    ASSERT_GT(shortfall, 0);
    EXPECT_EQ(alert->getDeltaW(), shortfall);
    EXPECT_EQ(window->width(), 420 + shortfall);
    EXPECT_EQ(window->minimumWidth(), 420 + shortfall);
    // The neighbour is hidden for want of a title, yet it still moves with the widened window and
    // keeps the gap.
    EXPECT_EQ(window->otherButton->x() - (window->alternateButton->x() + fitted), 20);
    EXPECT_EQ(window->defaultButton->geometry().right() + 1, window->width() - 16) << "follows the right edge";
    alert->endWithCode(-1);
    expectEndedOnce(-1);
}

// Markup characters in the title and message must appear as typed, and the same goes for an
// ampersand in a button title.
TEST_F(VTAlertWindowControllerTest, TheTitleIsBoldOverASmallerMessageAndBothArePlainText) {
    VTAlertWindowController* alert = show({"Save & quit"}, "<b>Roaming</b>", "Costs & more\ncharges");
    VTAlertWindow* window = alert->window();
    QTextDocument* document = window->titleInfoTextField->document();
    EXPECT_EQ(document->toPlainText(), "<b>Roaming</b>\n\nCosts & more\ncharges");
    // Qt takes a single & in a button text as the mark of a shortcut key, so the literal one has
    // to be doubled.
    EXPECT_EQ(window->defaultButton->text(), "Save && quit") << "shows a literal &";
    const QTextCharFormat title = document->begin().begin().fragment().charFormat();
    EXPECT_TRUE(title.font().bold());
    // The last block belongs to the message, as the title comes first.
    const QTextCharFormat message = document->lastBlock().begin().fragment().charFormat();
    EXPECT_FALSE(message.font().bold());
    EXPECT_LT(message.font().pointSizeF(), title.font().pointSizeF());
    // The window grew by the text's height; the buttons stay below it.
    const int textHeight = window->titleInfoTextField->height();
    EXPECT_GT(textHeight, 20);
    // The window is laid out 130 high with 20 for the text, so a text of 68 would make it 178.
    EXPECT_EQ(window->height(), 130 + textHeight - 20);
    EXPECT_LE(window->titleInfoTextField->geometry().bottom(), window->defaultButton->y());
    alert->endWithCode(0);
}

TEST_F(VTAlertWindowControllerTest, AMessageAloneHasNoFontOfItsOwn) {
    VTAlertWindowController* alert = show({}, QString(), "The modem was removed.");
    QTextDocument* document = alert->window()->titleInfoTextField->document();
    EXPECT_EQ(document->toPlainText(), "The modem was removed.");
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // hasProperty tells a format that sets a font attribute from one that merely inherits
            // the document's font; checking the resulting font could not show the difference.
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontWeight));
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
        }
    alert->endWithCode(1);
}

TEST_F(VTAlertWindowControllerTest, NeitherTitleNorMessageRaisesToTheCaller) {
    try {
        // The exception leaves show before guard is assigned, so what remains has to be looked for
        // among the application's widgets.
        show({}, QString(), QString());
        FAIL() << "no exception";
    } catch (const fnd::VTException& e) {
        EXPECT_EQ(e.name(), "NSException");
        EXPECT_EQ(e.reason(), "Invalid 'title' and 'message' parameters");
    }
    EXPECT_TRUE(script.windows().isEmpty());
    // Lets a deletion that was only scheduled take effect before the search, because
    // topLevelWidgets also lists hidden windows.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), VTAlertWindowController::windowNibName()) << "nothing is left behind";
}

TEST_F(VTAlertWindowControllerTest, AsASheetOnAWindowItReportsItsCodeAndContext) {
    QWidget parent;
    parent.setObjectName("main");
    parent.resize(600, 400);
    parent.show();
    // A context of its own shows that the sheet passes on the pointer it was given.
    int sheetContext = 0;
    auto* alert = VTAlertWindowController::vtBeginAlertSheetForWindow(
        &parent, "Roaming", "Connect", "Cancel", QString(), QString(), &delegate, "alertDidEnd", QByteArray(), false,
        &sheetContext, QImage(), "You are abroad.");
    // This test does not go through show, so guard has to be set by hand.
    guard = alert;
    VTAlertWindow* window = alert->window();
    EXPECT_EQ(alert->getAlertType(), 0);
    EXPECT_EQ(script.sheets(), QStringList{VTAlertWindowController::windowNibName()});
    EXPECT_EQ(window->parentWidget(), &parent);
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(window->isVisible());
    // "Cancel" is given as the alternate title and so sits on the button that answers to Escape,
    // with code 0.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_EQ(delegate.ends.size(), 1);
    EXPECT_EQ(delegate.ends[0].window, window);
    EXPECT_EQ(delegate.ends[0].code, 0);
    EXPECT_EQ(delegate.ends[0].context, &sheetContext);
    // Ending hides the sheet at once, while its deletion waits for the deferred delete below; that
    // is why `window` can still be read.
    EXPECT_FALSE(window->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(VTAlertWindowControllerTest, AsAFreeWindowItIsCentredUntitledAndReportsItsCodeAndContext) {
    // The answer has to be in place before show, because it presses Return as soon as the window
    // appears. show therefore returns an alert that has already ended.
    script.answer([](QWidget& shown) { QTest::keyClick(&shown, Qt::Key_Return); });
    VTAlertWindowController* alert = show({"Connect"});
    EXPECT_EQ(script.windows(), QStringList{VTAlertWindowController::windowNibName()});
    ASSERT_EQ(delegate.ends.size(), 1) << "answered when shown";
    QWidget* window = delegate.ends[0].window;
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->windowTitle().isEmpty());
    const QPoint centre = window->screen()->availableGeometry().center();
    // Allows for the rounding of both centres to whole pixels.
    EXPECT_LE((window->geometry().center() - centre).manhattanLength(), 2);
    // Still readable after the end, as the deletion is pending until expectEndedOnce.
    EXPECT_EQ(alert->getAlertType(), 1);
    expectEndedOnce(1);
}

TEST_F(VTAlertWindowControllerTest, EveryClickOnTheOptionIsReportedAtOnce) {
    VTAlertWindowController* alert = show({"Connect", "Cancel", "", "Don't ask again"});
    QCheckBox* option = alert->window()->switchButton;
    EXPECT_TRUE(option->isVisible());
    EXPECT_FALSE(option->isChecked());
    QTest::mouseClick(option, Qt::LeftButton);
    ASSERT_EQ(delegate.options.size(), 1);
    // The cast gives the pair the same type as the entries in the list, whose context is a void
    // pointer.
    EXPECT_EQ(delegate.options[0], qMakePair(true, static_cast<void*>(&context)));
    QTest::mouseClick(option, Qt::LeftButton);
    ASSERT_EQ(delegate.options.size(), 2);
    EXPECT_FALSE(delegate.options[1].first);
    EXPECT_TRUE(delegate.ends.isEmpty()) << "the alert stays open";
    alert->endWithCode(0);
    expectEndedOnce(0);
}

TEST_F(VTAlertWindowControllerTest, AFreeAlertWithoutDelegateEndsWithoutReporting) {
    // Called directly because show always passes a delegate; for the same reason a separate
    // pointer watches the deletion.
    auto* alert = VTAlertWindowController::vtShowAlertWindowWithTitle("Notice", QString(), QString(), QString(),
                                                                      QString(), nullptr, QByteArray(), QByteArray(),
                                                                      false, nullptr, QImage(), QString());
    QPointer<VTAlertWindowController> kept(alert);
    // Created after the alert is shown, so the check below concerns only what ending it and
    // deleting it log.
    WarningLog log;
    QTest::keyClick(alert->window(), Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(log.lines().isEmpty());
}

#include "VTAlertWindowControllerTest.moc"
