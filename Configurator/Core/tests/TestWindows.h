/*
 * Gives core tests a small main window that answers to the names the core looks up. provideWindows
 * registers an accessor for "Fenster6" with WindowControls, and the code under test gets the
 * window and its controls through that, while tests use the member pointers of the same controls.
 * WindowsFixture adds this to any fixture, registering after the base is set up and destroying the
 * windows before it is torn down.
 */
#pragma once
// A real framework window with the controls, by name, that the configurator core reaches
// in the main window; the main window's folder builds the full one.
#include "../../tests/TestApplication.h"
#include "ChasingArrows.h"
#include "CheckBox.h"
#include "DisclosureTriangle.h"
#include "ListBox.h"
#include "PushButton.h"
#include "RadioButton.h"
#include "StaticText.h"
#include "TabPanel.h"
#include "Window.h"
#include "WindowControls.h"

namespace coretest {

class MainWindow : public rb::Window {
  public:
    MainWindow() : rb::Window(QStringLiteral("Fenster6")) {
        SetSize(699, 560);
        autoPin = new rb::CheckBox(*this, {QStringLiteral("CheckBoxAutoPIN"), {20, 20, 150, 20}});
        opsManually = new rb::CheckBox(*this, {QStringLiteral("CheckBoxOPS_Manually"), {20, 45, 150, 20}});
        vpn = new rb::CheckBox(*this, {QStringLiteral("CheckBoxVPN"), {20, 70, 150, 20}});
        triangle = new rb::DisclosureTriangle(*this, {QStringLiteral("DisclosureTriangleMinimize"), {15, 168, 12, 12}});
        // The controls the two layouts switch.
        new rb::PushButton(*this, {QStringLiteral("PushButtonConnectHigh"), {598, 131, 80, 20}});
        new rb::PushButton(*this, {QStringLiteral("PushButtonConnectLow"), {579, 528, 100, 23}});
        new rb::StaticText(*this, {QStringLiteral("StaticTextStatusLineHigh"), {21, 184, 650, 19}});
        new rb::StaticText(*this, {QStringLiteral("StaticTextStatusLineLow"), {35, 528, 520, 21}});
        new rb::TabPanel(*this, {QStringLiteral("TabPanel1"), {15, 193, 663, 322}}, {QStringLiteral("Speed")});
        blind = new rb::StaticText(*this, {QStringLiteral("Blindlabel"), {200, 20, 50, 20}});
        protocol = new rb::StaticText(*this, {QStringLiteral("StaticTextProtokoll"), {200, 45, 200, 20}});
        arrows = new rb::ChasingArrows(*this, {QStringLiteral("ChasingArrows1"), {410, 45, 16, 16}, 1});
        // These radio buttons share one name and are told apart by their index. speed uses the
        // same number, so its 20 entries reach just to mode 19, and those without a button, such
        // as speed[1], stay null.
        const int modes[] = {0, 5, 6, 17, 18, 19};
        int top = 200;
        for (int m : modes) {
            speed[m] = new rb::RadioButton(*this, {QStringLiteral("ButtonUebertragungsart1"), {20, top, 300, 20}, m});
            top += 22;
        }
        expert = new rb::RadioButton(*this, {QStringLiteral("ButtonExpertenModus"), {20, top, 300, 20}});
        setProperty("CheckBoxOPS_Manually_Initialized", false);
        setProperty("CheckBoxVPN_initialized", false);
        // Only changes made after the property has turned true are counted, which keeps ticks set
        // during start-up apart from the user's own.
        opsManually->Action = [this] {
            if (property("CheckBoxOPS_Manually_Initialized").toBool()) ++userOpsChanges;
        };
    }
    // The pointers are shortcuts for tests and are good only while the window lives, so none may
    // be used after DestroyAll.
    rb::CheckBox* autoPin;
    rb::CheckBox* opsManually;
    rb::CheckBox* vpn;
    rb::DisclosureTriangle* triangle;
    rb::StaticText* blind;
    rb::StaticText* protocol;
    rb::ChasingArrows* arrows;
    rb::RadioButton* speed[20] = {};
    rb::RadioButton* expert;
    int userOpsChanges = 0;
};

// Registers the main window's accessor as its owner does.
inline void provideWindows() {
    configuratortest::app();
    // The accessor asks for the window at each call and holds no reference, so it is not tied to
    // one that DestroyAll has removed.
    WindowControls::provide(QStringLiteral("Fenster6"), []() -> rb::Window& { return rb::Implicit<MainWindow>(); });
}

// A fixture whose tests reach these windows; they go when the test ends.
template <class Base>
class WindowsFixture : public Base {
  protected:
    void SetUp() override {
        Base::SetUp();
        provideWindows();
    }
    void TearDown() override {
        rb::Window::DestroyAll();
        Base::TearDown();
    }
};

}  // namespace coretest
