#pragma once
// Connects the main window to the application manager: the application's and the main window's
// delegate, the window's controls, the actions behind its buttons and menus, and the few view
// operations the manager uses (enabling, button title, progress, status line, reachability
// light, logo animation, transparency).
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include <memory>

class VTIconViewManager;
class VTSKLManager;
class VTSKLPluginsContainerView;
class VTSKLPreferencesCtrl;
class VTSKLWindow;
class VTStatusQueue;

class VTSKLController : public QObject {
    Q_OBJECT
  public:
    explicit VTSKLController(VTSKLManager* manager);
    ~VTSKLController() override;

    // Builds the main window and its menus, then applies the skin.
    void awakeFromNib();

    // Application delegate.
    void applicationDidFinishLaunching();
    // The user or the system asks to quit; the manager answers now, later or never.
    void applicationShouldTerminate();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // The main window forward, and the update cycle run as when it becomes main: a card plugged in
    // again (whose observer starts the program) is brought up anew.
    void reopen();
    // Main window delegate.
    void windowDidBecomeMain();
    bool windowShouldClose();
    void windowWillBeginSheet();
    void windowDidEndSheet();

    // View operations.
    void enableConnect() { setEnabledConnect(true); }
    void disableConnect() { setEnabledConnect(false); }
    void setEnabledConnect(bool enabled);
    void setEnabledConfig(bool enabled);
    void setEnabledContainer(bool enabled);
    void changeConnectionTitle(const QString& title);
    void startProgress();
    void stopProgress();
    void setStatus(const QString& text);
    void fireStatusUpdate();
    void changeReachableButton(const QImage& image);
    void setEnabledLogoAnimation(bool animates);
    void setCounterString(const QString& text);
    void setHiddenRotationTooltip(bool hidden);
    void makeSKLTransparentWithAlpha(double alpha);
    void showMainWindow();
    // The main window is the one the user works in: active, or shown where nothing has the focus
    // (an X server without a window manager activates no window).
    bool isMainWindowMain() const;

    VTSKLWindow* getMainWindow() const { return sklMainWindow; }
    VTSKLPluginsContainerView* getContainerView() const { return containerView; }
    QPushButton* getConnectButton() const { return connectButton; }
    QPushButton* getChangeProfileButton() const { return changeProfileButton; }
    QPushButton* getReachableButton() const { return reachableLabel; }
    QMenu* getDockMenu() const { return dockMenu; }
    // The dock menu brought up to date: shown as the main window's context menu.
    QMenu* applicationDockMenu();
    VTSKLPreferencesCtrl* getPreferencesWindow() const { return sklPreferencesWindow; }
    QMenuBar* getMainMenu() const { return mainMenu; }
    QLabel* statusTextField() const { return statusText; }
    QProgressBar* connectProgress() const { return progress; }
    QLabel* rotateIcon() const { return rotate; }
    VTIconViewManager* logoManager() const { return logo.get(); }
    QLabel* sklLogoImageView() const { return logoView; }
    QLabel* sklTitleLogoImageView() const { return titleLogoView; }
    QLabel* sklOEMLogoImageView() const { return oemLogoView; }

    // What ends the program once the manager agreed (tests record it instead).
    std::function<void()> quitApplication;

  public slots:
    void sklConnect();
    void sklPreferences();
    void sklSupport();
    void sklSupportInfo();
    void sklConfigure();
    void sklChangeProfile();
    void sklHelp();
    void sklStartManualCheckForUpdates();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& title, int tag, void (VTSKLController::*action)(),
                     const QKeySequence& shortcut = {});

    VTSKLManager* manager;
    VTSKLWindow* sklMainWindow = nullptr;                  // owned
    VTSKLPreferencesCtrl* sklPreferencesWindow = nullptr;  // owned
    QMenuBar* mainMenu = nullptr;
    QMenu* dockMenu = nullptr;
    VTSKLPluginsContainerView* containerView = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* connectButton = nullptr;
    QPushButton* reachableLabel = nullptr;
    QPushButton* changeProfileButton = nullptr;
    QLabel* statusText = nullptr;
    QLabel* logoView = nullptr;
    QLabel* titleLogoView = nullptr;
    QLabel* oemLogoView = nullptr;
    QLabel* counterText = nullptr;
    QLabel* rotate = nullptr;
    std::unique_ptr<VTIconViewManager> logo;
    std::unique_ptr<VTStatusQueue> statusQueue;
};
