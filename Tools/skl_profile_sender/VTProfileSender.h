#pragma once
// Hands a connection profile or a configuration error to the running main application over its
// control interface on the session bus. Each send connects anew; NO when there is no main
// application or its call failed.
#include <QString>
#include <QVariantList>

class VTProfileSender {
  public:
    // The 23 values in the order and D-Bus types of the main application's addProfileName.
    bool sendProfile(const QVariantList& values);
    bool sendError(uint code, const QString& description);

  private:
    bool send(const QString& method, const QVariantList& arguments);

    QString m_clientName;  // the two commands leave it empty
};
