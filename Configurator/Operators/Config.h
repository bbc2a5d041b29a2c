/*
 * Holds one set of access data as plain values behind virtual getters and setters that share a
 * name. The setters store what they are given without checking it. Records are handed around as
 * shared pointers, so a change made through one ConfigPtr is seen by every other holder of that
 * record.
 */
#pragma once
// One set of access data of an operator for one bearer.
#include <QList>
#include <memory>

#include "SimpleConfig.h"

class Config : public SimpleConfig {
  public:
    // The type text given at construction, such as "gprs"; it has no setter.
    QString configType() const override { return type; }
    virtual bool useUsername() const { return use_username; }
    virtual bool usePassword() const { return use_password; }
    virtual QString username() const { return mUsername; }
    virtual QString password() const { return mPassword; }
    virtual QString dns1() const { return mDns1; }
    virtual bool dnsAuto() const { return dns_auto; }
    virtual QString dns2() const { return mDns2; }
    virtual void dnsAuto(bool value) { dns_auto = value; }
    virtual void dns1(const QString& value) { mDns1 = value; }
    virtual void dns2(const QString& value) { mDns2 = value; }
    virtual void tarif(qint32 value) { mTarif = value; }
    virtual qint32 tarif() const { return mTarif; }
    virtual QString initString() const { return init_string; }
    virtual void initString(const QString& value) { init_string = value; }
    virtual void usePassword(bool value) { use_password = value; }
    virtual void useUsername(bool value) { use_username = value; }
    virtual void username(const QString& value) { mUsername = value; }
    virtual void password(const QString& value) { mPassword = value; }
    virtual qint32 id() const { return configID; }

  protected:
    // What every constructor of the record classes sets; the rest starts empty.
    Config(const QString& type, qint32 id, const QString& name, bool useUsername, const QString& username,
           bool usePassword, const QString& password, qint32 priority);

  private:
    // The two flags are independent of the texts: setting a username does not switch its flag on,
    // and clearing the flag keeps the text.
    bool use_username = false;
    bool use_password = false;
    QString mPassword;
    QString mUsername;
    // Setting dns1 or dns2 leaves this flag as it is.
    bool dns_auto = false;
    QString mDns1;
    QString mDns2;
    qint32 mTarif = 0;
    QString init_string;
    // Fixed at construction; ConfigCustomSettings passes -1.
    qint32 configID = 0;
    QString type;
};

using ConfigPtr = std::shared_ptr<Config>;
using ConfigList = QList<ConfigPtr>;
