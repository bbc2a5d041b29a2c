#include "GsmOperation.h"

#include "GsmDialogue.h"
#include "SerialClock/Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QtDebug>

#include <chrono>
#include <set>
#include <vector>

namespace gsmkit {

namespace {

// How long the application's end waits for its operations to wind up.
constexpr unsigned long kEndWaitMs = 5000;

// The running operations and the threads they run on. Never destroyed, so that a thread that
// outlives the application's end finds it still at the process's exit.
class Operations {
  public:
    static Operations& instance() {
        static auto* operations = new Operations;
        return *operations;
    }

    // Keeps the operation until its thread takes it out; frees the threads that have ended.
    void add(const std::shared_ptr<GsmOperation>& operation, std::unique_ptr<QThread> thread) {
        {
            std::lock_guard<std::mutex> guard(runningMutex_);
            running_.insert(operation);
        }
        std::lock_guard<std::mutex> guard(threadsMutex_);
        std::erase_if(threads_, [](const std::unique_ptr<QThread>& ended) { return ended->isFinished(); });
        threads_.push_back(std::move(thread));
        threads_.back()->start();
    }
    void remove(const std::shared_ptr<GsmOperation>& operation) {
        std::lock_guard<std::mutex> guard(runningMutex_);
        running_.erase(operation);
    }
    std::shared_ptr<GsmOperation> find(VTGsmOperationHandle handle) {
        std::lock_guard<std::mutex> guard(runningMutex_);
        for (const auto& operation : running_)
            if (operation.get() == handle) return operation;
        return nullptr;
    }
    std::vector<std::shared_ptr<GsmOperation>> running() {
        std::lock_guard<std::mutex> guard(runningMutex_);
        return {running_.begin(), running_.end()};
    }

    // At the application's end no event can reach a caller: every operation is terminated and
    // its thread's event loops, a reply's wait among them, are left; the threads that end in
    // time are freed. One that does not is left to the process's exit, as it would be
    // destroyed running.
    static void endAll() {
        Operations& operations = instance();
        for (const auto& operation : operations.running()) GsmOperation::terminate(operation.get());
        std::lock_guard<std::mutex> guard(operations.threadsMutex_);
        for (const auto& thread : operations.threads_) thread->quit();
        QDeadlineTimer deadline(kEndWaitMs);
        std::erase_if(operations.threads_,
                      [&](const std::unique_ptr<QThread>& thread) { return thread->wait(deadline); });
        if (!operations.threads_.empty())
            qWarning("VTGsmKit: %d operations did not end with the application", int(operations.threads_.size()));
    }

  private:
    std::mutex runningMutex_;
    std::set<std::shared_ptr<GsmOperation>> running_;
    std::mutex threadsMutex_;
    std::vector<std::unique_ptr<QThread>> threads_;
};

}  // namespace

// The object of the calling thread that the events of its operations are queued to.
static QObject* relayOfThisThread() {
    thread_local std::unique_ptr<QObject> relay;
    if (!relay) relay = std::make_unique<QObject>();
    return relay.get();
}

GsmOperation::GsmOperation(const QString& deviceName, VTGsmStatusCallback callback, void* context)
    : deviceName_(deviceName), callback_(callback), context_(context), relay_(relayOfThisThread()) {}

VTGsmOperationHandle GsmOperation::start(const QString& deviceName, VTGsmStatusCallback callback, void* context,
                                         Body body) {
    auto operation = std::make_shared<GsmOperation>(deviceName, callback, context);
    // A Qt thread, as the port's notifier needs one; its event dispatcher comes with it.
    std::unique_ptr<QThread> thread(QThread::create([operation, body = std::move(body)] {
        // Terminated ends the operation wherever it comes: before it started, or in the report of a
        // failure too.
        try {
            operation->queue(VTGsmOperationStarted, [handle = operation.get()] { return static_cast<void*>(handle); });
            try {
                body(*operation);
            } catch (const GsmFailure& failure) {
                operation->fail(failure.event, "ended", failure.what());
            } catch (const std::exception& failure) {
                operation->fail(VTGsmUndefinedError, "failed", failure.what());
            }
        } catch (const Terminated&) {
        }
        Operations::instance().remove(operation);
    }));
    // Re-added at every start: each application's end runs it once, and runs it first.
    if (QCoreApplication::instance()) {
        qRemovePostRoutine(Operations::endAll);
        qAddPostRoutine(Operations::endAll);
    }
    Operations::instance().add(operation, std::move(thread));
    return operation.get();
}

bool GsmOperation::terminate(VTGsmOperationHandle handle) {
    const std::shared_ptr<GsmOperation> operation = Operations::instance().find(handle);
    if (!operation) return false;
    {
        std::lock_guard<std::mutex> guard(operation->mutex_);
        operation->terminated_ = true;
    }
    operation->wake_.notify_all();
    return true;
}

void GsmOperation::continueOn(const QString& deviceName) {
    for (const auto& operation : Operations::instance().running()) {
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
            if (self->terminated_ || !self->callback_) return;
            void* value = parameter ? parameter() : nullptr;
            void* const params[1] = {value};
            self->callback_(event, self->context_, value ? params : nullptr, value ? 1 : 0);
        },
        Qt::QueuedConnection);
}

void GsmOperation::post(VTGsmStatusEvents event) { queue(event, nullptr); }

void GsmOperation::postResult(int result) {
    auto value = std::make_shared<int>(result);
    queue(VTGsmFinished, [value] { return static_cast<void*>(value.get()); });
}

void GsmOperation::postDictionary(fnd::PlistValue dictionary) {
    auto value = std::make_shared<fnd::PlistValue>(std::move(dictionary));
    queue(VTGsmFinished, [value] { return static_cast<void*>(value.get()); });
}

void GsmOperation::fail(VTGsmStatusEvents event, const char* how, const std::string& reason) {
    // A step that the termination cut short is no failure.
    if (terminated_) return;
    qWarning("VTGsmKit: operation on %s %s: %s", qPrintable(deviceName_), how, reason.c_str());
    auto value = std::make_shared<std::string>(reason);
    queue(event, [value] { return static_cast<void*>(value->data()); });
}

bool GsmOperation::pause(qint64 ms) {
    const double scale = serialclock::RealClock::Instance().Scale();
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::duration<double, std::milli>(double(ms) * scale),
                   [this] { return terminated_.load(); });
    return !terminated_;
}

bool GsmOperation::waitUntil(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return terminated_ || done(); });
    return !terminated_;
}

void GsmOperation::wake() {
    // Under the lock, so that a waiter between its test and its wait hears it.
    std::lock_guard<std::mutex> guard(mutex_);
    wake_.notify_all();
}

bool GsmOperation::waitForContinue() {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return terminated_ || continued_; });
    continued_ = false;
    return !terminated_;
}

}  // namespace gsmkit
