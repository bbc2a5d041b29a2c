/*
 * Recognises the exact card from its identity answer and supplies its radio-technology command.
 * getDeviceDetail looks for the family's words first, then for the product letters, and returns at
 * the first match. Its HSDPA branch also stores a name and a device id, which identifiedModel
 * hands on, so the answer must be read before that call. Until then the pair is an empty name and
 * 0, and answers of other families leave it unchanged.
 */
#include "PhoneOstran3G.h"

#include "App.h"
#include "ModeCommands.h"

#include <QRegularExpression>

namespace {

bool has(const QString& answer, const char* words) {
    return answer.contains(QLatin1String(words), Qt::CaseInsensitive);
}

// The product letters stand directly behind the IMEI and a comma.
bool letters(const QString& answer, const char* pair) {
    // The pattern is built on each call because the letters vary; a blank between the comma and
    // the letters prevents a match.
    const QRegularExpression pattern(QStringLiteral("[0-9]{15},") + QLatin1String(pair),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(answer).hasMatch();
}

struct HsdpaModel {
    const char* letters;  // nullptr: any other letters
    const char* name;
    const char* deviceKey;
};

// The row with nullptr matches any letters and must stay last, since a row behind it would never
// be reached.
constexpr HsdpaModel kHsdpaModels[] = {
    {"ft", "OSTRAN Roamcrest MAX 7.2 READY", "DEVICE_OSTRAN_RC_MAX_7_2_READY"},
    {"fm", "OSTRAN RC HSDPA 7.2 Ready", "DEVICE_OSTRAN_RC_MAX_7_2_READY"},
    {"dr", "OSTRAN RC VESKA 225", "DEVICE_OSTRAN_VESKA_7_2"},
    {nullptr, "OSTRAN Roamcrest EXPRESS 7.2", "DEVICE_OSTRAN_ROAMCREST_EXPRESS_7_2"},
};

}  // namespace

PhoneOstran3G::PhoneOstran3G() {
    // A new instance starts without the IMEI already read, so it is copied here; there may be no
    // current model yet.
    if (App::mPhone) mStrImeiValue = App::mPhone->mStrImeiValue;
}

QString PhoneOstran3G::getBearerCommand(int32_t index) const {
    return commandForMode({{0, "_OSSYS=1;_OPSYS=0,0"},
                           {4, "_OSSYS=1;_OPSYS=0,0"},
                           {17, "_OSSYS=1;_OPSYS=3,2"},
                           {18, "_OSSYS=1;_OPSYS=1,2"},
                           {19, "_OSSYS=1;_OPSYS=0,2"}},
                          index);
}

PhoneOstran3G::IdentifiedModel PhoneOstran3G::identifiedModel() const {
    return {mOstranGeraeteNamen, mDeviceID_gsmCore};
}

QString PhoneOstran3G::getDeviceDetail(const QString& answer) {
    if (has(answer, "Roamcrest Braiden") && letters(answer, "rq")) return QStringLiteral(" QUAD");

    if (has(answer, "Roamcrest HSUPA Modem")) {
        if (letters(answer, "ge")) return QStringLiteral("OSTRAN Roamcrest MAX HSUPA");
        if (letters(answer, "re")) return QStringLiteral("OSTRAN VESKA 401");
        return QStringLiteral("OSTRAN Roamcrest Express HSUPA");
    }

    if (has(answer, "RCM378")) {
        if (letters(answer, "pe")) return QStringLiteral("OSTRAN Vantrel Veska 7.2 (pe)");
        if (letters(answer, "se")) {
            // Cleared for the "se" variant alone, and not set again here for a later answer.
            mCIMI = false;
            return QStringLiteral("OSTRAN Vantrel Veska 7.2 (se)");
        }
        return QStringLiteral("OSTRAN Vantrel Veska 7.2");
    }

    if (has(answer, "Roamcrest HSDPA Modem")) {
        for (const HsdpaModel& model : kHsdpaModels) {
            // A row without letters skips the test and is taken, so this branch always returns a
            // model.
            if (model.letters && !letters(answer, model.letters)) continue;
            mOstranGeraeteNamen = QString::fromLatin1(model.name);
            // The id comes from the device table by key; "ft" and "fm" share a key, so they differ
            // in name but not in id.
            mDeviceID_gsmCore = sklDev->Value(QString::fromLatin1(model.deviceKey));
            return mOstranGeraeteNamen;
        }
    }

    if (has(answer, "Roamcrest 3G+")) {
        // Returns at once, so the tests further down are not tried for these letters.
        if (letters(answer, "nz")) return {};
        if (letters(answer, "ga")) return QStringLiteral("%RC MAX");
        if (letters(answer, "gm")) return QStringLiteral("%RC MAX World");
        if (letters(answer, "nb")) return QStringLiteral("%Braiden+");
    }
    if (has(answer, "RCMxxx") && letters(answer, "pe")) return QStringLiteral("OSTRAN Vantrel Veska HSUPA");
    if (has(answer, "RCM380") && (letters(answer, "pe") || letters(answer, "an")))
        return QStringLiteral("OSTRAN Vantrel Veska III");
    return {};
}
