#pragma once
// The crash notifier's fatal-error notification on the session bus (org.freedesktop.Notifications):
// it shows once and tells its one answer, a button or the end of its time.
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class VTUserNotification : public QObject {
    Q_OBJECT
  public:
    enum Response { DefaultResponse = 0, AlternateResponse = 1, TimedOut = 2 };
    using Callback = std::function<void(Response)>;

    VTUserNotification(QString header, QString message, QString defaultButton, QString alternateButton,
                       int timeoutSeconds, Callback callback);
    // False when the notification could not be shown (no session bus, no notification service).
    bool show();

  private slots:
    void actionInvoked(uint id, const QString& key);
    void notificationClosed(uint id, uint reason);

  private:
    void respond(Response response);

    QString header_, message_, defaultButton_, alternateButton_;
    int timeoutSeconds_;
    Callback callback_;
    uint id_ = 0;
    bool answered_ = false;
    QTimer expiry_;
};
