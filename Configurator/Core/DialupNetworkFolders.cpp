/*
 * Builds colon-separated folder paths from the boot volume's name. The Modem Scripts path extends
 * the stored Library path, so Make_Ordner_MacOS_System_Extensions has to run first.
 */
#include "DialupNetworkFolders.h"

#include "FolderItem.h"
#include "GlobalsAndUtils.h"

namespace DialupNetwork {

void Make_Ordner_MacOS_System_Extensions() {
    GlobalsAndUtils::Ordner_MacOS_System_Extensions = rb::ClassicPath::RootVolumeName() + QStringLiteral(":Library:");
}

void Make_Ordner_MacOS_Modem_Scripts() {
    GlobalsAndUtils::Ordner_MacOS_Modem_Scripts =
        GlobalsAndUtils::Ordner_MacOS_System_Extensions + QStringLiteral("Modem Scripts:");
}

}  // namespace DialupNetwork
