#pragma once
// The main window: Ctrl+S opens the support-info agent and half a second later asks it to save
// its document; Return and Enter connect or disconnect.
#include <QMainWindow>

class QKeyEvent;
class VTSKLController;
class VTSKLManager;

class VTSKLWindow : public QMainWindow {
    Q_OBJECT
  public:
    VTSKLWindow(VTSKLManager* manager, VTSKLController* controller);

    // The shortcuts; true when the key was one of them.
    bool performKeyEquivalent(QKeyEvent* event);
    void sendSaveNotification();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    VTSKLManager* manager;
    VTSKLController* controller;
};
