#pragma once
// A minimal image filter: named inputs and outputs in one map, and a render step that each
// filter class gives.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class VTImageFilter : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    void setValue(const QVariant& value, const QString& key) { properties.insert(key, value); }
    QVariant valueForKey(const QString& key) const { return properties.value(key); }
    // Raises "NSException" in the base class.
    virtual void render();

  protected:
    QVariantMap properties;
};
