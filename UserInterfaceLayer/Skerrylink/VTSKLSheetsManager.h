#pragma once
// Every error and question the main application puts before the user, as an alert sheet on the
// main window. A sheet's buttons (and its option check box) stand for operations of the main
// observer, named when the sheet is opened and performed when it ends.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class VTSKLAppRepository;

class VTSKLSheetsManager : public QObject {
    Q_OBJECT
  public:
    // What the default, alternate and other buttons and the option check box of the current
    // sheet stand for; each may be empty.
    struct Actions {
        QByteArray defSel, altSel, othSel, optSel;
    };

    static VTSKLSheetsManager& getInstance();

    void setWindow(QWidget* window) { mainWin = window; }
    void setMainObserver(QObject* observer) { mainObserver = observer; }
    // The repository whose localisation table gives the texts of the SIM-not-allowed sheet.
    void setAppRepository(const VTSKLAppRepository* repository) { appRepository = repository; }
    const Actions& context() const { return ctx; }

    // Opens sheet `kind` (1, 3 to 8, 10); any other kind opens nothing.
    void beginSheet(int kind, const QByteArray& defaultSel, const QByteArray& alternateSel, const QByteArray& otherSel);

    void sheetProfileNotConnectableQuitOrUpdate(const QByteArray& quit, const QByteArray& update);
    void sheetNetworkNotFoundErrorQuitOrStartAgainOrUpdateProfile(const QByteArray& quit, const QByteArray& startAgain,
                                                                  const QByteArray& updateProfile);
    void sheetGsmNetworkErrorQuitOrStartAgainOrUpdateProfile(const QByteArray& quit, const QByteArray& startAgain,
                                                             const QByteArray& updateProfile);
    void sheetGsmFatalErrorQuitOrStartAgainOrUpdateProfile(const QByteArray& quit, const QByteArray& startAgain,
                                                           const QByteArray& updateProfile);
    void sheetDeviceInitErrorQuitOrStartAgainOrUpdateProfile(const QByteArray& quit, const QByteArray& startAgain,
                                                             const QByteArray& updateProfile);
    void sheetSIMCardErrorQuit(const QByteArray& quit);
    void sheetSIMCardNotAllowed(const QByteArray& quit);
    void sheetGroudInitTimeoutQuitOrUpdateProfileOrContinue(const QByteArray& quit, const QByteArray& updateProfile,
                                                            const QByteArray& continueSel);

    void sheetProfileError();
    void sheetSKLInitError();
    void sheetGroundInitError();
    void sheetGeneralConnError();
    void sheetCloseConnError();
    void sheetGeneralCloseConnError();
    void sheetLaunchSKLConfError(const QString& reason);
    void sheetGeneralSKLRepositoryError(const QString& message);
    void sheetSKLConfigError(const QString& description);
    // What the software updater tells the user of a check.
    void sheetSoftwareUpdate(const QString& message);
    // The user's profile repository was damaged and set aside at `asidePath`: an alert window.
    void alertProfileRepositorySetAside(const QString& asidePath);
    // The configurator cannot have the device: the program that holds it when known (pid above 0).
    void sheetDeviceHeldByAnotherProgram(const QString& program, long pid);
    // Which limit ended the link: the text already localised.
    void sheetConnectionEnded(const QString& message);

    void sheetRoamingCancelOrContinueOptionChanged(const QByteArray& cancel, const QByteArray& continueSel,
                                                   const QByteArray& optionChanged, const QString& title,
                                                   const QString& info);
    void sheetDisconnectOrCancelOptionChanged(const QByteArray& disconnect, const QByteArray& cancel,
                                              const QByteArray& optionChanged, const QString& title,
                                              const QString& info);

  public slots:
    void sheetDidEnd(QWidget* sheet, int returnCode, void* contextInfo);
    void optionChanged(QCheckBox* option, void* contextInfo);

  private:
    VTSKLSheetsManager() = default;
    enum class Style { Plain, Critical };
    struct Texts {
        QString title, message, defaultButton, alternateButton, otherButton;
    };
    static QImage icon(Style style);
    // Texts already localised; the buttons stand for the actions in ctx when `withActions`.
    void showAlert(Style style, const Texts& texts, bool withActions);
    void showErrorSheet(const QString& title, const QString& message);
    void showQuestion(const QString& title, const QString& info, const QString& defaultButton,
                      const QString& alternateButton, const QString& option);

    QPointer<QWidget> mainWin;
    QPointer<QObject> mainObserver;
    const VTSKLAppRepository* appRepository = nullptr;
    Actions ctx;
};
