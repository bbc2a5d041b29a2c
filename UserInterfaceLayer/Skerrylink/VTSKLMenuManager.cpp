/*
 * Finds menu items by a number stored on each one and adds, labels, ticks or disables them to
 * match the stored profiles, the GPS stream and the running operation. updateMainMenu refreshes
 * the profile rows and the GPS item from the profile store, while a click on a row flows back
 * through changeDefaultProfile to the store and the host. Notices of started and ended operations
 * share previousOper, which decides whether an end still counts. The menu bar has to be set first,
 * because without it the lookups return null and the menus stay as they are.
 */
#include "VTSKLMenuManager.h"

#include "Localized.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSurfacesHost.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSet>

namespace {
// Profile rows are numbered upwards from here without gaps, and the separator's tag is the upper
// bound, so rows may use 2005 to 2499.
constexpr int kFirstProfileTag = 2005;
constexpr int kRemoveAllSeparatorTag = 2500;
constexpr int kRemoveAllTag = 2501;
constexpr int kGpsTag = 1006;
constexpr unsigned kGpsDevice = 5119;
// Stored in previousOper when no operation is pending, so that the next end is handled whatever
// its type.
constexpr unsigned kNoOperation = 65535;

// The GPS stream's switch of the process.
bool gGpsStreamOn = false;

// A copy of what the menu needs, so that the profile can be closed before the row is used. A
// missing IMSI stays distinct from an empty one, because two missing ones must not count as equal.
struct ProfileRow {
    QString name, title, deviceName;
    std::optional<QString> imsi;
    unsigned deviceId = 0;
};

ProfileRow readProfile(VTSKLProfilesManager& store, const QString& name) {
    // A profile that cannot be opened still yields a row, with its name, an empty title and device
    // id 0.
    ProfileRow row{name, {}, {}, {}, 0};
    if (VTSKLProfile* profile = store.open(name)) {
        // The three-argument arg fills the places in one pass, so a "%2" inside a provider name is
        // not taken for a place.
        row.title = QStringLiteral("%1 / %2 (%3)")
                        .arg(profile->getHomeProviderName().value_or(QString()),
                             profile->getModemName().value_or(QString()), profile->getProtocol().value_or(QString()));
        row.deviceName = profile->getDeviceName().value_or(QString());
        row.imsi = profile->getIMSINumber();
        row.deviceId = profile->getDeviceId();
        profile->close();
    }
    return row;
}
}  // namespace

VTSKLMenuManager& VTSKLMenuManager::getInstance() {
    // Allocated once and never deleted, so the manager is not destroyed along with other static
    // objects at process end.
    static VTSKLMenuManager* instance = new VTSKLMenuManager;
    return *instance;
}

int VTSKLMenuManager::tagOf(const QAction* item) {
    // The tag is a dynamic property; an item that never got one yields an invalid value, hence -1.
    const QVariant tag = item->property("tag");
    return tag.isValid() ? tag.toInt() : -1;
}

void VTSKLMenuManager::setTag(QAction* item, int tag) { item->setProperty("tag", tag); }

QAction* VTSKLMenuManager::itemWithTag(const QMenu* menu, int tag) {
    if (!menu) return nullptr;
    for (QAction* item : menu->actions())
        if (tagOf(item) == tag) return item;
    return nullptr;
}

QMenu* VTSKLMenuManager::submenuOfTag(int tag) const {
    if (!mainMenu) return nullptr;
    for (QAction* item : mainMenu->actions())
        if (tagOf(item) == tag) return item->menu();
    return nullptr;
}

QAction* VTSKLMenuManager::mainMenuItemWithTag(int tag) const {
    if (!mainMenu) return nullptr;
    // A top-level item is checked before the items of its own menu, and deeper submenus are not
    // searched.
    for (QAction* top : mainMenu->actions()) {
        if (tagOf(top) == tag) return top;
        if (QAction* item = itemWithTag(top->menu(), tag)) return item;
    }
    return nullptr;
}

// Tags without an item are skipped, so callers may name 2501 even while the profile menu has no
// Remove All item.
void VTSKLMenuManager::setEnabled(std::initializer_list<int> tags, bool enabled) {
    for (int tag : tags)
        if (QAction* item = mainMenuItemWithTag(tag)) item->setEnabled(enabled);
}

