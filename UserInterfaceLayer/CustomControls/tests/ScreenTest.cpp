// The controls as a person sees them, on a real X server (and offscreen): a panel with a level
// indicator, a graph and a rounded box, and a three-button alert with its check box. Nothing
// overlaps or is cut; with SKL_SCREENSHOT_DIR set the pictures are kept there to be looked at.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextEdit>

#include "GuiTestApp.h"
#include "Pixels.h"
#include "ScriptedWindowResponder.h"
#include "VTAlertWindow.h"
#include "VTAlertWindowController.h"
#include "VTBox.h"
#include "VTGraphicActivity.h"
#include "VTLevelIndicator.h"

using namespace appkittest;

namespace {

// Does nothing unless the variable names a folder, so an ordinary run writes no files. A picture
// that cannot be saved fails the test.
void keep(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("SKL_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    EXPECT_TRUE(shownOnScreen(window).save(QDir(folder).filePath(name)));
}

// Every shown child lies inside the window and no two of them overlap.
void expectLaidOutCleanly(QWidget& window, const QList<QWidget*>& children) {
    // Hidden children are left out, since a button without a title still has a geometry that may
    // overlap its neighbours.
    QList<QWidget*> shown;
    for (QWidget* child : children)
        if (child->isVisible()) shown << child;
    for (QWidget* child : shown)
        EXPECT_TRUE(window.rect().contains(child->geometry())) << child->objectName().toStdString();
    // Starting j after i compares each pair once and no widget with itself.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " and " << shown[j]->objectName().toStdString();
}

}  // namespace

class ScreenTest : public GuiTest {};

TEST_F(ScreenTest, APanelWithLevelIndicatorGraphAndBox) {
    QWidget panel;
    panel.setObjectName("panel");
    panel.resize(260, 150);
    auto* box = new VTBox(QRect(10, 10, 240, 130), &panel);
    box->setBoxColor(QColor(60, 60, 70));
    box->setBoxRadius(8);
    auto* level = new VTLevelIndicator(QRect(30, 24, 120, 24), &panel);
    auto* rating = new VTLevelIndicator(QRect(170, 24, 60, 24), &panel);
    rating->setStyle(2);
    rating->setMaxValue(5);
    auto* graph = new VTGraphicActivity(QRect(30, 62, 200, 64), &panel);
    // The remainders give uneven but repeatable curves, from 0 to 22 and from 0 to 16, so kept
    // pictures can be compared between runs.
    for (int i = 0; i < 100; ++i) graph->addGraphicActivityValue1(float((i * 37) % 23), float((i * 11) % 17));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Set only after the window is exposed, so the values arrive through the partial redraw over
    // bars that were already drawn grey.
    level->setValue(6);
    rating->setValue(3);
    expectLaidOutCleanly(*box, {level, rating, graph});
    const QImage shot = shownOnScreen(panel);
    // The indicator starts at (30, 24) and is 24 high, so (35, 36) lies 5 points into the first
    // bar, at half height.
    EXPECT_TRUE(isBlue(shot.pixel(35, 36)));
    // Bars repeat every 11 points, the minimum width of 10 plus a gap of 1. Six steps on is the
    // bar with index 6, the first unlit one at value 6.
    EXPECT_TRUE(isGrey(shot.pixel(35 + 6 * 11, 36)));
    keep(panel, "controls-panel.png");
}

TEST_F(ScreenTest, AThreeButtonAlertWithItsCheckBox) {
    appkit::ScriptedWindowResponder script;
    auto* alert = VTAlertWindowController::vtShowAlertWindowWithTitle(
        "You are about to roam", "Connect", "Cancel", "Details...", "Don't ask me again", nullptr, QByteArray(),
        QByteArray(), true, nullptr,
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64).toImage(),
        "Your modem is registered with a network abroad. Connecting may cost much more than at home.");
    VTAlertWindow* window = alert->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    expectLaidOutCleanly(*window, {window->iconView, window->titleInfoTextField, window->switchButton,
                                   window->alternateButton, window->otherButton, window->defaultButton});
    // The text view shows its whole text.
    EXPECT_GE(window->titleInfoTextField->height(), qCeil(window->titleInfoTextField->document()->size().height()));
    // A button narrower than its size hint would cut its title.
    for (QPushButton* button : {window->alternateButton, window->otherButton, window->defaultButton})
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    EXPECT_GE(window->switchButton->width(), window->switchButton->sizeHint().width());
    keep(*window, "alert.png");
    alert->endWithCode(1);
    // The alert deletes itself through a deferred delete, which needs this push because no event
    // loop is running here; `window` must not be used afterwards.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
