/*
 * Shows the SKL connection in the menu bar, either as a menu extra inside the bar or as a status
 * item of its own, and carries out the choices of its menu. Both ways go through coreInit, which
 * builds the menu controller, status window, display and connector once. Status and operation
 * reports arrive at the delegate methods, which pass them to the display and the status window.
 * While the connector is busy, a click shows or closes the status window and no menu opens.
 */
#include "VTSKLMenuExtra.h"

#include "ApplicationBundle.h"
#include "CoreMenuExtra.h"
#include "Fonts.h"
#include "RunLoopOnQt.h"
#include "SerialClock/Clock.h"
#include "VTBundleTexts.h"
#include "VTConnectionManager.h"
#include "VTException.h"
#include "VTPreferencesStorage.h"
#include "VTSKLControlInterface.h"
#include "VTSKLFinder.h"
#include "VTSKLProfilesManager.h"

#include <QAction>
#include <QApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QScreen>

#include <dlfcn.h>
#include <syslog.h>

#include <algorithm>

namespace {

// Used by sklOpen when no application path can be found from the bundle.
constexpr const char* kDefaultSKLPath = "/Applications/skerrylink/skerrylink.app";
// In seconds: the limit given to the configuration request, which may have to wait for the
// application to start.
constexpr double kConfigureProxyTimeout = 5.0;
constexpr int kIconSide = 16;
constexpr qint64 kLoadPollMs = 200;

// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void logText(const QString& text) { syslog(LOG_NOTICE, "%s", text.toUtf8().constData()); }

// A preference that has no stored value counts as off.
bool preference(const char* key) {
    const auto value = VTSKLPreferencesStorage::getInstance().getValueForPreference(key);
    return value && value->boolValue();
}

// The bundle this code was loaded from: <bundle>/Contents/MacOS/<executable>.
QString loadedBundlePath() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&loadedBundlePath), &info) || !info.dli_fname) return QString();
    QDir folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
    // The executable's folder is Contents/MacOS, so the first step up gives Contents and the
    // second the bundle. If either fails the path is empty.
    return folder.cdUp() && folder.cdUp() ? folder.absolutePath() : QString();
}

// Opens an application bundle as the workspace would: its executable, on its own.
bool openApplication(const QString& path) {
    const auto bundle = ApplicationBundle::withPath(path.toStdString());
    const auto info = bundle ? bundle->infoDictionary() : std::nullopt;
    const fnd::PlistValue* executable = info ? info->find("CFBundleExecutable") : nullptr;
    // The executable must be a plain file name: with a slash in it the joined path could lead out
    // of Contents/MacOS.
    if (!executable || !executable->isString() || executable->stringValue().find('/') != std::string::npos)
        return false;
    // The program runs on when this process ends. True says only that it was started, not that it
    // is ready for calls.
    return QProcess::startDetached(path + "/Contents/MacOS/" + QString::fromStdString(executable->stringValue()), {});
}

// The connection's status listener reports on the thread's run loop: it runs on the host's Qt
// loop, once per process, for as long as the application object (the loop outlives it).
void runRunLoopOnQt() {
    // Turns null when the adapter is destroyed, so a later application object gets a new one.
    // Without an application object nothing is made, and the next call tries again.
    static QPointer<fnd::RunLoopOnQt> adapter;
    if (!adapter && QCoreApplication::instance())
        adapter = new fnd::RunLoopOnQt(fnd::RunLoop::current(), QCoreApplication::instance());
}

}  // namespace

// An empty path stands for the bundle this code was loaded from. Inside the initialiser the name
// means the parameter, not the member.
VTSKLMenuExtra::VTSKLMenuExtra(QString bundlePath)
    : bundlePath(bundlePath.isEmpty() ? loadedBundlePath() : std::move(bundlePath)) {}

// The order matters: the item goes first so that no click reaches mouseDown, which uses the
// connector, and the connector goes before the status window its reports are written to.
VTSKLMenuExtra::~VTSKLMenuExtra() {
    sklExtraItem.reset();
    connector.reset();
    statusWindowCtrl.reset();
    VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
}

