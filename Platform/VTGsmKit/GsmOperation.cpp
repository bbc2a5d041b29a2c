/*
 * Runs each operation's body on a detached thread of its own and hands its events to the callback
 * on the thread that started it. A registry shared by all threads keeps a running operation alive
 * and lets terminate and continueOn find it. Events pass through queue to a relay object of the
 * starting thread, which must therefore run a Qt event loop to receive them. Termination is
 * cooperative: it sets a flag and wakes the waits, and the body stops when checkpoint or queue
 * throws, or when it heeds a false from pause or waitForContinue.
 */
#include "GsmOperation.h"

#include "GsmDialogue.h"
#include "SerialClock/Clock.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QtDebug>

#include <chrono>
#include <set>
#include <thread>

namespace gsmkit {

namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::shared_ptr<GsmOperation>>& registry() {
    static std::set<std::shared_ptr<GsmOperation>> running;
    return running;
}

// The caller must hold registryMutex. The handle is only compared as an address and not followed,
// so one that is no longer registered gives nullptr.
std::shared_ptr<GsmOperation> find(VTGsmOperationHandle handle) {
    for (const auto& operation : registry())
        if (operation.get() == handle) return operation;
    return nullptr;
}

}  // namespace

// The object of the calling thread that the events of its operations are queued to.
static QObject* relayOfThisThread() {
    // A QObject belongs to the thread that creates it, and queued calls run there, hence one relay
    // per thread, made on first use.
    thread_local std::unique_ptr<QObject> relay;
    if (!relay) relay = std::make_unique<QObject>();
    return relay.get();
}

// Must run on the thread that is to hear the events, since the relay is picked here; start
// therefore builds the object before it launches the worker.
GsmOperation::GsmOperation(const QString& deviceName, VTGsmStatusCallback callback, void* context)
    : deviceName_(deviceName), callback_(callback), context_(context), relay_(relayOfThisThread()) {}

VTGsmOperationHandle GsmOperation::start(const QString& deviceName, VTGsmStatusCallback callback, void* context,
                                         Body body) {
    auto operation = std::make_shared<GsmOperation>(deviceName, callback, context);
    {
        // Registered before the worker exists, so its erase at the end can't come ahead of this
        // insert.
        std::lock_guard<std::mutex> guard(registryMutex());
        registry().insert(operation);
    }
    VTGsmOperationHandle handle = operation.get();
    std::thread([operation, body = std::move(body)] {
        // The port's notifier needs the thread's event dispatcher, which an event loop makes.
        QEventLoop dispatcher;
        operation->queue(VTGsmOperationStarted, [handle = operation.get()] { return static_cast<void*>(handle); });
        try {
            body(*operation);
        } catch (const Terminated&) {
        } catch (const GsmFailure& failure) {
            qWarning("VTGsmKit: operation on %s ended: %s", qPrintable(operation->deviceName()), failure.what());
            operation->postReason(failure.event, failure.what());
        } catch (const std::exception& failure) {
            qWarning("VTGsmKit: operation on %s failed: %s", qPrintable(operation->deviceName()), failure.what());
            operation->postReason(VTGsmUndefinedError, failure.what());
        }
        // This drops the registry's reference only; events still queued hold their own and keep
        // the object alive until they are delivered.
        std::lock_guard<std::mutex> guard(registryMutex());
        registry().erase(operation);
    }).detach();
    return handle;
}

bool GsmOperation::terminate(VTGsmOperationHandle handle) {
    std::shared_ptr<GsmOperation> operation;
    {
        std::lock_guard<std::mutex> guard(registryMutex());
        operation = find(handle);
    }
    if (!operation) return false;
    {
        // Set under the mutex the waits use, so a thread that has just tested the flag and is
        // about to sleep can't miss the notification.
        std::lock_guard<std::mutex> guard(operation->mutex_);
        operation->terminated_ = true;
    }
    operation->wake_.notify_all();
    return true;
}

// Reaches every registered operation on the device. The registry lock is taken before the
// operation's own, an order to keep. If nobody is waiting yet, the flag stays set and the next
// waitForContinue returns at once.
void GsmOperation::continueOn(const QString& deviceName) {
    std::lock_guard<std::mutex> guard(registryMutex());
    for (const auto& operation : registry()) {
        if (operation->deviceName_ != deviceName) continue;
        {
            std::lock_guard<std::mutex> wait(operation->mutex_);
            operation->continued_ = true;
        }
        operation->wake_.notify_all();
    }
}

void GsmOperation::checkpoint() const {
    if (terminated_) throw Terminated{};
}

void GsmOperation::queue(VTGsmStatusEvents event, std::function<void*()> parameter) {
    checkpoint();
    auto self = shared_from_this();
    QMetaObject::invokeMethod(
        relay_,
        [self, event, parameter = std::move(parameter)] {
            // Tested again at delivery, so events queued before a termination are dropped. The
            // parameter is fetched only now, on the receiving thread; without one the callback
            // gets a null array and a count of 0.
            if (self->terminated_ || !self->callback_) return;
            void* value = parameter ? parameter() : nullptr;
            void* const params[1] = {value};
            self->callback_(event, self->context_, value ? params : nullptr, value ? 1 : 0);
        },
        Qt::QueuedConnection);
}

void GsmOperation::post(VTGsmStatusEvents event) { queue(event, nullptr); }

// The queued closure owns the number, so the pointer the callback receives is good only until the
// callback returns.
void GsmOperation::postResult(int result) {
    auto value = std::make_shared<int>(result);
    queue(VTGsmFinished, [value] { return static_cast<void*>(value.get()); });
}

void GsmOperation::postDictionary(fnd::PlistValue dictionary) {
    auto value = std::make_shared<fnd::PlistValue>(std::move(dictionary));
    queue(VTGsmFinished, [value] { return static_cast<void*>(value.get()); });
}

void GsmOperation::postReason(VTGsmStatusEvents event, const std::string& reason) {
    if (terminated_) return;
    auto value = std::make_shared<std::string>(reason);
    queue(event, [value] { return static_cast<void*>(value->data()); });
}

// The clock's scale stretches or shortens the wait: 1000 ms at a scale of 0.1 lasts 100 ms. Only
// termination ends it early, because the predicate ignores continued_.
bool GsmOperation::pause(qint64 ms) {
    const double scale = serialclock::RealClock::Instance().Scale();
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::duration<double, std::milli>(double(ms) * scale),
                   [this] { return terminated_.load(); });
    return !terminated_;
}

bool GsmOperation::waitForContinue() {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return terminated_ || continued_; });
    // Using up the flag makes each continue release one wait; several that arrive before the wait
    // count as one.
    continued_ = false;
    return !terminated_;
}

}  // namespace gsmkit
