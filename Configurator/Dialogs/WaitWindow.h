#pragma once
// The two busy windows of the profile set-up and of the shutdown: a busy indicator beside
// one line of text. Closing one holds the screen for a 2-second pause first.
#include "ConfiguratorDialog.h"

#include <QRect>
#include <cstdint>
#include <functional>

namespace rb {
class ChasingArrows;
class StaticText;
}  // namespace rb

class WaitWindow : public ConfiguratorDialog {
    Q_OBJECT
  public:
    struct Form {
        const char* name;
        int width;
        int height;
        QRect arrows;
        QRect text;
        int32_t textNumber;
    };
    explicit WaitWindow(const Form& form);

    // The blocking pause of the close, in seconds; the program joins the modem link's
    // delay here at start. Without one, closing does not pause.
    static inline std::function<void(double seconds)> Pause;

    rb::ChasingArrows* ChasingArrows1;
    rb::StaticText* StaticText1;

  protected:
    void Event_Open() override;
    void Event_Close() override;

  private:
    int32_t mTextNumber;
};

// "Setup Profile", on screen while the connection profile is built and handed over.
class WinWaitProfile : public WaitWindow {
    Q_OBJECT
  public:
    WinWaitProfile();
    // The one instance; made, on screen, on first use and again after a close.
    static WinWaitProfile& Get();
    // Closes the window when it is open; without one nothing appears and nothing waits.
    static void CloseIfOpen();
};

// "Shutdown", on screen while the configurator quits.
class WinProgramEnd : public WaitWindow {
    Q_OBJECT
  public:
    WinProgramEnd();
    static WinProgramEnd& Get();
    static void CloseIfOpen();
};
