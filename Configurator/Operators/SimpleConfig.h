#pragma once
// The base of every access-settings record: a name and a priority.
#include <QString>

class SimpleConfig {
  public:
    virtual ~SimpleConfig() = default;
    virtual QString configType() const { return {}; }
    virtual QString name() const { return mName; }
    virtual void name(const QString& value) { mName = value; }
    virtual void priority(qint32 value) { configPriority = value; }
    // The record with the lowest value is an operator's default record.
    virtual qint32 priority() const { return configPriority; }

  private:
    QString mName;
    qint32 configPriority = 0;
};