// The path is looked up on each call, so creating or deleting it switches the logging of a running
// process.
bool VTSKLMenuManager::debugSwitchOn() const {
    return QFileInfo::exists(QDir::homePath() + QStringLiteral("/VTDebugSwitches/SKL"));
}

void VTSKLMenuManager::setupMainMenu() {
    if (!host) return;
    // The hook runs before the lookups, so they work on the menu as the hook leaves it.
    host->runTuneMainMenuHook();
    QMenu* application = submenuOfTag(1000);
    QAction* update = itemWithTag(application, 1005);
    if (!update) return;
    if (!host->updateFeatureActivated()) {
        application->removeAction(update);
        delete update;
    } else if (!host->updateSourceConfigured()) {
        update->setText(SKLText::localized(QStringLiteral("Check for Updates (no update source is configured)")));
        update->setEnabled(false);
    }
}

// Deletes consecutive tags and stops at the first one without an item. With rows 2005, 2006 and
// 2008, a start at 2005 leaves 2008 in place.
void VTSKLMenuManager::clearMenuFromTag(QMenu* menu, int firstTag) {
    for (int tag = firstTag;; ++tag) {
        QAction* item = itemWithTag(menu, tag);
        if (!item) return;
        // removeAction only detaches the item, so it has to be deleted as well.
        menu->removeAction(item);
        delete item;
    }
}

void VTSKLMenuManager::crearConfigureMenuFromTag(int firstTag) {
    QMenu* profiles = submenuOfTag(2000);
    if (!profiles) return;
    clearMenuFromTag(profiles, firstTag);
    // These two lie beyond the gap after the last row, where the run above does not reach, so they
    // are removed by their own tags.
    for (int tag : {kRemoveAllTag, kRemoveAllSeparatorTag})
        if (QAction* item = itemWithTag(profiles, tag)) {
            profiles->removeAction(item);
            delete item;
        }
}

void VTSKLMenuManager::updateMainMenu() {
    if (QMenu* profiles = submenuOfTag(2000)) updateProfileItems(profiles);
    updateGpsItem();
}

// Reuses existing rows by position, adds rows when there are more profiles and then removes the
// surplus. Going from three profiles to two rewrites 2005 and 2006 and clears from 2007 on.
void VTSKLMenuManager::updateProfileItems(QMenu* profiles) {
    VTSKLProfilesManager& store = *VTSKLProfilesManager::getInstance();
    std::optional<QStringList> names;
    std::optional<QString> defaultName;
    ProfileRow defaults;
    // Without a repository names stays unset: the loop does not run, the old rows are cleared and
    // no Remove All item is added.
    if (store.isRepositoryExists()) {
        names = store.findAndCopyAll(nullptr);
        defaultName = store.copyDefaultProfileName();
        if (defaultName) defaults = readProfile(store, *defaultName);
    }
    int tag = kFirstProfileTag;
    for (const QString& name : names.value_or(QStringList())) {
        const ProfileRow row = readProfile(store, name);
        bool enabled;
        // On the default's device a profile is selectable only when both IMSIs are known and
        // equal; on another device the host must report it ready. The default itself is enabled
        // further down in either case.
        if (row.deviceName == defaults.deviceName)
            enabled = row.imsi && defaults.imsi && *row.imsi == *defaults.imsi;
        else
            enabled = host && host->isDeviceReady(row.deviceName);
        QAction* item = itemWithTag(profiles, tag);
        if (!item) {
            item = profiles->addAction(QString());
            setTag(item, tag);
            // Connected only on creation, since a second connection on a reused row would run the
            // change twice per click. The handler reads the profile name from the item's data,
            // which is refreshed below.
            connect(item, &QAction::triggered, this, [this, item] { changeDefaultProfile(item); });
        }
        item->setText(row.title);
        item->setData(name);
        const QImage image = host ? host->deviceTypeImage(row.deviceId) : QImage();
        item->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
        item->setCheckable(true);
        const bool isDefault = defaultName && name == *defaultName;
        item->setChecked(isDefault);
        item->setEnabled(enabled || isDefault);
        if (isDefault) defProfileMenuItem = item;
        ++tag;
    }
    // tag is now one past the last row. New rows may have been appended behind the old Remove All
    // item, so it goes here and is added again at the end.
    crearConfigureMenuFromTag(tag);

    // Profiles that read alike are told apart by number.
    QSet<QAction*> numbered;
    const QList<QAction*> items = profiles->actions();
    // Titles were rewritten above, so suffixes from an earlier update do not pile up. Titles A, B,
    // A become "A - SIM #1", B, "A - SIM #2"; a title that occurs once stays plain.
    for (int i = 0; i < items.size(); ++i) {
        // Tags up to 2004, including the -1 of untagged items, are not profile rows.
        if (tagOf(items[i]) <= 2004 || numbered.contains(items[i])) continue;
        const QString title = items[i]->text();
        int number = 1;
        for (int j = i + 1; j < items.size(); ++j) {
            if (tagOf(items[j]) <= 2004 || numbered.contains(items[j]) || items[j]->text() != title) continue;
            items[j]->setText(QStringLiteral("%1 - SIM #%2").arg(title).arg(++number));
            numbered.insert(items[j]);
        }
        if (number > 1) {
            items[i]->setText(QStringLiteral("%1 - SIM #%2").arg(title).arg(1));
            numbered.insert(items[i]);
        }
    }

    if (names) {
        QAction* separator = profiles->addSeparator();
        setTag(separator, kRemoveAllSeparatorTag);
        QAction* removeAll = profiles->addAction(SKLText::localized(QStringLiteral("Remove All")));
        setTag(removeAll, kRemoveAllTag);
        // Starts out disabled; the end of an operation can enable it through tag 2501.
        removeAll->setEnabled(false);
        connect(removeAll, &QAction::triggered, this, [this] { removeAllProfiles(this); });
    }
}