void VTSKLMenuExtra::coreInit() {
    // The connector is made last, so its presence marks the whole set-up as done and a second call
    // changes nothing.
    if (connector) return;
    VTConnectionManager::resetInstance();
    VTSKLPreferencesStorage::getInstance().load(VTSKLPreferencesStorage::fileName());
    _skl_controller = std::make_unique<VTSKLMenuExtraController>(bundlePath);
    _skl_controller->setDelegate(this);
    statusWindowCtrl = std::make_unique<VTStatusWindowController>();
    statusWindowCtrl->setDelegate(this);
    QImage sklIcon(bundlePath + "/Contents/Resources/skl_status_item.png");
    // A missing picture stays null and is handed on as such. The proportions are kept, so a
    // picture of 64 x 32 becomes 16 x 8.
    if (!sklIcon.isNull())
        sklIcon = sklIcon.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The display exists before the connector does, so its question for the connection time is
    // answered with 0 until then.
    extraView = std::make_unique<VTSKLMenuExtraDisplay>(
        sklIcon, appkit::systemFont(appkit::ControlSize::Regular), [](const char* key) { return preference(key); },
        [this] { return connector ? connector->getConnectionInterval() : 0.0; });
    connect(extraView.get(), &VTSKLMenuExtraDisplay::changed, this, [this] { redraw(); });
    connect(extraView.get(), &VTSKLMenuExtraDisplay::widthChanged, this, [this] { updateStatusWindowPos(); });
    isExtraMenuVisible = false;
    runRunLoopOnQt();
    connector = std::make_unique<VTSKLMobileConnector>(this, bundlePath);
}

bool VTSKLMenuExtra::initWithBundle(const QString& path) {
    // Set before the set-up, since coreInit takes the icon, the menu and the connector's path from
    // it.
    bundlePath = path;
    if (!NSMenuExtra::initWithBundle(path)) return false;
    initForMenuExtra();
    return true;
}

void VTSKLMenuExtra::initForMenuExtra() {
    coreInit();
    setLength(VTSKLMenuExtraDisplay::kIconWidth);
    setHighlightMode(true);
    redraw();
}

// Shows the extra as a separate status item, unless it is already present in some form. Without a
// menu no item is made; a later call asks for the menu again, and coreInit is not repeated.
void VTSKLMenuExtra::loadSKLMenuExtra() {
    if (isSKLMenuExtraLoaded()) return;
    coreInit();
    if (!_skl_controller->menu()) {
        logText(QStringLiteral("Menu not loaded. Try to setup skl extra menu later..."));
        return;
    }
    removeAppleInternetConnectMenuExtra();
    sklExtraItem = std::make_unique<menuextra::StatusItem>();
    connect(sklExtraItem.get(), &menuextra::StatusItem::activated, this, [this] { mouseDown(); });
    redraw();
}

// Takes away one form per call, in this order: the separate item, this object's place in the bar,
// then an extra found only by its identifier. If there is none, nothing happens.
void VTSKLMenuExtra::removeSKLMenuExtra() {
    if (sklExtraItem) {
        sklExtraItem.reset();
        return;
    }
    if (isInMenuBar()) {
        removeFromMenuBar();
        return;
    }
    menuextra::MenuExtraRef extra;
    if (menuextra::CoreMenuExtraGetMenuExtra(kBundleIdentifier, &extra) == menuextra::kMenuExtraOK)
        menuextra::CoreMenuExtraRemoveMenuExtra(extra, 0);
}

bool VTSKLMenuExtra::isMenuExtraLoadedWithBundleID(const QString& bundleIdentifier) {
    menuextra::MenuExtraRef extra;
    return menuextra::CoreMenuExtraGetMenuExtra(bundleIdentifier, &extra) == menuextra::kMenuExtraOK;
}

