// The plug-ins container with real plug-in bundles and real widgets: packing, switching, and the
// flip on the virtual clock.
#include "GuiTestApp.h"
#include "PluginBundles.h"
#include "SerialClock/Clock.h"
#include "TestHost.h"
#include "VTSKLPluginLocator.h"
#include "VTSKLPluginsContainerManager.h"
#include "VTSKLPluginsContainerView.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Records the virtual time of every paint of the container.
class PaintLog : public QObject {
  public:
    PaintLog(QWidget* view, serialclock::VirtualClock& clock) : clock(clock) { view->installEventFilter(this); }
    // As an event filter this runs before the view handles the event, and returning false lets the
    // paint go on to the view. Two paints at the same virtual time give two entries.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) times.append(clock.Now());
        return false;
    }
    QList<qint64> times;
    serialclock::VirtualClock& clock;
};

// Six bundles are loaded and spread over surfaces 1 and 2, and a manager runs a container inside a
// shown window. The tests switch surfaces through the manager, then compare the visible child
// views and each plug-in's update count. The manager is declared last and so is destroyed before
// the host and the locator it was given.
class VTSKLPluginsContainerTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // clang-format off
        const struct { const char* name; int surface1; int surface2; } plugins[] = {
            {"Signal", 1, 2}, {"Activity", 0, 2}, {"Timer", 0, 2}, {"Periods", 1, 0}, {"Session", 1, 0}, {"NoView", 1, 2},
        };
        // clang-format on
        for (const auto& p : plugins) surfacetest::makeBundle(dir.path() + "/PlugIns", p.name, p.name);
        locator.addPlugInsLocation(dir.path() + "/PlugIns");
        ASSERT_TRUE(locator.load());
        // Both columns are dropped without a check, so the zeros are passed on as well. Activity,
        // with 0 and 2, then turns up on surface 2 but not on surface 1.
        for (const auto& p : plugins) {
            VTSKLAbstractPlugin* plugin = byName(p.name);
            VTSKLPluginsContainerManager::dropPluginToSurface(plugin, p.surface1);
            VTSKLPluginsContainerManager::dropPluginToSurface(plugin, p.surface2);
        }
        // A drop on surface 3 has to leave no trace: the packing test finds no Surface3 property
        // on Timer.
        VTSKLPluginsContainerManager::dropPluginToSurface(byName("Timer"), 3);
        window = new QWidget;  // the fixture's tear-down deletes the windows
        window->resize(600, 80);
        container = new VTSKLPluginsContainerView(window);
        // The container is 60 high, so a view standing on its bottom edge at y 10 is 50 high.
        container->setGeometry(0, 0, 600, 60);
        manager = std::make_unique<VTSKLPluginsContainerManager>(container, &host);
        // The surfaces are assigned before this, so the manager gets plug-ins that already carry
        // them.
        manager->configure(&locator);
        window->show();
        // Paint events need an exposed window, and a child reports isVisible() only inside a shown
        // one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Gives null for an unknown name. The helpers below use the result at once, so pass only names
    // bundled in SetUp().
    VTSKLAbstractPlugin* byName(const QString& name) const {
        for (VTSKLAbstractPlugin* plugin : *locator.getIterator())
            if (plugin->objectName() == name) return plugin;
        return nullptr;
    }
    QWidget* viewOf(const char* name) const { return qobject_cast<QWidget*>(byName(name)->getMainView()); }
    int updates(const char* name) const { return byName(name)->QObject::property("updates").toInt(); }
    // The visible views of the container, left to right, with their left edges.
    QStringList shown() const {
        QStringList result;
        // Only direct children count, so widgets inside a plug-in's view are left out. A view
        // named Timer at x 220 and y 10 reads "Timer@220,10".
        for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                result.append(QStringLiteral("%1@%2,%3").arg(child->objectName()).arg(child->x()).arg(child->y()));
        return result;
    }

    QTemporaryDir dir;
    VTSKLPluginLocator locator;
    surfacetest::TestHost host;
    QWidget* window = nullptr;
    VTSKLPluginsContainerView* container = nullptr;
    std::unique_ptr<VTSKLPluginsContainerManager> manager;
};

