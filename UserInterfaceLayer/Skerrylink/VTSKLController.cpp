/*
 * Builds the main window, its menus and the preferences window, and stands between them and the
 * manager: user actions and window events go to the manager, while the setters change the views.
 * awakeFromNib has to run first, since the other methods use the widgets, logo and status queue it
 * creates; applicationDidFinishLaunching then hands this controller to the manager and quits if
 * that fails. Activation of the main window restores its full opacity and has the manager update.
 * Status text takes a detour through the queue and reaches its label in fireStatusUpdate.
 */
#include "VTSKLController.h"

#include "ImageNamed.h"
#include "Localized.h"
#include "VTAlphaWindowAnimation.h"
#include "VTIconViewManager.h"
#include "VTSKLManager.h"
#include "VTSKLMenuManager.h"
#include "VTSKLPluginsContainerView.h"
#include "VTSKLPreferencesCtrl.h"
#include "VTSKLSkinProvider.h"
#include "VTSKLWindow.h"
#include "VTStatusQueue.h"

#include "StandardFolders.h"
#include "VTDockIconManager.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace {
const fnd::Bundle* mainBundle() {
    return fnd::Bundle::withIdentifier(fnd::environmentSetting("SKL_ID", "veltrane.skerrylink"));
}
}  // namespace

// The termination is approved by then: an open sheet, which refuses to close, does not hold it up
// as it holds up Qt's quit.
VTSKLController::VTSKLController(VTSKLManager* m) : quitApplication([] { QCoreApplication::exit(0); }), manager(m) {}

VTSKLController::~VTSKLController() {
    delete sklPreferencesWindow;
    // The window's widgets and the menu bar's menus are its children and go with it; dockMenu has
    // no parent and needs its own delete.
    delete sklMainWindow;
    delete dockMenu;
}

void VTSKLController::awakeFromNib() {
    // setStatus and fireStatusUpdate use the queue unchecked, so it has to exist before a status
    // is reported.
    statusQueue = std::make_unique<VTStatusQueue>(1.0);
    statusQueue->setDelegate(this);
    statusQueue->setAction([](void* self) { static_cast<VTSKLController*>(self)->fireStatusUpdate(); });

    sklMainWindow = new VTSKLWindow(manager, this);
    // Wide enough for a surface of three plug-in views side by side (220 points each).
    sklMainWindow->setFixedSize(680, 330);
    auto* content = new QWidget(sklMainWindow);
    content->setObjectName("contentView");
    sklMainWindow->setCentralWidget(content);
    // Makes content the owner of the widget and gives it its name and place. Later widgets lie
    // above earlier ones, which is why the turn icon shows over the container it overlaps.
    auto place = [content](auto* widget, const char* name, int x, int y, int w, int h) {
        widget->setParent(content);
        widget->setObjectName(name);
        widget->setGeometry(x, y, w, h);
        return widget;
    };
    auto* toolbar = place(new QWidget, "toolbarView", 0, 0, 680, 60);
    logoView = place(new QLabel, "sklLogoImageView", 10, 6, 48, 48);
    titleLogoView = place(new QLabel, "sklTitleLogoImageView", 70, 10, 300, 40);
    oemLogoView = place(new QLabel, "sklOEMLogoImageView", 10, 6, 48, 48);
    // Shares the logo's rectangle, so one of the two has to be hidden.
    oemLogoView->hide();
    toolbar->lower();
    containerView = place(new VTSKLPluginsContainerView, "containerView", 10, 64, 660, 200);
    // In the surface's top right corner: the plug-ins' views stand on its bottom edge, their
    // figures reaching to its right.
    rotate = place(new QLabel, "rotateIcon", 650, 66, 16, 16);
    rotate->setText(QStringLiteral("\u21bb"));
    rotate->setToolTip(SKLText::localized("Click to turn"));
    reachableLabel = place(new QPushButton, "reachableLabel", 10, 276, 24, 24);
    reachableLabel->setFlat(true);
    QObject::connect(reachableLabel, &QPushButton::clicked, this, [] {});
    changeProfileButton = place(new QPushButton(QStringLiteral("\u2699")), "changeProfileButton", 40, 276, 28, 24);
    QObject::connect(changeProfileButton, &QPushButton::clicked, this, &VTSKLController::sklChangeProfile);
    statusText = place(new QLabel, "statusTextField", 76, 278, 300, 20);
    statusText->setTextFormat(Qt::PlainText);
    counterText = place(new QLabel, "counterTextField", 76, 300, 200, 20);
    counterText->setTextFormat(Qt::PlainText);
    progress = place(new QProgressBar, "connectProgress", 504, 282, 40, 12);
    progress->setRange(0, 1);
    progress->setTextVisible(false);
    progress->hide();
    connectButton = place(new QPushButton(SKLText::localized("Connect")), "connectButton", 550, 272, 120, 32);
    QObject::connect(connectButton, &QPushButton::clicked, this, &VTSKLController::sklConnect);
    buildMenus();
    sklMainWindow->installEventFilter(this);
    sklPreferencesWindow = new VTSKLPreferencesCtrl;
    sklPreferencesWindow->awakeFromNib();

    logo = std::make_unique<VTIconViewManager>(logoView);
    // Runs once the views, menus and logo manager exist, because it is handed this controller to
    // work on.
    VTSKLSkinProvider::defaultSkinProvider().setupSkin(this);
    // Connecting and configuring stay disabled until these setters are called with true.
    setEnabledContainer(false);
    // Five distinct pictures give eight frames, up and back down; addImage skips a missing one.
    for (const QString& frame : VTDockIconManager::frameNames())
        logo->addImage(appkit::imageNamed(mainBundle(), frame));
    // Set after the frames are in and before setAnimates, which draws this frame at once.
    logo->setDefaultIndex(0);
    // Still until a link comes up: the default frame shows.
    logo->setAnimates(false);
}