void VTSKLMenuExtra::_sklMenuExtraLoadWithTimeout(double seconds) {
    menuextra::CoreMenuExtraAddMenuExtra(QUrl::fromLocalFile(bundlePath), 0, 0);
    // Adds up the pauses instead of measuring time: one second allows five pauses of 200 ms.
    // Running out raises no error, so the caller has to ask isSKLMenuExtraLoaded for the outcome.
    for (qint64 waited = 0; !isSKLMenuExtraLoaded() && waited < qint64(seconds * 1000); waited += kLoadPollMs)
        serialclock::Delay(kLoadPollMs);
}

bool VTSKLMenuExtra::isSKLMenuExtraLoaded() {
    return sklExtraItem || isInMenuBar() || isMenuExtraLoadedWithBundleID(kBundleIdentifier);
}

void VTSKLMenuExtra::removeAppleInternetConnectMenuExtra() {
    // The system's own dial-up extra has no counterpart here; other programs' items are theirs.
    logText(QStringLiteral("No system PPP menu extra to remove"));
}

// Null when the extra is shown in neither form; getPositionForWindow allows for that.
menuextra::StatusItem* VTSKLMenuExtra::presentingItem() const {
    return sklExtraItem ? sklExtraItem.get() : menuExtraItem();
}

// Null before coreInit and during an operation, which keeps the menu from being offered while the
// connector is busy.
QMenu* VTSKLMenuExtra::menu() {
    if (!connector || connector->isBusy()) return nullptr;
    return _skl_controller->menu();
}

QImage VTSKLMenuExtra::image() { return extraView->image(); }

QImage VTSKLMenuExtra::drawnView() {
    const QImage picture = image();
    const int height = VTSKLMenuExtraDisplay::kImageHeight;
    QImage view(extraView->width(), height, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, so it is cleared before the highlight and the picture
    // are drawn over it.
    view.fill(Qt::transparent);
    QPainter p(&view);
    if (isMenuVisible()) p.fillRect(view.rect(), QApplication::palette().color(QPalette::Highlight));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (picture.isNull()) {
        logText(QStringLiteral("Menu Extra image is invalid"));
        return view;
    }
    // Centres the picture: 16 wide in a view of 40 starts at 12. One larger than the view starts
    // at 0, so it loses its right or lower part only.
    p.drawImage(QPoint(std::max(0, (view.width() - picture.width()) / 2), std::max(0, (height - picture.height()) / 2)),
                picture);
    return view;
}

QString VTSKLMenuExtra::toolTip() const {
    return extraView ? extraView->statusString().value_or(QString()) : QString();
}

// An open status window counts as an open menu, so the item stays highlighted for either.
bool VTSKLMenuExtra::isMenuVisible() const {
    return isExtraMenuVisible || (statusWindowCtrl && statusWindowCtrl->window().isVisible());
}

void VTSKLMenuExtra::mouseDown() {
    if (connector->isBusy()) {
        showStatusWindowOrCloseIfVisible(true);
        return;
    }
    popUpMenu(_skl_controller->menu());
}

void VTSKLMenuExtra::beginExtraMenu() {
    isExtraMenuVisible = true;
    redraw();
    // Read again at each opening, so that the check marks follow what the file holds now.
    VTSKLPreferencesStorage::getInstance().load(VTSKLPreferencesStorage::fileName());
    update();
}

void VTSKLMenuExtra::endExtraMenu() {
    isExtraMenuVisible = false;
    redraw();
}

void VTSKLMenuExtra::update() {
    // The connection state is known at once, whereas the busy state needs an answer from the
    // application; one that isn't running can't be busy, so no call is made.
    isConnected = connector->isConnected();
    if (!VTSKLFinder::isSKLLaunched()) {
        sklIsBusy = false;
        return;
    }
    // The menu opens at once with the last answer; a new one re-validates it when it comes.
    VTSKLControlProxy proxy;
    // The watcher belongs to this object, so no answer arrives after its end. Otherwise it is
    // deleted once the call finishes, and a failed call leaves the previous busy state in place.
    auto* watcher = new QDBusPendingCallWatcher(proxy.asyncCall(QStringLiteral("sklIsBusy")), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<bool> reply = *call;
        call->deleteLater();
        if (!reply.isValid()) return;
        sklIsBusy = reply.value();
        _skl_controller->validateMenuItems();
    });
}

