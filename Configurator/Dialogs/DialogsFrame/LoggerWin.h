#pragma once
// The log window that every logger showing its entries writes into: one list, one row per
// entry, newest rows kept in view.
#include "ConfiguratorDialog.h"

namespace rb {
class ListBox;
}

class LoggerWin : public ConfiguratorDialog {
    Q_OBJECT
  public:
    LoggerWin();

    // The one instance; made, on screen, on first use and again after a close.
    static LoggerWin& Get();

    rb::ListBox* ListBox1;
};
