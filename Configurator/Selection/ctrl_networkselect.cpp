/*
 * Finds operators and settings records by identity and puts a chosen pair into force.
 * runFetchConfigsThread hands the loader the table to fill; the look-ups walk its rows in order
 * and, until endOfConfigsRead sets listAlreadyFilled, pass a miss on to the database.
 * runManualNetworkSelection merely returns what the user picked: the choice takes effect when it
 * is given to activateChangesNewVersion, which stores it and plays it to the network code as a
 * modem's reply.
 */
#include "ctrl_networkselect.h"

#include "vw_networkselectWindow.h"

#include "App.h"
#include "Communication.h"
#include "CustomSettingsOperator.h"
#include "DBCommunicator.h"
#include "Fenster6.h"
#include "GSMNetworks.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "MVNO.h"
#include "ManualNetworkSelectionWindow.h"
#include "ModulUtils.h"
#include "NetworkServiceCheck.h"
#include "ProbeModem.h"
#include "REALNO.h"
#include "Text.h"
#include "WatchdogPause.h"
#include "differFunktions.h"

namespace G = GlobalsAndUtils;

// The QPointer turns null when the window is destroyed elsewhere, so this never deletes it a
// second time.
ctrl_networkselect::~ctrl_networkselect() { delete mWindow; }

vw_networkselectWindow* ctrl_networkselect::networkSelectWindow() const { return mWindow; }

void ctrl_networkselect::Constructor() {
    TableTransition = {{1, {{11, 4}, {10, 3}, {14, 1}}}, {2, {{13, 1}, {12, 2}}}, {3, {{12, 2}}}, {4, {{12, 2}}}};
    myState = 2;
    if (!mWindow) {
        mWindow = new vw_networkselectWindow(*this);
        mWindow->Open();
    }
}

int32_t ctrl_networkselect::iEvent(int32_t event) {
    (void)event;
    ModulUtils::debugmsg(
        QStringLiteral("please remove reference to this function and check dependences, manuelly "
                       "choosing of network settings implemented now in other place"));
    return 0;
}

// The settings popup's action row offers the mode that is not in force.
void ctrl_networkselect::setviewmanually() {
    if (Fenster6* main = Fenster6::Reach()) main->updateConnectionSettingsPopupMenuState(false);
}

void ctrl_networkselect::setviewautomatically() {
    if (Fenster6* main = Fenster6::Reach()) main->updateConnectionSettingsPopupMenuState(true);
}

void ctrl_networkselect::runFetchConfigsThread() {
    // The loader object is kept after its run, so a later call does nothing, even once the table
    // is filled.
    if (fetchConfigDataThread) return;
    fetchConfigDataThread = std::make_unique<FetchConfigsThread>();
    fetchConfigDataThread->init(GlobalDBProperties::dbComm, this, &mTable, GlobalDBProperties::allCountries);
    fetchConfigDataThread->Run();
}

void ctrl_networkselect::endOfConfigsRead() { listAlreadyFilled = true; }

int32_t ctrl_networkselect::getIndexOfCustomSettingsEntry() const {
    for (int i = 0; i < mTable.ListCount(); ++i)
        if (std::dynamic_pointer_cast<ConfigCustomSettings>(mTable.row(i).config)) return i;
    return -1;
}

void ctrl_networkselect::addCustomSettingsToListBox() {
    if (!GlobalDBProperties::customSettingsActive || !GlobalDBProperties::customSettingsConfig) return;
    auto custom = std::make_shared<CustomSettingsOperator>();
    // An existing row is reused, so repeated calls leave one custom row; its text stays and just
    // the two tags are renewed.
    int row = getIndexOfCustomSettingsEntry();
    if (row < 0) {
        mTable.InsertRow(0, {GlobalDBProperties::customSettingsConfig->name(), nullptr, nullptr});
        row = 0;
    }
    mTable.setTags(row, custom, GlobalDBProperties::customSettingsConfig);
}

// Without a custom row the index is -1, which RemoveRow ignores.
void ctrl_networkselect::removeCustomSettingsFromListBox() { mTable.RemoveRow(getIndexOfCustomSettingsEntry()); }