// Brings the item's text or check mark up to date and returns whether it can be chosen.
bool VTSKLMenuExtra::sklValidateMenuItem(QAction* item) {
    const bool busy = connector->isBusy();
    switch (item->data().toInt()) {
    case VTSKLMenuExtraController::kProcessTag: {
        const VTBundleTexts texts(bundlePath);
        _skl_controller->itemWithTag(VTSKLMenuExtraController::kProcessTag)
            ->setText(texts.localizedStringForKey(isConnected ? QStringLiteral("Disconnect...")
                                                              : QStringLiteral("Connect...")));
        if (busy || !VTSKLProfilesManager::getInstance()->isProfileExists()) return false;
        // An existing connection can be ended even while the application is busy. A new one needs
        // the connector's update to succeed and the application to be idle; update is not called
        // when connected.
        return isConnected || (connector->update() && !sklIsBusy);
    }
    case VTSKLMenuExtraController::kShowTimeTag:
        item->setChecked(preference("MenuExtraShowConnectionTime"));
        return true;
    case VTSKLMenuExtraController::kShowStatusTag:
        item->setChecked(preference("MenuExtraShowConnectionStatus"));
        return true;
    case VTSKLMenuExtraController::kShowStatusWindowTag:
        item->setChecked(preference("MenuExtraShowConnectionStatusWindow"));
        return true;
    // Configuring needs full rest: no operation under way, the application idle and no connection.
    case VTSKLMenuExtraController::kConfigureTag: return !busy && !sklIsBusy && !isConnected;
    default: return true;
    }
}

bool VTSKLMenuExtra::updatePreference(const char* key, QAction* item) {
    // The menu has switched the item's check mark already: its state now is the new value.
    const bool value = item->isChecked();
    VTSKLPreferencesStorage& prefs = VTSKLPreferencesStorage::getInstance();
    prefs.setValue(value, QString::fromLatin1(key));
    try {
        // A failed write is only logged: the new value stays set in the storage object and is
        // returned as usual.
        prefs.store();
    } catch (const fnd::VTException& e) {
        logText(QString::fromStdString(e.reason()));
    }
    return value;
}

void VTSKLMenuExtra::sklShowTime(QAction* item) {
    const bool on = updatePreference("MenuExtraShowConnectionTime", item);
    // With no connection only the preference changes, and operationDidFinish reads it when the
    // next one is up. During a connection the timer starts or stops at once, and stopping also
    // clears the text and narrows the item to its icon.
    if (!connector->isConnected()) return;
    if (on) {
        extraView->startConnectionTimer();
        return;
    }
    extraView->stopConnectionTimer();
    extraView->updateStatus(std::nullopt);
    extraView->resizeExtraViewWithWidth(VTSKLMenuExtraDisplay::kIconWidth);
}

void VTSKLMenuExtra::sklShowStatus(QAction* item) { updatePreference("MenuExtraShowConnectionStatus", item); }

void VTSKLMenuExtra::sklShowStatusWindow(QAction* item) {
    updatePreference("MenuExtraShowConnectionStatusWindow", item);
}

void VTSKLMenuExtra::sklProcess() { connector->process(); }

void VTSKLMenuExtra::sklOpen() {
    std::optional<QString> path = VTSKLMobileConnector::sklPathFor(bundlePath);
    if (!path) {
        path = QString::fromLatin1(kDefaultSKLPath);
        logText(
            QStringLiteral("SKL application path still not available. Setup SKL application path to: %1").arg(*path));
    }
    // The path is checked before the running test, so a missing application is logged even when a
    // copy from elsewhere is running.
    if (!QFileInfo::exists(*path)) {
        logText(QStringLiteral("SKL application not available"));
        return;
    }
    // Opening a running application only brings it forward: a second one is not started.
    if (VTSKLFinder::isSKLLaunched()) return;
    if (!openApplication(*path)) logText(QStringLiteral("Warning!!! SKL not launched..."));
}

