/*
 * Runs two one-shot timers in turn: one measures the reminder period, the other how long the
 * question waits. linkUp starts the first, ask opens the window and starts the second, and both a
 * button and the time-out lead to reminderDidEnd, which starts the period again or ends the link.
 */
#include "VTSKLIdleReminder.h"

#include "Localized.h"
#include "VTAlertWindow.h"
#include "VTAlertWindowController.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>

namespace {
// An answer that no button gives: the time for one ran out.
constexpr int kUnanswered = -100;
// reminderDidEnd keeps the link for this code alone; any other code ends it.
constexpr int kStayConnected = 1;
}  // namespace

VTSKLIdleReminder::VTSKLIdleReminder(std::function<void()> disconnect) : disconnectLink(std::move(disconnect)) {
    period.SetMode(serialclock::Timer::ModeOff);
    period.SetAction([this] { ask(); });
    answer.SetMode(serialclock::Timer::ModeOff);
    answer.SetPeriod(kAnswerMilliseconds);
    answer.SetAction([this] {
        if (question) question->endWithCode(kUnanswered);
    });
}

VTSKLIdleReminder::~VTSKLIdleReminder() { dropQuestion(); }

bool VTSKLIdleReminder::isAsking() const { return question != nullptr; }

void VTSKLIdleReminder::linkUp(unsigned seconds) {
    // Calls repeated for a link already up do not push the question back.
    if (seconds == 0 || isAsking() || period.Mode() != serialclock::Timer::ModeOff) return;
    // Widened first: from 4294968 seconds on, the product would overflow 32 bits.
    period.SetPeriod(qint64(seconds) * 1000);
    period.SetMode(serialclock::Timer::ModeSingle);
}

void VTSKLIdleReminder::linkDown() {
    period.SetMode(serialclock::Timer::ModeOff);
    answer.SetMode(serialclock::Timer::ModeOff);
    dropQuestion();
}

void VTSKLIdleReminder::dropQuestion() {
    // Its window goes; its end reaches nobody, as the link it asked about is gone.
    if (!question) return;
    // The delegate goes first, or this code would reach reminderDidEnd and call disconnectLink.
    question->setDelegate(nullptr);
    question->endWithCode(kUnanswered);
    question = nullptr;
}

void VTSKLIdleReminder::ask() {
    qInfo("Asking whether to stay connected");
    question = VTAlertWindowController::vtShowAlertWindowWithTitle(
        SKLText::localized("Do you want to stay connected?"), SKLText::localized("Stay Connected"),
        SKLText::localized("Disconnect"), {}, {}, this, "reminderDidEnd", {}, false, nullptr,
        QApplication::windowIcon().pixmap(64, 64).toImage(),
        SKLText::localized("Without an answer the connection ends in 30 seconds."));
    answer.SetMode(serialclock::Timer::ModeSingle);
}

void VTSKLIdleReminder::reminderDidEnd(QWidget*, int returnCode, void*) {
    answer.SetMode(serialclock::Timer::ModeOff);
    // Cleared before disconnectLink, so that a linkDown it leads to finds no question to end a
    // second time.
    question = nullptr;
    if (returnCode == kStayConnected) {
        qInfo("The user stays connected");
        period.SetMode(serialclock::Timer::ModeSingle);
        return;
    }
    qInfo(returnCode == kUnanswered ? "No answer: the connection ends" : "The user disconnects");
    disconnectLink();
}