ConfigList ctrl_networkselect::getChoosedConfigs() const {
    ConfigList records;
    if (choosedConfig) records.append(choosedConfig);
    return records;
}

ConfigList ctrl_networkselect::getConfigFromList(qint32 id, const QString& configType) const {
    for (int i = 0; i < mTable.ListCount(); ++i) {
        const ConfigPtr& config = mTable.row(i).config;
        // Id and type must both match; an equal id under another type is passed over.
        if (config && config->id() == id && rb::SameText(config->configType(), configType)) return {config};
    }
    // A stored choice holds on every start, also before the loader has come to its row.
    if (listAlreadyFilled || !GlobalDBProperties::dbComm) return {};
    if (ConfigPtr config = GlobalDBProperties::dbComm->getConfigFromDB(id, configType)) return {config};
    return {};
}

OperatorPtr ctrl_networkselect::getOperatorFromList(qint32 id, const QString& networkType) const {
    for (int i = 0; i < mTable.ListCount(); ++i) {
        const OperatorPtr& op = mTable.row(i).op;
        if (op && op->id() == id && rb::SameText(op->networkType(), networkType)) return op;
    }
    // Once the table is filled a miss is final; before that the row may simply not have been read
    // yet.
    if (listAlreadyFilled || !GlobalDBProperties::dbComm) return nullptr;
    return GlobalDBProperties::dbComm->getOperatorFromDB(id, networkType);
}

void ctrl_networkselect::activateChangesNewVersion(const OperatorPtr& op, const ConfigPtr& config) {
    // A null operator fails all three casts, so this test also guards the call through op below;
    // the operator ID then stays empty.
    const bool known = std::dynamic_pointer_cast<const CustomSettingsOperator>(op) ||
                       std::dynamic_pointer_cast<const REALNO>(op) || std::dynamic_pointer_cast<const MVNO>(op);
    const QString opsid = known ? op->getOpsIDStr() : QString();
    choosedOperator = op;
    choosedConfig = config;
    GSMNetworks::SetOps_ID(opsid);
    // Built like a modem's answer to an operator query: with the ID 26201, that number stands
    // between the two G::QM. The ID is read back from GSMNetworks, so SetOps_ID has to come first.
    G::Global_TestString =
        QStringLiteral("+COPS: 3,2,") + G::QM + GSMNetworks::GetOPS_ID() + G::QM + G::CR + G::LF + QStringLiteral("OK");
    Communication::EmpfString = G::Global_TestString;
    if (op) G::OPS_ID_Info = QStringLiteral("1,") + differFunktions::buildConfigInfoString(*op, config.get());
    ++G::Status;
    G::OPS_Typ = 2;
    G::Update = true;
    GSMNetworks::get_opsPart2(QString(), Communication::EmpfString, true);
    G::FirstRun = 0;
    ProbeModem::Make_Init_fertig();
    // The callback may be unset. It runs last, when the choice and the global state above are
    // already in place.
    if (GSMNetworks::initialisationEnded) GSMNetworks::initialisationEnded();
}

NetworkSelection::Choice ctrl_networkselect::runManualNetworkSelection() {
    auto* window = new ManualNetworkSelectionWindow();
    window->init(choosedOperator, choosedConfig);
    {
        // The inner block ends the pause as soon as the modal call returns.
        WatchdogPause pause;
        window->ShowModal();
    }
    // The results are copied before the window is closed; the shared pointers keep the operator
    // and record alive without it.
    Choice choice{window->isConfigChoosed(), window->isCustomSettingsChoosed(), window->getChoosedOperator(),
                  window->getChoosedConfig()};
    if (!window->Closed()) window->Close();
    return choice;
}

bool ctrl_networkselect::isAValidNetwork(const QString& identifier) {
    // Numbers below 10 pass before the length and the preferred list are looked at. Otherwise the
    // first six characters decide: 26201 is looked up whole, 2620112345 as 262011. An empty
    // preferred list admits every identifier of 1 to 16 characters.
    if (rb::Val(identifier) < 10) return true;
    if (identifier.isEmpty() || identifier.size() > 16) return false;
    if (App::mDistributorPreferencedNetworks.isEmpty()) return true;
    return App::mDistributorPreferencedNetworks.contains(identifier.left(6));
}
