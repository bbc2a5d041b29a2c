#pragma once
// The frame every configurator dialog shares: its window kind and title-bar buttons, and
// where a sheet or drawer appears. A sheet is a dialog centred over the front window; a
// drawer is a tool window docked to the main window's right edge; without a main window
// or front window both are placed by the window system.
#include "Window.h"

class ConfiguratorDialog : public rb::Window {
    Q_OBJECT
  public:
    enum class Frame { Document = 0, MovableModal = 1, Floating = 3, Sheet = 8, Drawer = 10 };
    struct Buttons {
        bool close = true;
        bool minimize = true;
        bool maximize = true;
    };

    ConfiguratorDialog(const QString& name, Frame frame, Buttons buttons);

    Frame Kind() const { return mFrame; }
    bool HasCloseBox() const { return mButtons.close; }

  protected:
    void showEvent(QShowEvent* e) override;
    // A window without a close box ignores the window system's close request.
    void closeEvent(QCloseEvent* e) override;

  private:
    void place();

    Frame mFrame;
    Buttons mButtons;
};
