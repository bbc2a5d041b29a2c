#pragma once
// The preferences window: four panes (general, advanced, statistics periods, update) switched by
// the toolbar, their controls named as the design names them, and the enabling that keeps
// dependent controls consistent while the user clicks.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

class VTSKLPreferencesCtrl : public QMainWindow {
    Q_OBJECT
  public:
    VTSKLPreferencesCtrl();

    void awakeFromNib();
    void customizeQuestion_ApplicationStartWhen(const QString& device, const QString& vendorDevice);

    QWidget *generalView, *advancedView, *statisticView, *updateView, *prefsTabView;
    QCheckBox *flagBytesLimit, *flagDropConnAfter, *flagOnIdleAfter;
    QComboBox* idleTime;
    QLineEdit* limitBytes;
    QComboBox* limitTime;
    QCheckBox *showMainWinWhenAppStarts, *whenPCCardInAndSystemAwake, *whenPCCardInserted, *promptToMaintainConn;
    QComboBox* promptTime;
    QCheckBox *warnWhenClosingMainWin, *warnWhenConnAndRoaming;
    QComboBox* atomOfPeriod;
    QRadioButton *autoResetOn, *noPeriod, *otherPeriod;
    QComboBox *dayOfMonth, *numberOfDays;
    QLineEdit* resetDate;
    QCheckBox *showSKLWindowOnTop, *makeSKLWindowTransparent;
    QSlider* alphaSlider;
    QLineEdit* inactiveTimeoutSecs;
    QCheckBox *showSKLStatusInMenuBar, *connectAutomaticaly, *enableAutomaticChecksButton;
    QRadioButton *checkIntervalType30Button, *checkIntervalType10Button, *checkIntervalTypeOtherButton;
    QLineEdit* checkIntervalOtherTextField;
    QLabel* applicationStartsWhenQuestion;
    QLabel* limitNote;         // shown while a ticked limit has no number of 1 or more
    QLabel* updateSourceNote;  // shown while the updater knows no update server
    QPushButton *okButton, *cancelButton, *resetButton;

    // The buttons' row below the pane area; its height is kButtonsHeight.
    void placeButtons();
    static constexpr int kButtonsHeight = 40;

    // The tag a control has in the window's design; -1 without one.
    static int tagOf(const QWidget* control);

  public slots:
    void prefsOK();
    void prefsCancel();
    void resetDefaultPrefs();
    void limitBytesAction();
    void limitTimeAction();
    void onIdleAfter();
    void promptConnection();
    void autoResetOnSelect();
    void otherPeriodSelect();
    void noPeriodSelect();
    void showSKLWindowOnTopSelect();
    void makeSKLWinTransparentSelect();
    void enableAutomaticChecksSelect();
    void updateInterval30Select();
    void updateInterval10Select();
    void updateIntervalOtherSelect();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void controlTextDidChange(QWidget* control, const QString& text);
    // The field of a ticked limit that has no number of 1 or more, with the note shown; else none.
    QWidget* limitWithoutNumber();
    bool closingByButton = false;
};
