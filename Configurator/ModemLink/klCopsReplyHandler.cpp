/*
 * Takes a scan reply through three stages: takeAnswer brings the text into the layout
 * CopsListParser reads, usable entries become popup rows, and tidyPopup rearranges the fixed rows
 * around them. The roaming flag is set while the popup changes and cleared afterwards. The busy
 * indicator and waiting window are then closed, unless an empty list led to a new scan that still
 * needs them.
 */
#include "klCopsReplyHandler.h"

#include "App.h"
#include "CopsListParser.h"
#include "FensterTimedPleaseWait.h"
#include "GlobalsAndUtils.h"
#include "NetworkJobs.h"
#include "NetworkPopup.h"
#include "OperatorDisplay.h"
#include "PopupMenu.h"
#include "Text.h"
#include "klPhone.h"

namespace G = GlobalsAndUtils;

void klCopsReplyHandler::handleStateResult(const QString& reply) {
    NetworkJobs* jobs = NetworkJobs::ofMainWindow();
    NetworkPopup::showRoomer(false);
    if (jobs) jobs->setPopUpMenuRoamingInProgress(true);
    NetworkPopup::removeFirstContaining(G::texte(370));
    bool rescanned = false;
    bool listed = false;
    if (rb::InStr(reply, QStringLiteral("+cops:")) > 0) {
        const auto entries = CopsListParser::parseList(takeAnswer(reply));
        // An answer that holds no entries leads to the scan question. A changed latestRun
        // afterwards is the sign that a new scan really started.
        if (entries.empty() && jobs) {
            const KlStateControlerSerial* before = jobs->latestRun();
            jobs->getReachableNetworks(true);
            rescanned = jobs->latestRun() != before;
        }
        for (const auto& e : entries) {
            // In the +COPS list, stat 1 is an available network and 2 the current one; unknown (0)
            // and forbidden (3) networks get no row.
            if (!CopsListParser::isOperatorId(e.numeric) || !(e.stat == 1 || e.stat == 2)) continue;
            insertNetworkToActiveNetworkPopupOnce(
                1, QStringLiteral("[") + G::texte(389) + QStringLiteral("] ") + getPrettyOps(e.numeric));
            listed = true;
        }
    }
    tidyPopup();
    if (jobs) jobs->setPopUpMenuRoamingInProgress(false);
    // A scan the retry dialog started keeps its busy indicator and waiting window.
    if (rescanned) return;
    NetworkPopup::showRoomer(false);
    FensterTimedPleaseWait::Get().Hide();
    // The list comes in at once on a quick modem; the closed popup would show only its title row.
    if (listed) NetworkPopup::openList();
}

QString klCopsReplyHandler::takeAnswer(const QString& reply) const {
    const int p = rb::InStr(reply, QStringLiteral("+cops:"));
    // Without a phone object the id is 0, so the family's form alone decides. Ids 1901 and 1801
    // are normalized even where the form is AsReported.
    const int id = App::mPhone ? App::mPhone->mModemID : 0;
    using DeviceFamily::CopsForm;
    const CopsForm form = G::Family().copsForm;
    // Positions count from 1 and "+cops:" has 6 characters, so p + 6 is the first character after
    // the colon.
    if (form == CopsForm::AsReported && id != 1901 && id != 1801) return rb::Mid(reply, p + 6);
    const QString from = rb::Mid(reply, p);
    if (form == CopsForm::Y123 && rb::InStr(G::Modem_Name, QStringLiteral("Roamcrest EDGE")) == 0)
        return normalizeY123Reply(from);
    return normalizeKessinAndMerlinReply(from);
}

void klCopsReplyHandler::tidyPopup() const {
    rb::PopupMenu* popup = NetworkPopup::popup();
    if (!popup) return;
    // Network rows carry the tag in brackets; the bare word may occur in other rows' texts.
    if (rb::InStr(popup->List(0), QStringLiteral("[") + G::texte(389) + QStringLiteral("]")) > 0)
        insertNetworkToActiveNetworkPopupOnce(popup->ListCount(), G::texte(375));
    // The scan row is looked for at last and last - 1, which needs at least two rows.
    if (popup->ListCount() < 2) return;
    popup->SetListIndex(0);
    const QString scanRow = G::texte(374);
    const int last = popup->ListCount() - 1;
    // The scan row may be last but one, because the row with text 375 may just have been appended
    // behind it.
    if (rb::SameText(popup->List(last), scanRow))
        popup->RemoveRow(last);
    else if (rb::SameText(popup->List(last - 1), scanRow))
        popup->RemoveRow(last - 1);
    insertNetworkToActiveNetworkPopupOnce(popup->ListCount(), G::texte(390));
    insertNetworkToActiveNetworkPopupOnce(0, G::texte(399));
}

QString klCopsReplyHandler::getPrettyOps(const QString& opsid) const { return OperatorDisplay::prettyOps(opsid); }

// Flattens the lines: "+cops: (2,"A","A","26201")", a blank line and "OK", each ended by CR LF,
// become "(2,"A","A","26201"),,OK,".
QString klCopsReplyHandler::normalizeKessinAndMerlinReply(const QString& text) const {
    if (text.isEmpty()) return text;
    const QString lines = rb::ReplaceAll(text, QStringLiteral("+cops: "), QString());
    // Each line end becomes a comma, except inside an entry that goes on on the next line:
    // a comma there would split the entry's fields and lose its network.
    QString out;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : lines) {
        // Brackets inside a quoted operator name do not count, and a stray closing bracket cannot
        // take the depth below zero, so later line ends still become commas.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')') && depth > 0)
            --depth;
        // Line feeds are dropped everywhere, so a CR LF pair gives one comma and not two.
        if (G::LF.contains(c)) continue;
        if (G::CR.contains(c)) {
            if (depth == 0) out += QLatin1Char(',');
            continue;
        }
        out += c;
    }
    return out;
}

void klCopsReplyHandler::insertNetworkToActiveNetworkPopupOnce(int index, const QString& row) const {
    NetworkPopup::insertOnce(index, row);
}

QString klCopsReplyHandler::normalizeY123Reply(const QString& text) const {
    if (text.isEmpty()) return text;
    QString out = normalizeKessinAndMerlinReply(text);
    // The steps below fit only the answer to a scan command; for another sent command the joined
    // text is returned as it is.
    if (rb::InStr(rb::Uppercase(G::SendeString), QStringLiteral("+COPS=?")) == 0) return out;
    const QString lists = QStringLiteral(",,(0,1,2,3,4),(0,1,2)");
    // The mode and format lists are taken out wherever they stand and put back once before the
    // final OK. For example "(2,"A","A","26201"),,(0,1,2,3,4),(0,1,2),,OK," first shrinks to
    // "(2,"A","A","26201"),,OK," and then ends in the lists, LF, CR and "OK". Without ",,OK," in
    // the text they stay out.
    out = rb::ReplaceAll(out, lists, QString());
    out = rb::ReplaceAll(out, QStringLiteral("),,("), QStringLiteral("),("));
    return rb::ReplaceAll(out, QStringLiteral(",,OK,"), lists + G::LF + G::CR + QStringLiteral("OK"));
}
