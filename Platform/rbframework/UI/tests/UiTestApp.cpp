#include "UiTestApp.h"

#include "Window.h"

namespace rbtest {

QApplication& UiApp() {
  static int argc = 1;
  static char name[] = "rbframework_ui_tests";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends: widgets may still be torn down at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void UiTest::SetUp() { UiApp(); }

void UiTest::TearDown() {
  rb::Window::DestroyAll();
  QApplication::processEvents();
}

}  // namespace rbtest
