#pragma once
// An alert of the suite's own look: icon, bold title over a smaller message, up to three
// buttons and an option check box whose changes are reported at once. Runs as a sheet on a
// window or as a free window in front; sizes its window to its texts and buttons, ends with the
// code of the button pressed (default 1, other 0, alternate -1) and then deletes itself.
//
// Delegates are told by selector: the did-end selector names an operation of the delegate taking
// (QWidget* window, int returnCode, void* context), the switch selector one taking
// (QCheckBox* option, void* context).
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QPushButton;
class QWidget;
class VTAlertWindow;

class VTAlertWindowController : public QObject {
    Q_OBJECT
  public:
    VTAlertWindowController();
    ~VTAlertWindowController() override;

    static QString windowNibName() { return QStringLiteral("vt_custom_alert_win"); }
    VTAlertWindow* window() const { return window_; }

    QObject* delegate() const { return _delegate; }
    void setDelegate(QObject* delegate) { _delegate = delegate; }
    void setSwitchSelector(const QByteArray& selector) { _switchSelector = selector; }
    void setAlertContentSize(const QSize& size);
    // Title and message, either may be empty (not both: that raises).
    void setTitle(const QString& title, const QString& message);
    void setIcon(const QImage& image);
    void addDefaultButtonWithTitle(const QString& title);
    void addOtherButtonWithTitle(const QString& title);
    void addAlternateButtonWithTitle(const QString& title);
    void addSwitchButtonWithTitle(const QString& title, bool state);
    void confButton(QPushButton* button, const QString& title);

    void beginSheetModalForWindow(QWidget* parent, QObject* modalDelegate, const QByteArray& didEndSelector,
                                  void* contextInfo);
    void showAlertWindowWithDelegate(QObject* delegate, const QByteArray& didEndSelector, void* contextInfo);
    void endWithCode(int returnCode);

    // Build, fill and show an alert in one call; the controller lives until the alert ends.
    // The title given as alternate goes on the Escape button (0), the one given as other on the
    // leftmost button (-1); without a default title the default button says "OK".
    static VTAlertWindowController* vtBeginAlertSheetForWindow(
        QWidget* parent, const QString& title, const QString& defaultButton, const QString& alternateButton,
        const QString& otherButton, const QString& optionButton, QObject* modalDelegate,
        const QByteArray& didEndSelector, const QByteArray& optionSelector, bool optionState, void* contextInfo,
        const QImage& icon, const QString& msg);
    static VTAlertWindowController* vtShowAlertWindowWithTitle(
        const QString& title, const QString& defaultButton, const QString& alternateButton, const QString& otherButton,
        const QString& optionButton, QObject* modalDelegate, const QByteArray& didEndSelector,
        const QByteArray& optionSelector, bool optionState, void* contextInfo, const QImage& icon, const QString& msg);

    double getButtonsOffsetW() const { return buttonsOffsetW; }
    double getDeltaW() const { return deltaW; }
    qint32 getAlertType() const { return alertType; }

  public slots:
    void defaultAction() { endWithCode(1); }
    void otherAction() { endWithCode(0); }
    void alternateAction() { endWithCode(-1); }
    void switchAction();
    void sheetDidEnd(QWidget*, int, void*) {}

  private:
    // Both class operations up to showing.
    static VTAlertWindowController* build(const QString& title, const QString& defaultButton,
                                          const QString& alternateButton, const QString& otherButton,
                                          const QString& optionButton, const QByteArray& optionSelector,
                                          bool optionState, const QImage& icon, const QString& msg);
    void growContentWidth(double by);

    QPointer<VTAlertWindow> window_;
    QPointer<QObject> _delegate;  // not owned
    QByteArray _didEndSelector;
    QByteArray _switchSelector;
    void* _ctx = nullptr;
    double buttonsOffsetW = 0;
    double deltaW = 0;
    qint32 alertType = 0;
    bool ended = false;
};