// The title doubles as the key for its translation. A negative tag leaves the item untagged, and a
// null action leaves it unconnected, as for Quit, which buildMenus connects itself.
QAction* VTSKLController::addItem(QMenu* menu, const QString& title, int tag, void (VTSKLController::*action)(),
                                  const QKeySequence& shortcut) {
    QAction* item = menu->addAction(SKLText::localized(title));
    if (tag >= 0) VTSKLMenuManager::setTag(item, tag);
    if (action) QObject::connect(item, &QAction::triggered, this, action);
    if (!shortcut.isEmpty()) item->setShortcut(shortcut);
    return item;
}

void VTSKLController::buildMenus() {
    mainMenu = sklMainWindow->menuBar();
    QMenu* application = mainMenu->addMenu(SKLText::localized("skerrylink"));
    VTSKLMenuManager::setTag(application->menuAction(), 1000);
    addItem(application, "Preferences...", 1001, &VTSKLController::sklPreferences,
            QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addItem(application, "Check for Updates...", 1005, &VTSKLController::sklStartManualCheckForUpdates);
    application->addSeparator();
    QAction* quit = addItem(application, "Quit skerrylink", -1, nullptr, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, this, &VTSKLController::applicationShouldTerminate);
    QMenu* profiles = mainMenu->addMenu(SKLText::localized("Profiles"));
    VTSKLMenuManager::setTag(profiles->menuAction(), 2000);
    addItem(profiles, "Configure...", 2001, &VTSKLController::sklConfigure);
    profiles->addSeparator();
    QMenu* help = mainMenu->addMenu(SKLText::localized("Help"));
    addItem(help, "skerrylink Help", -1, &VTSKLController::sklHelp);
    addItem(help, "Support", -1, &VTSKLController::sklSupport);
    addItem(help, "Support Info", -1, &VTSKLController::sklSupportInfo);
    dockMenu = new QMenu;
    addItem(dockMenu, "Connect", 6002, &VTSKLController::sklConnect);
    // There is no dock: the window's context menu offers its items.
    sklMainWindow->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(sklMainWindow, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { applicationDockMenu()->popup(sklMainWindow->mapToGlobal(at)); });
}

QMenu* VTSKLController::applicationDockMenu() { return VTSKLMenuManager::getInstance().updateDockMenu(dockMenu); }

// Only watches: the base class result is returned, so the window still gets the event.
bool VTSKLController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sklMainWindow && event->type() == QEvent::WindowActivate) windowDidBecomeMain();
    // Without a window manager a shown window is never activated: it counts as main once shown.
    if (watched == sklMainWindow && event->type() == QEvent::Show)
        QTimer::singleShot(500, this, [this] {
            // If activation arrived within the 500 milliseconds, windowDidBecomeMain has already
            // run and a second update is skipped.
            if (!sklMainWindow->isActiveWindow() && isMainWindowMain()) windowDidBecomeMain();
        });
    return QObject::eventFilter(watched, event);
}

void VTSKLController::applicationDidFinishLaunching() {
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            applicationDidBecomeActive();
        else
            applicationWillResignActive();
    });
    if (!manager->initApp(this)) quitApplication();
}

void VTSKLController::applicationShouldTerminate() {
    const int reply = manager->terminateReply();
    // Only an immediate yes is answered here; with another reply this method leaves the program
    // running.
    if (reply == VTSKLManager::TerminateNow) manager->replyToApplicationShouldTerminate(true);
}

void VTSKLController::applicationDidBecomeActive() { manager->stopInactiveMode(); }
void VTSKLController::applicationWillResignActive() { manager->startInactiveMode(); }

bool VTSKLController::applicationShouldHandleReopen(bool hasVisibleWindows) {
    if (!hasVisibleWindows) showMainWindow();
    return true;
}

