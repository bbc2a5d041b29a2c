#pragma once
// One kit operation on a worker thread of its own. Its events are queued to the event loop of
// the thread that started it, in order, 16 first; once terminated it sends nothing more.
#include "VTGsmKit.h"

#include "PropertyList.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QObject;

namespace gsmkit {

class GsmOperation : public std::enable_shared_from_this<GsmOperation> {
  public:
    // What the worker does: the steps, reporting through the operation.
    using Body = std::function<void(GsmOperation& operation)>;

    // Runs body on a new worker thread; the handle of the running operation. The application's
    // end terminates the running operations and waits a little for their threads.
    static VTGsmOperationHandle start(const QString& deviceName, VTGsmStatusCallback callback, void* context,
                                      Body body);
    static bool terminate(VTGsmOperationHandle handle);
    // Wakes the paused operations of the device.
    static void continueOn(const QString& deviceName);

    GsmOperation(const QString& deviceName, VTGsmStatusCallback callback, void* context);

    const QString& deviceName() const { return deviceName_; }
    bool terminated() const { return terminated_; }
    // Throws when terminated, so that the steps end at the next one.
    void checkpoint() const;

    void post(VTGsmStatusEvents event);
    void postResult(int result);
    void postDictionary(fnd::PlistValue dictionary);
    // Logs how the operation ended (`how` and the reason) and reports it with the reason.
    void fail(VTGsmStatusEvents event, const char* how, const std::string& reason);

    // Waits for ms of program time; false when terminated meanwhile.
    bool pause(qint64 ms);
    // Waits until continueOn(device) or termination; false when terminated.
    bool waitForContinue();
    // Waits until `done` holds, tested at each wake(); false when terminated meanwhile.
    bool waitUntil(const std::function<bool()>& done);
    void wake();

  private:
    void queue(VTGsmStatusEvents event, std::function<void*()> parameter);

    QString deviceName_;
    VTGsmStatusCallback callback_;
    void* context_;
    QObject* relay_;  // of the starting thread; events are queued to it
    std::atomic<bool> terminated_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool continued_ = false;
};

// Thrown by checkpoint() of a terminated operation.
struct Terminated {};

}  // namespace gsmkit
