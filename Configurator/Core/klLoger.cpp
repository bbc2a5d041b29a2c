#include "klLoger.h"

#include "GlobalsAndUtils.h"
#include "ModulUtils.h"

// The log switch is off as built: modem text (which may echo a PIN) is never written.
void klLoger::writeToLog(const QString& text) { (void)text; }

void klLoger::clearLogfile() {
    if (mLogfielename.isEmpty()) mLogfielename = QStringLiteral("Tessaline.log");
    const rb::FolderItem file = ModulUtils::vtGetFolderItem(GlobalsAndUtils::Ordner_Specific + mLogfielename);
    if (!file.IsNil() && file.Exists()) file.Delete();
}
