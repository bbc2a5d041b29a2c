/*
 * Writes the captions of the main window's bearer radio buttons from the network types in GSM_Typ
 * and the figures of App::mPhone, then selects the button of the stored setting. Config_Fenster
 * drives this: it takes button 17's caption from build_protocol_string, adjusts buttons 18 and 19,
 * and ends with Config_Uebertragungsart. All input is global state that has to be set before the
 * call. Without a phone its figures count as 0, and a button that isn't found is skipped.
 */
#include "BearerCaptions.h"

#include "App.h"
#include "GlobalsAndUtils.h"
#include "RadioButton.h"
#include "Text.h"
#include "WindowControls.h"
#include "klPhone.h"

namespace GlobalsAndUtils {

namespace {

const QString kMainWindow = QStringLiteral("Fenster6");

// InStr counts positions from 1 and gives 0 when nothing is found.
bool has(const QString& bearer) { return rb::InStr(GSM_Typ, bearer) > 0; }

int32_t modemId() { return App::mPhone ? App::mPhone->mModemID : 0; }
int32_t edgeClass() { return App::mPhone ? App::mPhone->edge_class : 0; }
int32_t maxHsdpa() { return App::mPhone ? App::mPhone->mModemMaxHSDPASpeed : 0; }

rb::RadioButton* speedButton(int index) {
    return WindowControls::control<rb::RadioButton>(kMainWindow, QStringLiteral("ButtonUebertragungsart1"), index);
}

}  // namespace

// The modem id goes before the EDGE class: 2903 gets 236.8 even with class 10.
QString GUI_SetEdgeSpeed_new() {
    const int32_t id = modemId();
    if (id == 1801 || id == 1802) return QStringLiteral("214.4 Kbps (4+1)");
    if (id == 2903) return QStringLiteral("236.8 Kbps");
    if (edgeClass() == 10) return QStringLiteral("236 Kbps");
    if (edgeClass() == 12) return QStringLiteral("384 Kbps");
    return QStringLiteral("160 Kbps");
}

// Looks at the modem id alone, not the EDGE class, and joins prefix and suffix without adding
// blanks.
QString GUI_SetEdgeSpeed(const QString& prefix, const QString& suffix) {
    const int32_t id = modemId();
    QString caption = QStringLiteral("EDGE max. 160 kbps");
    if (id == 1801 || id == 1802)
        caption = QStringLiteral("EDGE  max. 214.4 kbps (4+1)");
    else if (id == 2903 || id == 2906 || id == 2908)
        caption = QStringLiteral("EDGE max. 236.8 Kbps");
    return prefix + caption + suffix;
}

// Each bearer found goes to the front and replaces the speed, so the last match decides: EDGE and
// UMTS give "UMTS/EDGE/GPRS (max. 384 Kbps)". The timeslot text survives only for plain GPRS.
QString build_protocol_string(const QString& timeslot) {
    QStringList names = {QStringLiteral("GPRS")};
    QString speed = timeslot;
    if (has(QStringLiteral("EDGE"))) {
        names.prepend(QStringLiteral("EDGE"));
        speed = GUI_SetEdgeSpeed_new();
    }
    if (has(QStringLiteral("UMTS"))) {
        names.prepend(QStringLiteral("UMTS"));
        speed = QStringLiteral("384 Kbps");
    }
    if (has(QStringLiteral("HSDPA"))) {
        names.prepend(QStringLiteral("HSDPA"));
        const int32_t max = maxHsdpa();
        // Any other value, including the 0 of a missing phone, gives 1800.
        speed = max == 3600   ? QStringLiteral("3600 Kbps")
                : max == 7200 ? QStringLiteral("7200 Kbps")
                              : QStringLiteral("1800 Kbps");
    }
    QString caption = names.join(QLatin1Char('/'));
    if (!speed.isEmpty()) caption += QStringLiteral(" (max. ") + speed + QStringLiteral(")");
    return caption;
}

void Config_Fenster() {
    const QString timeslot = QString::fromLatin1(Family().captionTimeslot);
    const QString caption17 = build_protocol_string(timeslot);
    if (auto* button = speedButton(17)) button->SetCaption(caption17);
    if (has(QStringLiteral("UMTS")) && has(QStringLiteral("HSDPA")))
        if (auto* button = speedButton(18)) button->SetCaption(texte(801));
    if (has(QStringLiteral("EDGE")) && rb::InStr(caption17, QStringLiteral("EDGE")) > 0) {
        if (auto* button = speedButton(19); button && rb::InStr(button->Caption(), QStringLiteral("EDGE")) == 0) {
            const QString caption = button->Caption();
            // For "UMTS/GPRS" the position is 6: the first 5 characters, "EDGE/" and the rest make
            // "UMTS/EDGE/GPRS". The check for EDGE above keeps a repeated call from inserting it
            // twice.
            const int at = rb::InStr(caption, QStringLiteral("GPRS"));
            if (at > 0) button->SetCaption(rb::Left(caption, at - 1) + QStringLiteral("EDGE/") + rb::Mid(caption, at));
        }
    }
    Config_Uebertragungsart();
    if (rb::Window* main = WindowControls::get(kMainWindow)) main->Refresh();
}

void Config_Uebertragungsart() {
    const int32_t m = EinstellungHSCSDUebertragungsart;
    // These settings are also the indexes of their buttons; any other value selects expert mode.
    if (m == 0 || m == 5 || m == 6 || m == 17 || m == 18 || m == 19) {
        if (auto* button = speedButton(m)) {
            button->SetValue(true);
            button->SetEnabled(true);
        }
        return;
    }
    if (auto* expert = WindowControls::control<rb::RadioButton>(kMainWindow, QStringLiteral("ButtonExpertenModus")))
        expert->SetValue(true);
}

}  // namespace GlobalsAndUtils
