/*
 * Walks the registered folders and their numbered slot folders, turns bundles into plug-in objects
 * and passes calls on to them. Folders have to be added before load(), which resets the ordered
 * list and the UUID table and fills both. loadPlugInByPath enters plug-ins in the table, but only
 * load() extends the list that service lookup and broadcasts go through. Order matters there,
 * because the first plug-in offering a service is the one returned.
 */
#include "VTSKLPluginLocator.h"

#include "ApplicationBundle.h"
#include "CodeBundle.h"
#include "Localized.h"
#include "SerialClock/Timer.h"
#include "VTException.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {
// The number read from the first decimal digit on; nullopt for a name that is no slot folder.
std::optional<long> slotNumber(const QString& name) {
    // "Slot" is case-sensitive but may stand anywhere, and the first run of digits counts:
    // "Slot12b7" gives 12 and "3Slot4" gives 3.
    if (!name.contains(QStringLiteral("Slot"))) return std::nullopt;
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const qsizetype first = std::find_if(name.begin(), name.end(), isDigit) - name.begin();
    if (first == name.size()) return std::nullopt;
    qsizetype end = first;
    while (end < name.size() && isDigit(name[end])) ++end;
    bool ok = false;
    const long number = name.mid(first, end - first).toLong(&ok);
    // The run holds only digits, so a failed conversion means overflow; such a folder sorts last
    // instead of dropping out.
    return ok ? number : std::numeric_limits<long>::max();
}

// The bundle's principal object when it is a plug-in; the bundle's code stays loaded either way.
VTSKLAbstractPlugin* principalPlugin(const fnd::CodeBundle& bundle) {
    return qobject_cast<VTSKLAbstractPlugin*>(bundle.principalObject(VTSKLPluginInterface_iid));
}

void sortByOrder(QList<VTSKLAbstractPlugin*>& plugins) {
    // A stable sort keeps plug-ins of equal order in the sequence in which they were loaded.
    std::stable_sort(plugins.begin(), plugins.end(),
                     [](VTSKLAbstractPlugin* a, VTSKLAbstractPlugin* b) { return a->compareByOrder(*b) < 0; });
}

QStringList entriesOf(const QString& folder, QDir::Filters filters) {
    QDir dir(folder);
    // A missing or unreadable folder counts as empty. Sorting by name below keeps the load
    // sequence repeatable.
    if (!dir.isReadable()) return {};
    QStringList paths;
    for (const QString& name : dir.entryList(filters | QDir::NoDotAndDotDot, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}
}  // namespace

int compareSlotsPaths(const QString& a, const QString& b, void*) {
    // A name without a number counts as 0. The comparison is numeric, so Slot2 comes before
    // Slot10, which text order would reverse.
    const long slotA = slotNumber(QFileInfo(a).fileName()).value_or(0);
    const long slotB = slotNumber(QFileInfo(b).fileName()).value_or(0);
    return slotA < slotB ? -1 : slotA > slotB ? 1 : 0;
}

// The table's keys and the comparison in the status broadcast both use this form, so a change here
// also changes what getPluginByUUID accepts.
QString VTSKLPluginLocator::uuidText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

QString VTSKLPluginLocator::builtInPlugInsPath() {
    const std::optional<ApplicationBundle> bundle = ApplicationBundle::mainBundle();
    return bundle ? QString::fromStdString(bundle->path()) + QStringLiteral("/Contents/PlugIns") : QString();
}

void VTSKLPluginLocator::addPlugInsLocation(const QString& folder) { storages.append(folder); }

bool VTSKLPluginLocator::load() {
    // The table must be empty before the walk, since UUIDs left from an earlier call would make
    // loadPlugInByPath turn their plug-ins away.
    sklPlugIns.emplace();
    sklPlugInsDictionary.emplace();
    for (const QString& location : storages) sklPlugIns->append(processLocation(location));
    return !sklPlugIns->isEmpty() && !sklPlugInsDictionary->isEmpty();
}

// Goes depth first, and each folder is sorted on its own. With Slot1 holding Slot3 and lying
// beside Slot2, the order is the folder itself, Slot1, Slot1/Slot3, Slot2.
QList<VTSKLAbstractPlugin*> VTSKLPluginLocator::processLocation(const QString& folder) {
    QList<VTSKLAbstractPlugin*> plugins = loadPlugInsFromLocation(folder);
    for (const QString& slot : getAvailableSlotsFromLocation(folder)) plugins.append(processLocation(slot));
    return plugins;
}

QList<VTSKLAbstractPlugin*> VTSKLPluginLocator::loadPlugInsFromLocation(const QString& folder) {
    return loadPlugIns(getAvailablePlugInsFromLocation(folder));
}

QStringList VTSKLPluginLocator::getAvailablePlugInsFromLocation(const QString& folder) {
    QStringList bundles;
    for (const QString& path : entriesOf(folder, QDir::AllEntries | QDir::Hidden))
        if (QFileInfo(path).suffix() == QStringLiteral("bundle")) bundles.append(path);
    return bundles;
}

QStringList VTSKLPluginLocator::getAvailableSlotsFromLocation(const QString& folder) {
    QStringList slotFolders;
    // Here 0 covers both a name that is no slot and a folder such as Slot0, so neither is
    // searched.
    for (const QString& path : entriesOf(folder, QDir::Dirs | QDir::Hidden))
        if (slotNumber(QFileInfo(path).fileName()).value_or(0) != 0) slotFolders.append(path);
    std::stable_sort(slotFolders.begin(), slotFolders.end(),
                     [](const QString& a, const QString& b) { return compareSlotsPaths(a, b, nullptr) < 0; });
    return slotFolders;
}

QList<VTSKLAbstractPlugin*> VTSKLPluginLocator::loadPlugIns(const QStringList& paths) {
    QList<VTSKLAbstractPlugin*> plugins;
    for (const QString& path : paths)
        if (VTSKLAbstractPlugin* plugin = loadPlugInByPath(path)) plugins.append(plugin);
    sortByOrder(plugins);
    return plugins;
}

VTSKLAbstractPlugin* VTSKLPluginLocator::loadPlugInByPath(const QString& path) {
    const std::optional<fnd::CodeBundle> bundle = fnd::CodeBundle::withPath(path);
    // A bundle that is already loaded yields null, not its existing plug-in, so callers receive
    // only newcomers.
    if (!bundle || bundle->isLoaded()) return nullptr;
    VTSKLAbstractPlugin* plugin = principalPlugin(*bundle);
    if (!plugin) return nullptr;
    // Lets a single bundle be loaded before load() has run.
    if (!sklPlugInsDictionary) sklPlugInsDictionary.emplace();
    // The UUID can be asked only of the finished object, so a duplicate shows up after its bundle
    // has been loaded. The first plug-in with a UUID keeps the entry.
    const QString uuid = uuidText(plugin->getUUID());
    if (sklPlugInsDictionary->contains(uuid)) return nullptr;
    sklPlugInsDictionary->insert(uuid, plugin);
    return plugin;
}

// Takes the name without its suffix and enters the plug-in neither in the table nor in the list,
// so this call does not make it known to lookups or broadcasts.
VTSKLAbstractPlugin* VTSKLPluginLocator::loadPlugInByName(const QString& name) {
    const QString folder = builtInPlugInsPath();
    if (folder.isEmpty()) return nullptr;
    const std::optional<fnd::CodeBundle> bundle =
        fnd::CodeBundle::withPath(folder + QLatin1Char('/') + name + QStringLiteral(".bundle"));
    return bundle ? principalPlugin(*bundle) : nullptr;
}

QStringList VTSKLPluginLocator::getAvailablePlugInsPaths() {
    const QString folder = builtInPlugInsPath();
    if (folder.isEmpty()) return {};
    QStringList paths;
    // Descends into subfolders whatever their names, unlike the slot walk, and delivers the paths
    // in no set order.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).suffix() == QStringLiteral("bundle")) paths.append(path);
    }
    return paths;
}

