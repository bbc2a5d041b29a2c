/*
 * Runs a Python HTTPS server as a child process and talks to it through files in one folder.
 * start() makes the certificate, launches the server and waits for its port file; after that
 * reply() writes what the server answers and records() reads what it received. The certificate is
 * announced through an environment variable of the whole process, which the destructor removes
 * again.
 */
#include "HttpsTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <cstdlib>

void HttpsTestServer::ensureApplication() {
    // QCoreApplication keeps references to argc and argv, so they are static and live as long as
    // it does.
    static int argc = 1;
    static char name[] = "https_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

bool HttpsTestServer::start(const QString& folder) {
    folder_ = folder;
    QDir().mkpath(folder + "/replies");
    // Clients connect by address, so the certificate needs the IP as subjectAltName; the common
    // name alone would not match.
    if (QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                      folder + "/key.pem", "-out", folder + "/cert.pem"}) != 0)
        return false;
    server_.setProcessChannelMode(QProcess::ForwardedChannels);
    server_.start("/usr/bin/python3", {SKL_HTTPS_FORM_SERVER, folder + "/cert.pem", folder + "/key.pem",
                                       folder + "/replies", folder + "/record", folder + "/port"});
    // The port file is the sign that the server is up; it is looked for every 20 ms for up to 10
    // seconds.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(folder + "/port") && !deadline.hasExpired()) QThread::msleep(20);
    QFile port(folder + "/port");
    if (!port.open(QIODevice::ReadOnly)) return false;
    host_ = "127.0.0.1:" + QString::fromUtf8(port.readAll());
    setenv("SKL_UPDATE_CA_FILE", (folder + "/cert.pem").toUtf8().constData(), 1);
    return true;
}

HttpsTestServer::~HttpsTestServer() {
    unsetenv("SKL_UPDATE_CA_FILE");
    server_.kill();
    server_.waitForFinished();
}

void HttpsTestServer::reply(const QString& name, const QByteArray& content) const {
    QFile f(folder_ + "/replies/" + name);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
}

QList<QJsonObject> HttpsTestServer::records() const {
    QFile f(folder_ + "/record");
    QList<QJsonObject> result;
    if (!f.open(QIODevice::ReadOnly)) return result;
    // Each line is one JSON object; the newline at the end leaves an empty last piece, which is
    // skipped.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty()) result.append(QJsonDocument::fromJson(line).object());
    return result;
}
