/*
 * Offers helpers for text streams, paths and character codes, and one larger routine that reorders
 * a network list. sortNetworkArrayByList walks the network list and the sorted preferred list side
 * by side, comparing country numbers, and collects the new order in a separate list. It uses
 * getAllNetworksFromArrayByID to fetch the entries of a preferred operator. Both handle pending
 * events as they loop, so no event handler may change the lists meanwhile.
 */
#include "ModulUtils.h"

#include "Encodings.h"
#include "Text.h"

#include <QCoreApplication>

namespace ModulUtils {

QString readAllStreamSecure(rb::TextInputStream& stream) {
    return rb::DefineEncoding(stream.ReadAllBytes(), rb::TextEncoding::MacRoman);
}

QString readlineStreamSecure(rb::TextInputStream& stream) {
    return rb::DefineEncoding(stream.ReadLineBytes(), rb::TextEncoding::MacRoman);
}

rb::FolderItem vtGetFolderItem(const QString& path) { return rb::GetFolderItem(path); }

QString Char(const QString& text, int32_t position) {
    const QString c = rb::Mid(text, position, 1);
    // Code 10 gives "A", padded below to "0A"; an empty character counts as 0 and gives "00".
    const QString digits = rb::Hex(c.isEmpty() ? 0 : rb::Asc(c));
    return digits.size() == 1 ? QStringLiteral("0") + digits : digits;
}

QString getMacAdress() {
    const QString none;
    QString result;
    // The text is empty, so each of the six positions is past its end and adds "00".
    for (int position = 1; position <= 6; ++position) result += Char(none, position);
    return result;
}

void debugmsg(const QString& text) { (void)text; }

namespace {

// The framework's cooperative threads get their turn once per loop pass.
void yieldToNextThread() { QCoreApplication::processEvents(); }

QString firstField(const QString& entry) { return rb::NthField(entry, QStringLiteral(";"), 1); }

int countryOf(const QString& id) { return static_cast<int>(rb::Val(rb::Left(id, 3))); }

}  // namespace

int32_t getAllNetworksFromArrayByID(const QStringList& networkList, const QString& id, QStringList& result) {
    // Because result is emptied first, it must not be the same list as networkList.
    result.clear();
    for (const QString& entry : networkList) {
        if (rb::SameText(firstField(entry), id)) result.append(entry);
        yieldToNextThread();
    }
    return static_cast<int32_t>(result.size());
}

void sortNetworkArrayByList(QStringList& networkList, QStringList& preferredList) {
    // The walk below moves forward only, so the preferred operators must come in ascending country
    // order too.
    preferredList.sort();
    if (networkList.isEmpty()) return;
    const int last = static_cast<int>(networkList.size()) - 1;
    // The output grows when a list out of country order would need more positions.
    QStringList output(networkList.size());
    // Here o is the next free output position, i the entry under examination, and id and c are
    // that entry's first field and country.
    int o = 0;
    auto put = [&](const QString& entry) {
        if (o >= output.size()) output.append(QString());
        output[o++] = entry;
    };
    int i = 0;
    QString id = firstField(networkList[0]);
    int c = countryOf(id);
    for (const QString& p : preferredList) {
        if (p.isEmpty()) continue;
        const int m = countryOf(rb::Trim(p));
        bool handled = false;
        // Once the walk has passed a country, c is greater than m for its other preferred
        // operators, so only the first of them in sorted order has an effect.
        while (i < last && c <= m) {
            bool examineAgain = false;
            if (c < m) {
                put(networkList[i]);
            } else if (!handled) {
                QStringList found;
                getAllNetworksFromArrayByID(networkList, p, found);
                for (const QString& entry : found) put(entry);
                handled = true;
                // The current entry has not been placed yet, so i stays. With 26201, 26202, a
                // trailer and preferred 26202, this pass puts 26202; the next puts 26201, and the
                // last skips 26202 as already placed.
                examineAgain = true;
            } else if (!rb::SameText(id, p)) {
                put(networkList[i]);
            }
            if (!examineAgain) {
                ++i;
                if (i < last) {
                    id = firstField(networkList[i]);
                    c = countryOf(id);
                }
            }
            yieldToNextThread();
        }
    }
    // Countries after the last preferred one keep their order.
    while (i < last) {
        put(networkList[i]);
        ++i;
        yieldToNextThread();
    }
    for (int n = 0; n < output.size(); ++n) {
        if (n < networkList.size())
            networkList[n] = output[n];
        else
            networkList.append(output[n]);
        yieldToNextThread();
    }
}

}  // namespace ModulUtils