void VTSKLMenuExtra::sklConfigure() {
    sklOpen();
    // sklOpen gives back no result, so the request is made even if nothing could be started; the
    // time limit then ends the attempt.
    VTSKLMobileConnector::invokeWhenReady(kConfigureProxyTimeout, "invokeConfiguration");
}

void VTSKLMenuExtra::statusDidChange(const QString& text) {
    extraView->startStatusAnimation();
    extraView->updateStatus(text);
    redraw();
}

void VTSKLMenuExtra::statusDidChangeEx(const QString& text) { statusWindowCtrl->updateStatusWith(text); }

void VTSKLMenuExtra::operationProgress(float fraction) { statusWindowCtrl->updateProgress(fraction); }

void VTSKLMenuExtra::operationDidStart(int) {
    extraView->startStatusAnimation();
    // Back to zero before the window may open, so that it doesn't show the progress of the
    // operation before.
    statusWindowCtrl->updateProgress(0);
    // Both preferences must be on for the window to open by itself. Passing false leaves a window
    // that is already open as it is.
    if (preference("MenuExtraShowConnectionStatusWindow") && preference("ShowSKLStatusInMenuBar"))
        showStatusWindowOrCloseIfVisible(false);
    redraw();
}

void VTSKLMenuExtra::closeStatusWindow() {
    if (statusWindowCtrl->window().isVisible()) statusWindowCtrl->window().rollUpAndClose();
}

void VTSKLMenuExtra::operationDidFinish(int result) {
    closeStatusWindow();
    extraView->stopStatusAnimation();
    // A result of 2 starts the connection timer if the time is to be shown, else clears the text.
    // 0 stops the timer and clears the text. With other values both stay as they are.
    if (result == 2) {
        if (preference("MenuExtraShowConnectionTime"))
            extraView->startConnectionTimer();
        else
            extraView->updateStatus(std::nullopt);
    } else if (result == 0) {
        extraView->stopConnectionTimer();
        extraView->updateStatus(std::nullopt);
    }
    redraw();
}

void VTSKLMenuExtra::operationDidFinishWithError(int) {
    closeStatusWindow();
    // Unlike a normal finish, the animation is not stopped at once and the status text is not
    // cleared here.
    extraView->stopStatusAnimationLater();
    redraw();
}

// The window closes with the same steps as the menu, which takes the highlight off the item.
void VTSKLMenuExtra::statusWindowWillClose() { endExtraMenu(); }

QPoint VTSKLMenuExtra::getPositionForWindow() {
    // The largest size is used, so the place found also fits the window when it is fully open.
    const QSize size = statusWindowCtrl->window().maxSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect item = presentingItem() ? presentingItem()->geometry() : QRect();
    if (!screen) return item.bottomLeft();
    const QRect area = screen->geometry();
    // Under the item, else at the screen's top-right corner; never past the screen's right edge.
    QPoint origin =
        item.isEmpty() ? QPoint(area.right() + 1 - size.width(), area.top()) : item.bottomLeft() + QPoint(0, 1);
    // On a screen 1920 wide starting at 0, right() is 1919, so a window of 300 starts at 1620 at
    // the latest.
    origin.setX(std::min(origin.x(), area.right() + 1 - size.width()));
    return origin;
}

// Opens a hidden window in either case; the argument decides only whether a visible one is closed.
// A click passes true and so toggles it, the start of an operation passes false.
void VTSKLMenuExtra::showStatusWindowOrCloseIfVisible(bool close) {
    VTStatusWindow& window = statusWindowCtrl->window();
    if (!window.isVisible()) {
        window.move(getPositionForWindow());
        window.makeKeyAndOrderFront();
    } else if (close) {
        window.rollUpAndClose();
    }
    redraw();
}

// Called when the display's width changes, so that an open window stays with its item. One in the
// middle of its animation is not moved.
void VTSKLMenuExtra::updateStatusWindowPos() {
    VTStatusWindow& window = statusWindowCtrl->window();
    if (window.isVisible() && !window.isAnimating()) window.move(getPositionForWindow());
}
