// A menu-bar extra for the observer's tests: writes each call to $SKL_TEST_EXTRA_LOG and shows
// itself natively when $SKL_TEST_EXTRA_NATIVE is set.
#include "VTSKLMenuExtraInterface.h"

#include <QFile>
#include <QObject>

// Each load or removal call is noted in the log before the flag changes, so a test can follow the
// calls from outside the plugin, while the two queries answer without leaving a trace.
class TestMenuExtra : public QObject, public VTSKLMenuExtraInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VTSKLMenuExtraInterface_iid)
    Q_INTERFACES(VTSKLMenuExtraInterface)
  public:
    void loadSKLMenuExtra() override {
        note("loadSKLMenuExtra");
        loaded_ = true;
    }
    void removeSKLMenuExtra() override {
        note("removeSKLMenuExtra");
        loaded_ = false;
    }
    bool isSKLMenuExtraLoaded() override { return loaded_; }
    bool isNative() override { return qEnvironmentVariableIsSet("SKL_TEST_EXTRA_NATIVE"); }
    void removeAppleInternetConnectMenuExtra() override { note("removeAppleInternetConnectMenuExtra"); }

  private:
    static void note(const char* call) {
        // The file is opened for appending on each call, which keeps earlier lines; if it cannot
        // be opened, the call goes unrecorded but still takes effect.
        QFile log(qEnvironmentVariable("SKL_TEST_EXTRA_LOG"));
        if (log.open(QIODevice::Append)) log.write(QByteArray(call) + "\n");
    }
    bool loaded_ = false;
};

#include "TestMenuExtra.moc"
