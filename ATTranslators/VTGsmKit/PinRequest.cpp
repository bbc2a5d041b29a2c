/*
 * Asks for a SIM PIN in a dialog on the main thread while the calling worker thread blocks.
 * askUserForPin queues the opening of the dialog to the application's thread, then waits in the
 * operation's waitUntil; the end of the dialog stores the result in a shared PinAnswer and wakes
 * the worker. The window and the listener are statics without a lock, so setPinWindow and
 * setPinListener belong on the main thread. The worker must be another thread, as its wait would
 * block the event loop that shows the dialog.
 */
#include "PinRequest.h"

#include "GsmOperation.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>
#include <mutex>

namespace gsmkit {

namespace {

// Read and written on the main thread only.
QPointer<QWidget>& pinWindow() {
    // The QPointer turns null by itself when the window is destroyed, so a later request finds no
    // window and answers none.
    static QPointer<QWidget> window;
    return window;
}

std::function<void(bool)>& pinListener() {
    static std::function<void(bool)> listener;
    return listener;
}

void tellListener(bool asking) {
    // Calling an empty std::function throws, hence the test first.
    if (pinListener()) pinListener()(asking);
}

// The masked PIN field with OK and Cancel; OK only for 4 to 8 digits.
class PinDialog : public QDialog {
  public:
    PinDialog(QWidget* parent, bool refused) : QDialog(parent) {
        setObjectName(QStringLiteral("vt_gsm_pin_win"));
        setWindowTitle(QStringLiteral("SIM PIN"));
        // Not modal: the main window stays usable, Quit and Configure among its menus.
        setWindowModality(Qt::NonModal);
        auto* layout = new QVBoxLayout(this);
        if (refused) {
            auto* refusal = new QLabel(QStringLiteral("The SIM card refused the PIN."), this);
            refusal->setObjectName(QStringLiteral("pinRefused"));
            layout->addWidget(refusal);
        }
        auto* label = new QLabel(QStringLiteral("Please enter your SIM PIN:"), this);
        layout->addWidget(label);
        field_ = new QLineEdit(this);
        field_->setObjectName(QStringLiteral("pinField"));
        field_->setAccessibleName(label->text());
        field_->setEchoMode(QLineEdit::Password);
        field_->setMaxLength(8);
        // The pattern lets a short entry stand while it is typed; the lower limit is kept by the
        // OK button, which is off at "123" and on at "1234".
        field_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), field_));
        label->setBuddy(field_);
        layout->addWidget(field_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        // textChanged does not fire for a field that starts empty, so OK has to start disabled.
        ok->setEnabled(false);
        QObject::connect(field_, &QLineEdit::textChanged, ok,
                         [ok](const QString& text) { ok->setEnabled(text.size() >= 4); });
        QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
    // The typed PIN, taken out of the field.
    QString takePin() {
        const QString pin = field_->text();
        field_->clear();
        return pin;
    }

  private:
    QLineEdit* field_;
};

// What the main thread answers the waiting worker.
struct PinAnswer {
    std::mutex mutex;
    // Kept apart from pin, since a cancelled request is answered too, with pin empty.
    bool given = false;
    std::optional<QString> pin;
    QPointer<PinDialog> dialog;  // main thread only
};

}  // namespace

void setPinWindow(QWidget* window) { pinWindow() = window; }

void setPinListener(std::function<void(bool asking)> listener) { pinListener() = std::move(listener); }

std::optional<QString> askUserForPin(GsmOperation& operation, bool refused) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return std::nullopt;
    auto answer = std::make_shared<PinAnswer>();
    // Shared ownership lets a late answer call wake() on an operation whose worker has already
    // left; shared_from_this needs a shared_ptr to own the operation.
    std::shared_ptr<GsmOperation> waiting = operation.shared_from_this();
    const auto give = [answer, waiting](std::optional<QString> pin) {
        {
            // Released before wake(), because the woken worker's predicate takes the same mutex.
            std::lock_guard<std::mutex> guard(answer->mutex);
            answer->given = true;
            answer->pin = std::move(pin);
        }
        waiting->wake();
    };
    QMetaObject::invokeMethod(
        application,
        [answer, give, refused] {
            QWidget* window = pinWindow();
            if (!window) return give(std::nullopt);
            auto* dialog = new PinDialog(window, refused);
            answer->dialog = dialog;
            QObject::connect(dialog, &QDialog::finished, dialog, [dialog, give](int result) {
                give(result == QDialog::Accepted ? std::optional(dialog->takePin()) : std::nullopt);
                dialog->deleteLater();
            });
            // Closed by its buttons or deleted when the operation ends without it.
            QObject::connect(dialog, &QObject::destroyed, [] { tellListener(false); });
            dialog->show();
            tellListener(true);
        },
        Qt::QueuedConnection);
    const bool answered = operation.waitUntil([&answer] {
        std::lock_guard<std::mutex> guard(answer->mutex);
        return answer->given;
    });
    // The deletion is queued to the same thread after the opening, so it cannot overtake it. If
    // the dialog has already gone, or never opened, the QPointer is null and delete does nothing.
    if (!answered) {
        // Nobody waits for the window any more.
        QMetaObject::invokeMethod(
            application, [answer] { delete answer->dialog; }, Qt::QueuedConnection);
        throw Terminated{};
    }
    std::lock_guard<std::mutex> guard(answer->mutex);
    return answer->pin;
}

}  // namespace gsmkit
