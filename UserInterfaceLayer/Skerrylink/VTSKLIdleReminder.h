#pragma once
// The reminder of an up link: after each reminder period the user is asked whether to stay
// connected; a question left unanswered for half a minute ends the link, as does the answer
// Disconnect. The question is a window in front of the others, so that it is seen while the main
// window is hidden.
#include "SerialClock/Timer.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class VTAlertWindowController;

class VTSKLIdleReminder : public QObject {
    Q_OBJECT
  public:
    // How long the question waits for its answer.
    static constexpr qint64 kAnswerMilliseconds = 30000;

    // `disconnect` ends the link.
    explicit VTSKLIdleReminder(std::function<void()> disconnect);
    ~VTSKLIdleReminder() override;

    // The link is up: the period starts, unless it runs or the question is open already.
    // 0 seconds: no reminder.
    void linkUp(unsigned seconds);
    // The link is down: no period runs and an open question goes.
    void linkDown();
    bool isAsking() const;

  public slots:
    void reminderDidEnd(QWidget* window, int returnCode, void* context);

  private:
    void ask();
    void dropQuestion();

    std::function<void()> disconnectLink;
    serialclock::Timer period;
    serialclock::Timer answer;
    QPointer<VTAlertWindowController> question;
};
