// A plug-in bundle's code as the host loads it: a Qt plug-in whose root object is the principal class.
#include "VTSKLAbstractPlugin.h"

class TestServicesPlugin : public VTSKLAbstractPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VTSKLPluginInterface_iid)
  public:
    TestServicesPlugin() { setOrder(7); }
    std::optional<QString> getTitle() override { return QString("Test plug-in"); }
    std::optional<QList<unsigned>> getServices() override { return QList<unsigned>{2, 5}; }
};

#include "TestPlugin.moc"
