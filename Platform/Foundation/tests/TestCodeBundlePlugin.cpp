// The code of a test bundle: a Qt plug-in whose root object is the principal class.
#include <QObject>

class TestPrincipal : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "veltrane.test.CodeBundle/1.0")
};

#include "TestCodeBundlePlugin.moc"
