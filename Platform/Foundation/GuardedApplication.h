#pragma once
// A Qt application whose event handlers never let an exception into Qt's event loop: one that
// nothing caught is logged as ProgramGuard.h says and the event loop ends with exit code 1.
#include "ProgramGuard.h"

#include <QCoreApplication>

namespace fnd {

template <class QtApplication>
class GuardedApplication : public QtApplication {
  public:
    using QtApplication::QtApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QtApplication::notify(receiver, event);
        } catch (...) {
            reportUncaughtException(std::current_exception());
            QCoreApplication::exit(1);
            return false;
        }
    }
};

}  // namespace fnd
