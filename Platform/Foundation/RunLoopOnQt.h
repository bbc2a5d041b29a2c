#pragma once
// Runs a thread's run loop on that thread's Qt event loop, for the Qt programs of the connection
// side: socket notifiers watch the loop's descriptors and one Qt timer waits for its next timer,
// so that the loop's callbacks arrive while Qt's event loop runs.
#include "RunLoop.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <map>
#include <memory>
#include <set>

namespace fnd {

class RunLoopOnQt : public QObject {
    Q_OBJECT
  public:
    explicit RunLoopOnQt(RunLoop& loop = RunLoop::current(), QObject* parent = nullptr);
    ~RunLoopOnQt() override;

  private:
    void dispatch();
    void follow();  // matches the notifiers and the timer to the loop's sources
    // Ends the notifiers of descriptors the loop no longer watches; the descriptors it watches.
    std::set<int> dropUnwatched();

    RunLoop& loop_;
    std::map<int, QSocketNotifier*> notifiers_;
    QTimer timer_;
    bool followQueued_ = false;
};

}  // namespace fnd
