/*
 * Builds a dialog with a fixed layout and refills it from the stored profile and the user
 * repository whenever its window becomes active. If the profile names a home network, the host
 * compares it with the current one; a mismatch turns the title and the home network red, makes OK
 * read Quit and sets quitFlag, which the OK handler acts on. Both buttons end in clearWindow,
 * which closes the sheet. The host is kept as a plain pointer and has to outlive the dialog.
 */
#include "VTSKLConfigDialogCtrl.h"

#include "Localized.h"
#include "Sheet.h"
#include "VTException.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSurfacesHost.h"
#include "VTSKLUserRepository.h"
#include "VTStringHelper.h"

#include <QEvent>

namespace {
// Plain text format, so that markup in a network or device name is shown as it stands and not
// rendered.
QLabel* field(QWidget* parent, const char* name, QRect geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    return label;
}
QString text(const char* key) { return SKLText::localized(QLatin1String(key)); }
}  // namespace

VTSKLConfigDialogCtrl::VTSKLConfigDialogCtrl(VTSKLSurfacesHost* host, QWidget* parent) : QDialog(parent), host(host) {
    setObjectName(QStringLiteral("SKLConfigDialog"));
    resize(400, 200);
    titleTextField = field(this, "titleTextField", {20, 10, 360, 20});
    labelActiveNetwork = field(this, "labelActiveNetwork", {20, 35, 130, 20});
    activeNetwork = field(this, "activeNetwork", {160, 35, 220, 20});
    labelActiveProvider = field(this, "labelActiveProvider", {20, 55, 130, 20});
    activeProvider = field(this, "activeProvider", {160, 55, 220, 20});
    labelConnectionSetting = field(this, "labelConnectionSetting", {20, 75, 130, 20});
    connectionSetting = field(this, "connectionSetting", {160, 75, 220, 20});
    labelConnectionType = field(this, "labelConnectionType", {20, 95, 130, 20});
    connectionType = field(this, "connectionType", {160, 95, 220, 20});
    labelDeviceName = field(this, "labelDeviceName", {20, 115, 130, 20});
    deviceName = field(this, "deviceName", {160, 115, 220, 20});
    buttonChange = new QPushButton(this);
    buttonChange->setObjectName(QStringLiteral("buttonChange"));
    buttonChange->setGeometry(200, 155, 90, 28);
    buttonOK = new QPushButton(this);
    buttonOK->setObjectName(QStringLiteral("buttonOK"));
    buttonOK->setGeometry(295, 155, 90, 28);
    connect(buttonChange, &QPushButton::clicked, this, &VTSKLConfigDialogCtrl::VTSKLchangeConfiguration);
    connect(buttonOK, &QPushButton::clicked, this, &VTSKLConfigDialogCtrl::VTSKLcloseConfigDialog);
    awakeFromNib();
}

// The captions are shifted against the member names: labelActiveProvider reads "Active Network:"
// and stands beside the operator's name, while labelActiveNetwork and activeNetwork are left
// empty. titleTextField gets its text in updateDialog, once a home network has been compared.
void VTSKLConfigDialogCtrl::awakeFromNib() {
    for (QLabel* label :
         {activeNetwork, activeProvider, connectionSetting, connectionType, deviceName, labelActiveNetwork})
        label->clear();
    labelActiveProvider->setText(text("Active Network:"));
    labelConnectionSetting->setText(text("Home Network:"));
    labelConnectionType->setText(text("Connection type:"));
    labelDeviceName->setText(text("Device name:"));
    buttonChange->setText(text("Change"));
    buttonOK->setText(text("OK"));
    setWindowTitle(text("Active Configuration"));
    quitFlag = false;
}

// Refreshing on every activation picks up a profile or network that changed while the dialog was
// in the background; the base class still handles the event.
bool VTSKLConfigDialogCtrl::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) updateDialog();
    return QDialog::event(event);
}

void VTSKLConfigDialogCtrl::setColor(QLabel* label, Qt::GlobalColor color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Measures with the field's own rectangle and font, so both must be set before.
void VTSKLConfigDialogCtrl::setFitted(QLabel* field, const QString& text, const QString& toolTip) {
    field->setToolTip(toolTip);
    field->setText(VTStringHelper::cutStringForRectUsingFont(text, field->rect(), field->font()));
}

void VTSKLConfigDialogCtrl::updateDialog() {
    buttonOK->setDefault(true);
    // Undoes the red of an earlier mismatch, which would otherwise remain when the profile names
    // no home network.
    setColor(connectionSetting, Qt::black);
    VTSKLProfilesManager& store = *VTSKLProfilesManager::getInstance();
    std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
    try {
        // The repository may be null or refuse a session; the profile's fields are still filled
        // then, and only the operator's name is left out.
        const bool session = repository && repository->beginSession();
        VTSKLProfile* profile = store.isProfileExists() ? store.open() : nullptr;
        if (profile) {
            QString toolTip;
            const std::optional<QString> home = profile->getHomeProviderName();
            if (home) {
                QString current;
                // The comparison also hands back the current network's name, which a mismatch
                // shows in the tool tip, such as Current: 'X'.
                const bool match = host->compareCurrentHomeNetworkAndConfiguredHomeNetwork(*home, &current);
                toolTip = match ? QString() : QStringLiteral("%1: '%2'").arg(text("Current"), current);
                setColor(connectionSetting, match ? Qt::black : Qt::red);
                titleTextField->setText(text(match ? "Setting and Network" : "Please check the settings:"));
                setColor(titleTextField, match ? Qt::black : Qt::red);
                buttonOK->setText(text(match ? "OK" : "Quit"));
                // On a mismatch the Return key triggers Change and not Quit.
                buttonOK->setDefault(match);
                buttonChange->setDefault(!match);
                quitFlag = !match;
                setFitted(connectionSetting, *home, toolTip);
            }
            if (const std::optional<QString> modem = profile->getModemName()) setFitted(deviceName, *modem, *modem);
            if (const std::optional<QString> protocol = profile->getProtocol()) connectionType->setText(*protocol);
            const std::optional<fnd::PlistValue> info =
                session ? repository->valueForPath(QStringLiteral("/Application Info/GSM Network Info")) : std::nullopt;
            if (const fnd::PlistValue* name = info ? info->find("OperatorShortName") : nullptr;
                name && name->isString()) {
                const QString shortName = QString::fromStdString(name->stringValue());
                setFitted(activeProvider, VTStringHelper::cutFirstWordFromString(shortName), shortName);
            }
            // Runs after the comparison and replaces its text and tool tip: with the prefix
            // untranslated, a home network "Net" becomes "[man] Net". The colour set above stays.
            if (home && profile->getManualSelectedNetwork())
                setFitted(connectionSetting, text("[man] ") + *home,
                          QStringLiteral("[%1] %2").arg(text("manual"), toolTip));
            profile->close();
        }
        if (session) repository->endSession();
    } catch (const fnd::VTException& e) {
        qWarning("SKL Profile Error: %s", e.what());
    }
}

void VTSKLConfigDialogCtrl::VTSKLchangeConfiguration() {
    host->sklChangeProfile();
    clearWindow();
}

// quitFlag is acted on last, after the state change and the closing of the sheet, so the dialog is
// already gone when the host terminates.
void VTSKLConfigDialogCtrl::VTSKLcloseConfigDialog() {
    host->goToState(2);
    clearWindow();
    if (quitFlag) host->terminate();
}

void VTSKLConfigDialogCtrl::clearWindow() {
    appkit::endSheet(*this, 0);
    done(0);
    hide();
}
