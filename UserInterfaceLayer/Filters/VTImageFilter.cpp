/*
 * Makes filters by class name through Qt's meta-object system and gives the base render, which
 * raises until a subclass overrides it.
 */
#include "VTImageFilter.h"

#include "VTException.h"

#include <QMetaType>

std::unique_ptr<VTImageFilter> VTImageFilter::filterWithName(const QString& className) {
    // Filters are registered as pointer types, so the class name needs the star to be found.
    const QMetaType type = QMetaType::fromName((className + QLatin1Char('*')).toLatin1());
    const QMetaObject* meta = type.isValid() ? type.metaObject() : nullptr;
    if (!meta) fnd::VTException::raise("Undefined image filter");
    if (!meta->inherits(&VTImageFilter::staticMetaObject))
        fnd::VTException::raise("Unsupported filter. Wrong filter type");
    // Gives null when the class has no invokable constructor without arguments.
    QObject* filter = meta->newInstance();
    if (!filter) fnd::VTException::raise("Undefined image filter");
    // The inherits test above is what makes this static_cast valid.
    return std::unique_ptr<VTImageFilter>(static_cast<VTImageFilter*>(filter));
}

void VTImageFilter::render() { fnd::VTException::raise("[VTImageFilter render] should be overrided by child class"); }
