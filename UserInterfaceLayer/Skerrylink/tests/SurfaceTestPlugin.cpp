// A plug-in bundle's code for the host's tests: its UUID, order value and view width come from
// the build, and it counts the messages it gets in properties the tests read.
#include "VTSKLAbstractPlugin.h"

#include <QPointer>
#include <QWidget>

class SurfaceTestPlugin : public VTSKLAbstractPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VTSKLPluginInterface_iid)
  public:
    SurfaceTestPlugin() {
        setUUID(QUuid(QStringLiteral(TEST_PLUGIN_UUID)));
        setOrder(TEST_PLUGIN_ORDER);
        setObjectName(QStringLiteral(TEST_PLUGIN_NAME));
    }
    ~SurfaceTestPlugin() override { delete view; }

    QObject* getMainView() override {
        if (TEST_PLUGIN_WIDTH == 0) return nullptr;
        if (!view) {
            view = new QWidget;
            view->setObjectName(QStringLiteral(TEST_PLUGIN_NAME));
            view->resize(TEST_PLUGIN_WIDTH, 50);
        }
        return view;
    }
    std::optional<QList<unsigned>> getServices() override { return QList<unsigned>{TEST_PLUGIN_SERVICE}; }
    void update() override { count("updates"); }
    void stop() override { count("stops"); }
    void statusWillChange(unsigned type, QObject* sender) override { record("willChange", type, sender); }
    void statusDidChange(unsigned type, QObject* sender) override { record("didChange", type, sender); }

  private:
    void count(const char* name) { QObject::setProperty(name, QObject::property(name).toInt() + 1); }
    void record(const char* name, unsigned type, QObject* sender) {
        QObject::setProperty(name, QStringLiteral("%1:%2").arg(type).arg(sender ? sender->objectName() : QString()));
    }
    QPointer<QWidget> view;  // a view outside any window goes with the test's windows
};

#include "SurfaceTestPlugin.moc"
