#pragma once
// Small routines of the configurator that many subsystems call: Mac OS Roman stream
// readers, classic path to folder item, character codes in hexadecimal, the placeholder
// hardware address, the debug hook and the operator list ordering.
#include "FolderItem.h"
#include "Streams.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace ModulUtils {

// The rest of the stream / its next line, the bytes taken as Mac OS Roman unconverted.
QString readAllStreamSecure(rb::TextInputStream& stream);
QString readlineStreamSecure(rb::TextInputStream& stream);

// The item a classic path names, nil when it names no place; the item may not exist yet.
rb::FolderItem vtGetFolderItem(const QString& path);

// The code of the character at position (from 1) in hexadecimal, at least two digits;
// a position past the end counts as code 0.
QString Char(const QString& text, int32_t position);
// Twelve "0": the device-identity placeholder; no network interface is looked at.
QString getMacAdress();

// The debugging hook: accepts the text and shows nothing.
void debugmsg(const QString& text);

// Moves, inside each country block of the network list (ascending by the three-digit
// country number of each entry's first field), the entries of the first preferred
// operator of that country to the front of the block. The last position is a trailer.
// The preferred list is sorted as a side effect.
void sortNetworkArrayByList(QStringList& networkList, QStringList& preferredList);
// Every entry whose first field equals id (letter case ignored), in list order.
int32_t getAllNetworksFromArrayByID(const QStringList& networkList, const QString& id, QStringList& result);

}  // namespace ModulUtils
