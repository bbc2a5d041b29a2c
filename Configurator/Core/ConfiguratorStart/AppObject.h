#pragma once
// The configurator's application object as the framework sees it: its open, close and
// unhandled-exception events go to App's handlers.
#include "Application.h"

class AppObject : public rb::Application {
    Q_OBJECT
  protected:
    void Event_Open() override;
    void Event_Close() override;
    bool Event_UnhandledException(const std::exception& error) override;
};