TEST_F(VTSKLPluginsContainerTest, SurfacesPackTheirViewsLeftToRightOnTheBottomEdgeInLocatorOrder) {
    EXPECT_EQ("yes", byName("Signal")->getProperty("pluginscontainer.Surface1").toString());
    EXPECT_FALSE(byName("Timer")->getProperty("pluginscontainer.Surface3").isValid());
    EXPECT_EQ(0, manager->currentSurface());
    manager->switchToSurface(1, false);
    // Each view starts where the one before it ends: Signal takes 100 and Periods 110, which puts
    // Session at 210. NoView is on this surface too but adds no entry.
    const QStringList surface1 = {"Signal@0,10", "Periods@100,10", "Session@210,10"};
    EXPECT_EQ(surface1, shown());
    EXPECT_EQ(0, updates("Signal"));
    // Switching to the surface already shown changes no position but still sends the update when
    // asked to.
    manager->switchToSurface(1, true);
    EXPECT_EQ(surface1, shown());
    for (const char* name : {"Signal", "Periods", "Session"}) EXPECT_EQ(1, updates(name)) << name;
    EXPECT_EQ(0, updates("Activity"));

    manager->switchToSurface(2, true);
    EXPECT_EQ(QStringList({"Signal@0,10", "Activity@100,10", "Timer@220,10"}), shown());
    EXPECT_FALSE(viewOf("Periods")->isVisible());
    // Signal is on both surfaces, so this is its second update.
    EXPECT_EQ(2, updates("Signal"));
    // Names the surface that would come next, without turning to it.
    EXPECT_EQ("pluginscontainer.Surface1", manager->testChangeSurface());

    manager->removePluginFromSurface(byName("Activity"), 2);
    EXPECT_EQ("no", byName("Activity")->getProperty("pluginscontainer.Surface2").toString());
    // From 2 the change goes to 1, and the next one goes back to 2, where Timer has moved from 220
    // to 100 to close Activity's gap.
    manager->changeSurfaceWithUpdate(false);
    EXPECT_EQ(1, manager->currentSurface());
    manager->changeSurfaceWithUpdate(false);
    EXPECT_EQ(QStringList({"Signal@0,10", "Timer@100,10"}), shown());

    // A surface without plug-ins shows nothing, and the one after it is surface 1 again.
    manager->switchToSurface(7, true);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ("pluginscontainer.Surface1", manager->testChangeSurface());
}

TEST_F(VTSKLPluginsContainerTest, AClickFlipsOnlyWhenTheHostAllowsItTwentyFramesOverOneSecond) {
    serialclock::VirtualClock clock;
    manager->switchToSurface(1, false);
    // The host refuses here: it is asked once, but the surface and the clock stay as they were.
    QTest::mouseClick(container, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(1, host.switchAsked);
    EXPECT_EQ(1, manager->currentSurface());
    EXPECT_EQ(0, clock.Now());

    host.switchAllowed = true;
    PaintLog paints(container, clock);
    QTest::mouseClick(container, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(2, manager->currentSurface());
    // The whole turn runs inside the mouse click, which returns only after 1000 ms of virtual
    // time.
    EXPECT_EQ(1000, clock.Now());
    QList<qint64> frames;
    // Paints at the same time are folded into one frame, which leaves 0, 50, 100 and so on up to
    // 950.
    for (qint64 at : paints.times)
        if (frames.isEmpty() || frames.last() != at) frames.append(at);
    QList<qint64> expected;
    for (int i = 0; i < 20; ++i) expected.append(i * 50);
    EXPECT_EQ(expected, frames);
    // Past the first frame there is exactly one paint per frame; only at time 0 may there be more.
    EXPECT_EQ(19, std::count_if(paints.times.begin(), paints.times.end(), [](qint64 at) { return at > 0; }));
    EXPECT_EQ(QStringList({"Signal@0,10", "Activity@100,10", "Timer@220,10"}), shown());
    for (const char* name : {"Signal", "Activity", "Timer"}) EXPECT_EQ(1, updates(name)) << name;
    EXPECT_EQ(0, updates("Periods"));
    EXPECT_FALSE(viewOf("Periods")->isVisible());

    // Turning to the current surface does nothing: no time passes and no update is sent. The turn
    // to surface 1 after it takes another 1000 ms.
    manager->startSwitchingToSurface(2);
    EXPECT_EQ(1000, clock.Now());
    EXPECT_EQ(1, updates("Signal"));
    manager->startSwitchingToSurface(1);
    EXPECT_EQ(2000, clock.Now());
    EXPECT_EQ(QStringList({"Signal@0,10", "Periods@100,10", "Session@210,10"}), shown());
}

// The link ends while the container turns to the connected surface: the turn back comes once the
// first has ended, never inside its wait.
TEST_F(VTSKLPluginsContainerTest, ASurfaceAskedForDuringATurnIsTurnedToWhenItEnds) {
    serialclock::VirtualClock clock;
    host.switchAllowed = true;
    manager->switchToSurface(1, false);
    class AskDuringTheTurn : public QObject {
      public:
        AskDuringTheTurn(VTSKLPluginsContainerManager* manager, serialclock::VirtualClock& clock)
            : manager(manager), clock(clock) {}
        bool eventFilter(QObject*, QEvent* event) override {
            // At 500 ms the first turn is half done. The flag is set before the call, so that a
            // paint caused by the call cannot ask again.
            if (event->type() == QEvent::Paint && clock.Now() >= 500 && !asked) {
                asked = true;
                manager->startSwitchingToSurface(1);
            }
            return false;
        }
        VTSKLPluginsContainerManager* manager;
        serialclock::VirtualClock& clock;
        bool asked = false;
    } ask(manager.get(), clock);
    container->installEventFilter(&ask);
    manager->startSwitchingToSurface(2);
    EXPECT_TRUE(ask.asked);
    // Two full turns of 1000 ms, one after the other, both finished before the outer call returns.
    EXPECT_EQ(2000, clock.Now());
    EXPECT_EQ(1, manager->currentSurface());
    EXPECT_EQ(QStringList({"Signal@0,10", "Periods@100,10", "Session@210,10"}), shown());
}

}  // namespace
