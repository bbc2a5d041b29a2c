/*
 * Finds the language folders among the resources, loads one language's key=value file into a table
 * and answers text lookups from it. The constructor must find English, or it reports the missing
 * files and asks the application to quit; Load can later swap in another listed language. texte
 * passes a found text through the plug-in bus once that exists, so a plug-in can change it.
 */
#include "klResourceManager.h"

#include "App.h"
#include "Application.h"
#include "GlobalsAndUtils.h"
#include "LoadXtensions.h"
#include "ModulUtils.h"
#include "MsgBox.h"
#include "PluginEvents.h"
#include "System.h"
#include "Text.h"

#include <exception>

namespace {

const QString kTextFile = QStringLiteral("Tessaline.res");
const QString kLproj = QStringLiteral(".lproj");

rb::FolderItem resources() { return ModulUtils::vtGetFolderItem(GlobalsAndUtils::Ordner_Resources); }

QString missingText(const QString& key) {
    return QStringLiteral("Error: No resource found for index: <") + key + QStringLiteral(">");
}

void requestQuit() {
    if (rb::Application* app = rb::Application::Instance()) app->Quit(0);
}

}  // namespace

klResourceManager::klResourceManager() {
    const rb::FolderItem folder = resources();
    if (!folder.IsNil() && folder.Exists()) {
        for (int i = 1; i <= folder.Count(); ++i) {
            const QString name = folder.Item(i).Name();
            const int at = rb::InStr(name, kLproj);
            // InStr counts from 1: in French.lproj the match is at 7, and the 6 characters before
            // it are the name.
            if (at > 0) mAvailableLanguages.append(rb::Left(name, at - 1));
        }
    }
    const rb::FolderItem english = folder.IsNil() ? rb::FolderItem() : folder.Child(QStringLiteral("English") + kLproj);
    if (!mAvailableLanguages.isEmpty() && !english.IsNil() && english.Child(kTextFile).Exists()) {
        Load(QStringLiteral("English"));
        mReady = true;
        return;
    }
    rb::MsgBox(QStringLiteral("Attention: Important system files of Tessaline for ") +
               rb::System::CurrentOperatingSystem().name +
               QStringLiteral(" are missing - Please reinstall the software."));
    // No texts are loaded on this path, so texte would answer with the missing-resource message.
    requestQuit();
}

bool klResourceManager::Load(const QString& language) {
    // The folder's own spelling is kept for the path, since the match ignores letter case but a
    // file system may not.
    QString listed;
    for (const QString& name : mAvailableLanguages) {
        if (rb::SameText(name, language)) {
            listed = name;
            break;
        }
    }
    if (listed.isEmpty()) return false;
    const rb::FolderItem folder = resources();
    const rb::FolderItem file = folder.IsNil() ? rb::FolderItem() : folder.Child(listed + kLproj).Child(kTextFile);
    // The texts in use are replaced only by a file that was really read: a half-installed
    // language must not blank every window.
    if (file.IsNil() || !file.Exists()) {
        rb::MsgBox(QStringLiteral("ups "));
        return false;
    }
    rb::TextInputStream stream = file.OpenAsTextFile();
    if (stream.IsNil()) {
        rb::MsgBox(QStringLiteral("ups "));
        return false;
    }
    QHash<QString, QString> table;
    while (!stream.IsEOF()) {
        const QString line = ModulUtils::readlineStreamSecure(stream);
        // Only the part between the first and second "=" is kept as the text, so 12=a=b gives a. A
        // repeated key keeps its last text.
        table.insert(rb::NthField(line, QStringLiteral("="), 1), rb::NthField(line, QStringLiteral("="), 2));
    }
    stream.Close();
    mDictResString = std::move(table);
    return true;
}

void klResourceManager::getAvailableLanguages(QStringList& languages) const { languages = mAvailableLanguages; }

QString klResourceManager::texte(int32_t index) const {
    // Keys are compared as text: index 7 finds 7, not 007.
    const QString key = QString::number(index);
    const auto found = mDictResString.constFind(key);
    if (found == mDictResString.constEnd()) return missingText(key);
    try {
        // Before App::Xtension is set, the text is returned as read. Later, a missing manager or
        // an exception from the bus gives the missing-resource message, so the caller still gets a
        // string.
        if (!App::Xtension) return *found;
        if (!App::Xtension->PluginManager) return missingText(key);
        return App::Xtension->PluginManager->SignalEvent(1, *found).StringValue();
    } catch (const std::exception&) {
        return missingText(key);
    }
}