// Sorts the plug-ins as one list, not folder by folder. They can then be found by UUID, but the
// list behind broadcasts is left as it was.
QList<VTSKLAbstractPlugin*> VTSKLPluginLocator::loadAvailablePlugIns() {
    QList<VTSKLAbstractPlugin*> plugins;
    for (const QString& path : getAvailablePlugInsPaths())
        if (VTSKLAbstractPlugin* plugin = loadPlugInByPath(path)) plugins.append(plugin);
    sortByOrder(plugins);
    return plugins;
}

QStringList VTSKLPluginLocator::getPluginsStoragePaths() {
    return {builtInPlugInsPath(), QStringLiteral("/Library/Application Support/Veltrane/skerrylink/PlugIns")};
}

VTSKLAbstractPlugin* VTSKLPluginLocator::getPluginByService(unsigned service) const {
    // Before load() there is no list, which ends in the same exception as an unsupported service,
    // so callers need no null check.
    if (sklPlugIns)
        for (VTSKLAbstractPlugin* plugin : *sklPlugIns)
            if (plugin->isSupportService(service)) return plugin;
    throw fnd::VTException("VTSKLPluginLocatorException",
                           SKLText::localized(QStringLiteral("Service not supported by SKL plugins")).toStdString());
}

VTSKLAbstractPlugin* VTSKLPluginLocator::getPluginByUUID(const QString& uuid) const {
    // The key must have the form uuidText gives; lower-case letters or braces miss the entry and
    // return null.
    return sklPlugInsDictionary ? sklPlugInsDictionary->value(uuid) : nullptr;
}

void VTSKLPluginLocator::sendStatusToAllPlugins(StatusMessage message, unsigned type, VTSKLAbstractPlugin* except) {
    if (!sklPlugIns) return;
    const QString exceptUuid = except ? uuidText(except->getUUID()) : QString();
    // The plug-in to leave out is recognised by UUID, not by pointer, and is also handed to the
    // others as the sender.
    for (VTSKLAbstractPlugin* plugin : *sklPlugIns)
        if (uuidText(plugin->getUUID()) != exceptUuid) (plugin->*message)(type, except);
}

void VTSKLPluginLocator::sendStatusToAllPlugins(StatusMessage message, unsigned type) {
    if (!sklPlugIns) return;
    // Leaves nobody out and names the locator itself as the sender.
    for (VTSKLAbstractPlugin* plugin : *sklPlugIns) (plugin->*message)(type, this);
}

void VTSKLPluginLocator::sendMessageToAllPlugins(Message message, bool wait) {
    if (!sklPlugIns) return;
    qint64 delay = 0;
    for (VTSKLAbstractPlugin* plugin : *sklPlugIns) {
        // With wait set, the calls run one after another before this method returns. Otherwise
        // each plug-in gets a one-shot timer, and three plug-ins get periods of 100, 200 and 300
        // milliseconds, so their messages are spread out.
        if (wait) {
            (plugin->*message)();
            continue;
        }
        delay += 100;
        // The timer belongs to its plug-in, so a plug-in that goes first takes its message along.
        auto* timer = new serialclock::Timer(plugin);
        timer->SetPeriod(delay);
        timer->SetAction([plugin, message, timer] {
            (plugin->*message)();
            delete timer;
        });
        timer->SetMode(serialclock::Timer::ModeSingle);
    }
}