void VTSKLMenuManager::updateGpsItem() {
    QMenu* application = submenuOfTag(1000);
    gpsItem = itemWithTag(application, kGpsTag);
    const bool gps = isGPS();
    // When the item's presence already agrees with the profile's device, nothing is touched and
    // its tick stays.
    if (!gps && gpsItem) {
        application->removeAction(gpsItem);
        delete gpsItem;
    } else if (gps && !gpsItem && application) {
        qInfo("add GPS Menu");
        auto* item = new QAction(SKLText::localized(QStringLiteral("GPS")), application);
        setTag(item, kGpsTag);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this] { gpsAction(this); });
        const QList<QAction*> items = application->actions();
        // The item becomes the third entry, or the last when there are at most two, as a null
        // position appends.
        application->insertAction(items.size() > 2 ? items[2] : nullptr, item);
        gpsItem = item;
        // Needs gpsItem to be set, or the queried mode would have no item to show it.
        handleGPSState();
    }
}

void VTSKLMenuManager::changeDefaultProfile(QAction* item) {
    if (!item) return;
    if (defProfileMenuItem && defProfileMenuItem->data() == item->data()) {
        // Choosing the checked profile again leaves it checked.
        defProfileMenuItem->setChecked(true);
        return;
    }
    // The old tick is removed by hand, as no action group makes the rows exclusive. The store gets
    // the new default before updateApp is called.
    if (defProfileMenuItem) defProfileMenuItem->setChecked(false);
    item->setChecked(true);
    defProfileMenuItem = item;
    VTSKLProfilesManager::getInstance()->changeDefault(item->data().toString());
    if (host) host->updateApp();
}

void VTSKLMenuManager::removeAllProfiles(QObject*) {
    if (host) host->removeAllProfiles();
    crearConfigureMenuFromTag(kFirstProfileTag);
    if (host) host->updateApp();
}

bool VTSKLMenuManager::isGPS() {
    VTSKLProfilesManager& store = *VTSKLProfilesManager::getInstance();
    if (!store.isProfileExists()) return false;
    VTSKLProfile* profile = store.open();
    if (!profile) return false;
    const bool gps = profile->getDeviceId() == kGpsDevice;
    profile->close();
    return gps;
}

