#pragma once
// The hidden modem settings window "HSCSD Settings": it owns the modem port array
// Serial1, the legacy engine's reply time-out Timer1 and its watchdog
// TimerWrapMessageHandler, and the named labels other parts write.
#include "Window.h"

#include <functional>
#include <memory>

class klStatedSerial;
namespace rb {
class TimerControl;
class PushButton;
}  // namespace rb

class Fenster1 : public rb::Window {
    Q_OBJECT
  public:
    // Creates the controls, ports and timers; the framework then raises the open event.
    Fenster1();
    ~Fenster1() override;

    // The window's one instance, created and opened on first use.
    static Fenster1& Get();
    // The existing instance, or nullptr.
    static Fenster1* Current();

    // Element 1 or 2 of the port array of the existing window; nullptr otherwise.
    static klStatedSerial* Serial1(int index);
    static rb::TimerControl* Timer1();
    static rb::TimerControl* TimerWrapMessageHandler();

    // What the window hands on to the configurator above the modem link, attached at
    // program start: the second start-up stage of its open event, the port check before
    // its init button starts probing (false: probing cannot go on), and the end of the
    // initialisation when its network-service button finds the operator chosen by hand.
    static inline std::function<void()> OpenAction;
    static inline std::function<bool()> PortCheck;
    static inline std::function<void()> OperatorChosenAction;

    // The button actions (effective only while the window is shown).
    void Label_Netzdienst_Action();
    void Label_Signalqualitaet_Action();
    void PushButtonQuit_Action();
    void ButtonOptionen_Action();
    void PushButton1_Action();
    void ButtonInitModem_Action();
    void ButtonPINNUMMER_Action();

  protected:
    void Event_Open() override;
    void Event_Activate() override;
    void Event_EnableMenuItems() override;

  private:
    void Timer1_Action();
    void TimerWrapMessageHandler_Action();
    rb::PushButton* button(const char* name, int left, int top, int width, int height, void (Fenster1::*action)());

    std::unique_ptr<klStatedSerial> mSerial1[2];
    rb::TimerControl* mTimer1 = nullptr;
    rb::TimerControl* mWatchdog = nullptr;
};
