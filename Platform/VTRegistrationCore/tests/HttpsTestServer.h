#pragma once
// For tests: the loopback HTTPS server of https_form_server.py with a certificate that openssl
// makes for the run, trusted through SKL_UPDATE_CA_FILE while the server lives.
#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

class HttpsTestServer {
  public:
    // Starts the server in `folder`; false when it does not come up.
    bool start(const QString& folder);
    ~HttpsTestServer();

    const QString& host() const { return host_; }
    // The reply to requests whose path ends in `name`.
    void reply(const QString& name, const QByteArray& content) const;
    // Path, content type and body of each request the server got, in order.
    QList<QJsonObject> records() const;

    // A core application for the tests' event loop, made once.
    static void ensureApplication();
    // How long a test runs the event loop for a reply of the server and what follows it.
    static constexpr int kReplyWaitMs = 20000;

  private:
    QString folder_;
    QString host_;
    QProcess server_;
};
