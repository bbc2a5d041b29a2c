#pragma once
// A minimal image filter: named inputs and outputs in one map, and a render step that each
// filter class gives.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class VTImageFilter : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // A new filter of the class of that name, registered as a pointer meta type with an invokable
    // constructor. Raises "NSException" with "Undefined image filter" for an unknown class and
    // "Unsupported filter. Wrong filter type" for a class that is no image filter.
    static std::unique_ptr<VTImageFilter> filterWithName(const QString& className);

    void setValue(const QVariant& value, const QString& key) { properties.insert(key, value); }
    QVariant valueForKey(const QString& key) const { return properties.value(key); }
    // Raises "NSException" in the base class.
    virtual void render();

  protected:
    QVariantMap properties;
};