void VTSKLController::reopen() {
    // A hidden window runs the cycle when it shows; one already shown may not be activated again.
    const bool shown = sklMainWindow->isVisible();
    // Visibility is read before this call, because afterwards the window counts as shown in either
    // case.
    showMainWindow();
    if (shown) windowDidBecomeMain();
}

// Full opacity comes back here after makeSKLTransparentWithAlpha has faded the window. This runs
// on each activation, so the manager's update must bear repeating.
void VTSKLController::windowDidBecomeMain() {
    sklMainWindow->setWindowOpacity(1.0);
    manager->updateApp();
}

bool VTSKLController::windowShouldClose() { return manager->closeMainWindow(); }
// Begin and end have to come as a pair, with the same argument 0, so that the menus leave the
// state of a started operation again.
void VTSKLController::windowWillBeginSheet() { VTSKLMenuManager::getInstance().changeMenuStatusForStartedOperation(0); }
void VTSKLController::windowDidEndSheet() { VTSKLMenuManager::getInstance().changeMenuStatusForTerminatedOperation(0); }

// Stays connected to the button and the dock item whatever title changeConnectionTitle sets, so it
// is the manager that decides what a press does.
void VTSKLController::sklConnect() {
    manager->reset();
    manager->process();
}
void VTSKLController::sklPreferences() { manager->preferences(); }
void VTSKLController::sklSupport() { manager->support(); }
void VTSKLController::sklSupportInfo() { manager->supportInfo(); }
void VTSKLController::sklConfigure() { manager->configDialog(); }
void VTSKLController::sklChangeProfile() { manager->configDialog(); }
void VTSKLController::sklHelp() { manager->showUserHelp(); }
void VTSKLController::sklStartManualCheckForUpdates() { manager->startManualCheckForUpdates(); }

void VTSKLController::setEnabledConnect(bool enabled) { connectButton->setEnabled(enabled); }
void VTSKLController::setEnabledConfig(bool enabled) { changeProfileButton->setEnabled(enabled); }
void VTSKLController::setEnabledContainer(bool enabled) {
    setEnabledConnect(enabled);
    setEnabledConfig(enabled);
}
void VTSKLController::changeConnectionTitle(const QString& title) { connectButton->setText(title); }

void VTSKLController::startProgress() {
    // An empty range makes Qt show a busy bar without a percentage; stopProgress puts a real range
    // back.
    progress->setRange(0, 0);
    progress->show();
}

void VTSKLController::stopProgress() {
    progress->setRange(0, 1);
    progress->hide();
}

// The label does not change here but when the queue's action runs fireStatusUpdate, which reads
// the queue's current status.
void VTSKLController::setStatus(const QString& text) { statusQueue->addStatus(text); }

void VTSKLController::fireStatusUpdate() { statusText->setText(statusQueue->status().toString()); }

void VTSKLController::changeReachableButton(const QImage& image) {
    reachableLabel->setIcon(QIcon(QPixmap::fromImage(image)));
}

void VTSKLController::setEnabledLogoAnimation(bool animates) { logo->setAnimates(animates); }
void VTSKLController::setCounterString(const QString& text) { counterText->setText(text); }
// Hides the whole turn icon, not just its tool tip.
void VTSKLController::setHiddenRotationTooltip(bool hidden) { rotate->setHidden(hidden); }

void VTSKLController::makeSKLTransparentWithAlpha(double alpha) {
    if (alpha >= 1.0) return;
    // The animation is a local, so it cannot outlast this call. At 10 frames a second over its
    // duration of one second it fades in about ten steps: with alpha 0.6 the window is at 0.8
    // halfway.
    VTAlphaWindowAnimation animation(alpha);
    animation.setFrameRate(10.0);
    animation.setDelegate(sklMainWindow);
    animation.startAnimation();
}

void VTSKLController::showMainWindow() {
    if (!sklMainWindow) return;
    // Showing alone would leave an already visible window behind others, hence the raise and the
    // activation.
    sklMainWindow->show();
    sklMainWindow->raise();
    sklMainWindow->activateWindow();
}

bool VTSKLController::isMainWindowMain() const {
    if (!sklMainWindow || !sklMainWindow->isVisible()) return false;
    // A window of its own that asks nothing modal (the kit's PIN request) leaves it main, as a
    // panel does.
    const QWidget* active = QApplication::activeWindow();
    const bool panel = active && active->parentWidget() == sklMainWindow && active->windowModality() == Qt::NonModal;
    // The last case covers an application without a focused window, be it because no window
    // manager assigns focus or because another program has it. While some other window of this
    // program has the focus and is not such a panel, all three tests are false.
    return sklMainWindow->isActiveWindow() || panel || !QGuiApplication::focusWindow();
}