void VTSKLMenuManager::gpsAction(QObject*) {
    VTSKLProfilesManager& store = *VTSKLProfilesManager::getInstance();
    VTSKLProfile* profile = store.isProfileExists() ? store.open() : nullptr;
    if (!profile) return;
    const QString monitor = profile->getMonitorDeviceName().value_or(QString());
    const unsigned device = profile->getDeviceId();
    profile->close();
    if (device != kGpsDevice || !host) return;
    qInfo(gGpsStreamOn ? "switch GPS stream off" : "switch GPS stream on");
    // Sends 1 to switch off and 2 to switch on, chosen by this process's flag and not by the mode
    // the host reports.
    host->setGpsMode(monitor, kGpsDevice, gGpsStreamOn ? 1 : 2);
    gGpsStreamOn = !gGpsStreamOn;
    if (gpsItem) gpsItem->setChecked(gGpsStreamOn);
    // The reported mode has the last word on the tick: if it is 2 after switching on, the item
    // ends up unchecked with state -1.
    handleGPSState();
}

void VTSKLMenuManager::handleGPSState() {
    VTSKLProfilesManager& store = *VTSKLProfilesManager::getInstance();
    VTSKLProfile* profile = store.isProfileExists() ? store.open() : nullptr;
    if (!profile) return;
    const QString monitor = profile->getMonitorDeviceName().value_or(QString());
    const unsigned device = profile->getDeviceId();
    profile->close();
    if (device != kGpsDevice || !host) return;
    const int mode = host->getGpsMode(monitor, kGpsDevice);
    qInfo("gps state: %d", mode);
    if (!gpsItem) return;
    // Mode 2: the stream runs but has no fix yet, shown as a mixed state.
    gpsItem->setProperty("state", mode == 2 ? -1 : mode == 3 ? 1 : 0);
    // setChecked does not emit triggered, so this cannot lead back into gpsAction.
    gpsItem->setChecked(mode == 3);
}

void VTSKLMenuManager::changeMenuStatusForStartedOperation(unsigned type) {
    if (debugSwitchOn()) qInfo("changeMenuStatusForStartedOperation:%u", type);
    switch (type) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 7:
    case 8: setEnabled({3001, 1001, 2001, 2501}, false); break;
    case 9:
        qInfo("VTSKLMenuManager operation SKL_GET_NETWORK_INFO_unused  !!");
        setEnabled({2001, 2501}, false);
        break;
    default: break;
    }
    // Recorded even for types that change no item, so a later end of another type counts as
    // outdated.
    previousOper = type;
}

void VTSKLMenuManager::changeMenuStatusForTerminatedOperation(unsigned type) {
    if (debugSwitchOn()) qInfo("changeMenuStatusForTerminatedOperation:%u", type);
    // If 0 starts and then 7, the end of 0 changes nothing and 7 stays pending; the end of 7 then
    // enables all four items and clears it.
    if (previousOper != kNoOperation && previousOper != type) {
        // An older operation ends after a newer one started.
        if (debugSwitchOn()) qInfo("an older operation ended after a newer one started");
        if (type == 7) setEnabled({2001, 2501}, true);
        return;
    }
    // Tag 2001 is held off here, while 3001 and 1001 come back in the switch below.
    if (type == 4) setEnabled({2001}, false);
    if (type == 3) setEnabled({1001, 3001}, true);
    if (type == 1) setEnabled({1001}, true);
    switch (type) {
    case 5:
    case 7:
    case 8: setEnabled({3001, 1001, 2001, 2501}, true); break;
    case 4: setEnabled({3001, 1001}, true); break;
    case 0:
        setEnabled({3001, 1001}, true);
        // These return only in app state 2, the one in which the dock menu offers Connect; without
        // a host they are switched off.
        setEnabled({2001, 2501}, host && host->getAppState() == 2);
        break;
    default: break;
    }
    previousOper = kNoOperation;
}

QMenu* VTSKLMenuManager::updateDockMenu(QMenu* dockMenu) {
    QAction* item = itemWithTag(dockMenu, 6002);
    if (!item) return dockMenu;
    const int state = host ? host->getAppState() : 0;
    // Other states, and a missing host counted as 0, give no title: the item keeps its text and is
    // disabled.
    const char* title = state == 2 ? "Connect" : state == 4 ? "Stop Connecting" : state == 1 ? "Disconnect" : nullptr;
    if (title) item->setText(SKLText::localized(QString::fromLatin1(title)));
    item->setEnabled(title != nullptr);
    return dockMenu;
}
