#include "NetworkJobs.h"

#include "WindowControls.h"

NetworkJobs* NetworkJobs::ofMainWindow() {
    return dynamic_cast<NetworkJobs*>(WindowControls::find(QStringLiteral("Fenster6")));
}
