// GSMNetworks::get_ops and get_opsPart2: the operator answer turned into the operator id,
// its operator in the database and the settings record published to the dial-up values.
#include "NetworkServiceCheck.h"

#include "App.h"
#include "Communication.h"
#include "CustomSettingsOperator.h"
#include "DBCommunicator.h"
#include "Fenster6.h"
#include "GSMNetworks.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "NetworkSelection.h"
#include "Text.h"
#include "Tokenizer.h"
#include "differFunktions.h"
#include "klConnectionInfo.h"
#include "klRoamingPhone.h"

#include <optional>

namespace GSMNetworks {

namespace G = GlobalsAndUtils;

namespace {

// The field separator of operator answers and of the stored choice.
const QString kComma = QStringLiteral(",");

bool has(const QString& text, const QString& part) { return rb::InStr(text, part) > 0; }

NetworkSelection* controller() { return Fenster6::networkSelection ? Fenster6::networkSelection() : nullptr; }

void askForManualSelection() { Fenster6::setTicked("CheckBoxOPS_Manually", true); }

void prompt() { letUserChooseSettingsManually(chooseSettingsMessage()); }

void showSettingsText(const QString& text) {
    if (Fenster6* main = Fenster6::Reach()) {
        main->setConnectionSettingsData_Visible(true);
        main->setConnectionSettingsData_Text(text, 0, true);
    }
}

void hideBusyAndRedraw() {
    Fenster6::setNetworkCheckBusy(false);
    Fenster6::redraw();
}

// The stored manual choice: "1", opsid, operator id, network type, record id, record type.
struct StoredChoice {
    QString opsid;
    qint32 operatorId = 0;
    QString networkType;
    qint32 configId = 0;
    QString configType;
};

// The tokens are consumed strictly in order, so the reads below must keep the order of the stored
// fields. For "1,26207,88,real,412,gprs" the leading "1" is dropped, the opsid is "26207", the
// operator id 88 and the record id 412.
StoredChoice storedChoice() {
    Tokenizer fields(G::OPS_ID_Info, kComma);
    fields.getNextToken();
    StoredChoice c;
    c.opsid = fields.getNextToken();
    c.operatorId = rb::ValInt(fields.getNextToken());
    c.networkType = fields.getNextToken();
    c.configId = rb::ValInt(fields.getNextToken());
    c.configType = fields.getNextToken();
    return c;
}

// The fix of the Novatel family: a quoted operator name stands for its numeric answer.
// True when the evaluation restarted and this one ends.
bool novatelNameFix() {
    // A reference, so a rewritten reply is what get_opsPart2 reads next through operatorLine.
    QString& reply = Communication::EmpfString;
    const int c = rb::InStr(reply, kComma + G::QM);
    if (!G::Family().quotedNameMeansNumeric || c == 0) return false;
    // c is the position of the comma, c + 1 the quote and c + 2 the first character of the name. A
    // digit there means that the answer is numeric already and needs no replacement.
    const int first = rb::Asc(rb::Mid(reply, c + 2, 1));
    if (first >= '0' && first <= '9') return false;
    if (has(reply, QStringLiteral("o2 -"))) {
        reply = QStringLiteral("+COPS: 0,2,") + G::QM + QStringLiteral("26207") + G::QM + QStringLiteral(",2") +
                G::AT_CR + QStringLiteral("OK");
    } else if (has(reply, QStringLiteral("orange"))) {
        reply = QStringLiteral("+COPS: 0,2,") + G::QM + QStringLiteral("23433") + G::QM + QStringLiteral(",2") +
                G::AT_CR + QStringLiteral("OK");
    } else if (!G::OPS_Manually) {
        // An unlisted name falls back to the stored manual choice. The flag must be set before the
        // restart: the nested evaluation comes through here again, and the set flag keeps it from
        // restarting a second time.
        G::OPS_Manually = true;
        get_ops();
        return true;
    }
    return false;
}

// The printable line before the reply's first "OK"; empty without one.
QString operatorLine(const QString& reply) {
    // The search runs backwards from the "OK": first over the control characters, then to the
    // start of the printable run. In "+COPS: 0", CR, LF, "OK" the "OK" is at 11, e drops from 10
    // to 8 and s ends at 1.
    const int k = rb::InStr(reply, QStringLiteral("OK"));
    int e = k - 1;
    while (e >= 1 && reply.at(e - 1).unicode() <= 31) --e;
    // Reached with e = -1 when there is no "OK", and with e = 0 when nothing printable comes
    // before it.
    if (e < 1) return {};
    int s = e;
    while (s > 1 && reply.at(s - 2).unicode() > 31) --s;
    return rb::Mid(reply, s, e - s + 1);
}

// The quoted text after the first double quote; none without a quote.
std::optional<QString> quotedName(const QString& answer) {
    const int q = rb::InStr(answer, G::QM);
    // No quote at all is kept apart from an empty quoted name, because nameAnswer treats just the
    // first as a missing name.
    if (q == 0) return std::nullopt;
    return rb::NthField(rb::Mid(answer, q + 1), G::QM, 1);
}

// Formats 0 and 1: the quoted name. False when a long name answer has no name (the
// prompt has run and the evaluation ends).
bool nameAnswer(const QString& answer) {
    const std::optional<QString> name = quotedName(answer);
    if (!name) {
        showSettingsText(G::texte(44));
        hideBusyAndRedraw();
        // Format 1 without a name goes on to the operator lookup; format 0 stops after the prompt.
        if (G::OPS_Typ != 0) return true;
        prompt();
        return false;
    }
    G::OPS_Name = *name;
    // A provisional country taken from the name's first two characters. get_opsPart2 replaces it
    // when the operator it finds has a country.
    G::CTRY = rb::Left(G::OPS_Name, 2);
    Fenster6::setNetworkCheckBusy(false);
    showSettingsText(G::OPS_Name);
    Fenster6::redraw();
    ++G::Status;
    return true;
}

// Takes the quoted text if there is any, otherwise what follows the last comma without its final
// carriage return, so both +COPS: 0,2,"26207" and +COPS: 0,2,26207 give "26207".
void numericAnswerToId(const QString& answer) {
    QString id;
    if (has(answer, G::QM)) {
        id = rb::NthField(answer, G::QM, 2);
    } else {
        const int comma = static_cast<int>(answer.lastIndexOf(kComma));
        id = comma < 0 ? answer : answer.mid(comma + 1);
        if (id.endsWith(G::CR)) id.chop(G::CR.size());
    }
    // The Philips devices swap the MNC's two digits and may add a sixth.
    if (G::Family().swapsMncDigits) id = rb::Left(id, 3) + rb::Mid(id, 5, 1) + rb::Mid(id, 4, 1);
    // For a family that swaps the digits, "26270" arrives here as "26207", and a sixth digit has
    // been cut off.
    SetOps_ID(id);
    // Read back through GetOPS_ID so that the stored id has the form SetOps_ID gave it, not the
    // modem's.
    if (G::FirstRun == 1) G::OPS_ID_Store = GetOPS_ID();
}

bool automatic() { return !G::OPS_Manually && !GlobalDBProperties::customSettingsActive; }

// Sources in order of precedence: the database by MCC and MNC in automatic mode, then the operator
// picked in the selection, then a placeholder for custom settings, then the stored choice looked
// up by id and network type. The result is null when the source that applies is not there.
OperatorPtr lookUpOperator(const CountryPtr& country, qint32 mcc, qint32 mnc, const StoredChoice& choice) {
    if (automatic())
        return GlobalDBProperties::dbComm ? GlobalDBProperties::dbComm->getRealOperator(country, mcc, mnc) : nullptr;
    NetworkSelection* selection = controller();
    if (OperatorPtr chosen = selection ? selection->getChoosedOperator() : nullptr) return chosen;
    if (!G::OPS_Manually) return std::make_shared<CustomSettingsOperator>();
    return selection ? selection->getOperatorFromList(choice.operatorId, choice.networkType) : nullptr;
}

// Follows the same precedence as lookUpOperator. Automatic mode dereferences choosedOperator, so
// the caller must have set it to a non-null operator first. The index tells the caller which
// record to publish, and the caller has to check its range.
ConfigList lookUpRecords(const StoredChoice& choice, qint32& index) {
    if (automatic()) {
        ConfigList records;
        if (GlobalDBProperties::dbComm)
            records = GlobalDBProperties::dbComm->getConfigs(*GlobalDBProperties::choosedOperator,
                                                             QStringLiteral("gprs"), QStringLiteral("real"));
        index = differFunktions::getIndexOfSettingWithLowestPrio(records);
        return records;
    }
    NetworkSelection* selection = controller();
    ConfigList records = selection ? selection->getChoosedConfigs() : ConfigList{};
    if (records.isEmpty()) {
        if (!G::OPS_Manually) {
            if (GlobalDBProperties::customSettingsConfig) records.append(GlobalDBProperties::customSettingsConfig);
        } else if (selection) {
            records = selection->getConfigFromList(choice.configId, choice.configType);
        }
    }
    // Chosen, custom and stored records are not ranked by priority: the first one counts, and -1
    // reports an empty list.
    index = records.isEmpty() ? -1 : 0;
    return records;
}

}  // namespace

// Shaped like a modem reply so that get_opsPart2 can parse it unchanged: the second field is
// format 2 and the id is quoted.
QString numericOperatorAnswer(const QString& opsid) {
    return QStringLiteral("+COPS: 3,2,") + G::QM + opsid + G::QM + G::AT_CR + QStringLiteral("OK");
}

// Decides which text counts as the operator answer. An empty answer passed on makes get_opsPart2
// extract one from the reply itself, or from the roaming check when roaming is on.
void get_ops() {
    QString& reply = Communication::EmpfString;
    QString answer;
    if (G::Family().okBeforeCombinedAnswer && rb::Left(reply, 2) == QStringLiteral("A") + G::CR) {
        // The family's combined answer comes with the "OK" of its first part first.
        if (const int p = rb::InStr(reply, QStringLiteral("OK")); p > 0) {
            // The untouched reply becomes the answer, while the reply is reordered so that its
            // "OK" comes last. "A", CR, "X", CR, LF, "OK", CR, LF, "Y" has its "OK" at 6 and turns
            // into "A", "Y", "X", CR, LF, "OK".
            answer = reply;
            reply = rb::Left(reply, 1) + rb::Mid(reply, p + 4) + rb::Mid(reply, 3, p - 1);
        }
    }
    if (!G::OPS_Manually) {
        // A device that cannot be asked for its operator is on the network its SIM names.
        if (!G::COPS && !GlobalDBProperties::customSettingsActive) {
            evaluateNetworkOfSim(answeredNetwork(reply));
            return;
        }
    } else {
        // This block just records the SIM and its network for the roaming display and the closing
        // actions; it does not change the answer. If the reply cannot be decomposed, the previous
        // record stays.
        if (App::mPhone && App::mPhone->mRoaming && App::mPhone->mCOPS) {
            const klRoamingPhone phone;
            QString status, operatorId, registration, imsi;
            if (phone.decomposeCopsCregCimiCall(reply, status, operatorId, registration, imsi)) {
                auto record = std::make_shared<klConnectionInfo>();
                record->SimCardIMI = imsi;
                record->Cops = operatorId;
                record->retrieveOpsIDFromCops();
                App::ConnectionInfo = record;
            }
        }
        // The device cannot be asked for its operator, so the stored choice is put into the form
        // of an answer. With no stored id the manual selection is ticked, and the evaluation still
        // goes on.
        if (!G::COPS) {
            Tokenizer fields(G::OPS_ID_Info, kComma);
            fields.getNextToken();
            const QString opsid = fields.getNextToken();
            answer = numericOperatorAnswer(opsid);
            if (opsid.isEmpty()) askForManualSelection();
        }
    }
    get_opsPart2(answer, reply, false);
}

// Works in stages that hand over through globals: settle the answer, read its format into OPS_Typ,
// derive the operator id, look up the operator, then publish one of its records. Several stages
// end the evaluation early, after starting a question, a prompt or the manual selection instead.
void get_opsPart2(const QString& givenAnswer, const QString& reply, bool manual) {
    QString answer = givenAnswer;
    StoredChoice choice;
    if (manual || G::OPS_Manually) {
        choice = storedChoice();
        // Must come before the branches below, since the manual roaming branch builds its answer
        // from this id.
        SetOps_ID(choice.opsid);
    }
    if (!G::Roaming) {
        if (novatelNameFix()) return;
        // The carriage return added here is removed again by numericAnswerToId when the id is
        // unquoted.
        if (answer.isEmpty()) answer = operatorLine(Communication::EmpfString) + G::CR;
    } else if (!manual && !G::OPS_Manually) {
        bool resetPending = false;
        answer = check_RC_Roaming(reply, resetPending);
        // check_RC_Roaming sets this flag anew on each call, so it has to be read after it.
        if (!networkFound) {
            prompt();
            return;
        }
    } else {
        answer = numericOperatorAnswer(GetOPS_ID());
    }

    G::OPS_Name.clear();
    // In automatic mode the old id is dropped first, so an answer that yields no id cannot leave
    // the previous network in place. A manual choice was set above and must survive.
    if (!G::OPS_Manually) SetOps_ID(QStringLiteral("LEER"));
    const int p = rb::InStr(answer, QStringLiteral("+COPS:"));
    if (p == 0) return;
    if (!has(answer, kComma)) {
        showSettingsText(G::texte(44));
        hideBusyAndRedraw();
    } else {
        // Skips the seven characters of "+COPS: ", so +COPS: 0,2,"26207" leaves 0,2,"26207" and
        // its second field is format 2.
        const QString fields = rb::Mid(answer, p + 7);
        G::OPS_Typ = rb::ValInt(rb::NthField(fields, kComma, 2));
    }

    switch (G::OPS_Typ) {
    case 0:
    case 1:
        // The database knows operators by number, not by name: the number comes from the
        // network, asked once, or from the SIM.
        if (automatic() && !G::Roaming && !quotedName(answer).value_or(QString()).isEmpty()) {
            const QString registered = answeredNetwork(answer);
            // Once the question is sent this evaluation is over: the reply or its time-out
            // re-enters Check_Netzdienst, which finishes through evaluateNetworkOfSim. If the
            // question cannot be asked, the SIM's network is evaluated at once.
            if (registered.isEmpty() && G::COPS && askRegisteredNetwork()) return;
            evaluateNetworkOfSim(registered);
            return;
        }
        if (!nameAnswer(answer)) return;
        break;
    case 2: numericAnswerToId(answer); break;
    default: break;
    }

    const qint32 mcc = differFunktions::getMccFromOPSID(GetOPS_ID());
    const qint32 mnc = differFunktions::getMncFromOPSID(GetOPS_ID());
    const CountryList countries =
        GlobalDBProperties::dbComm ? GlobalDBProperties::dbComm->getCountriesFromArray(mcc) : CountryList{};
    const CountryPtr country = countries.isEmpty() ? nullptr : countries.first();
    // Stored globally before the records are looked up, because lookUpRecords reads it from there.
    GlobalDBProperties::choosedOperator = lookUpOperator(country, mcc, mnc, choice);
    const OperatorPtr op = GlobalDBProperties::choosedOperator;

    // A numeric answer counts as identified even if the database has no such operator; that case
    // ends in the prompt below.
    const bool identified = G::OPS_Typ == 2 || op;
    G::Modem_found = identified ? 1 : 0;
    if (!identified) {
        // The counter advances just when the country is known. The evaluation that brings it to 1
        // stops with the manual selection ticked; later ones continue and clear the APN.
        if (!countries.isEmpty() && ++G::mFirstRecursion == 1) {
            askForManualSelection();
            return;
        }
        if (countries.isEmpty()) SetOps_ID(QStringLiteral("unknown"));
        G::Net_Type = 1;
        G::GDCONT_APN.clear();
    } else if (op) {
        if (op->country()) G::CTRY = op->country()->countryNameShort();
        G::OPS_Name = op->getNameWitnCountryShort();
        qint32 index = -1;
        const ConfigList records = lookUpRecords(choice, index);
        // Covers both the -1 of an empty list and an index outside the records; without it, at()
        // would be called out of range.
        if (index < 0 || index >= records.size()) {
            askForManualSelection();
            return;
        }
        differFunktions::updateConfigsData(op, records.at(index).get());
    } else {
        prompt();
    }

    // Check_Netzdienst runs its closing actions while this counter is between 6 and 9; a name
    // answer has already raised it once in nameAnswer.
    if (G::Status < 100) ++G::Status;
    Fenster6::setNetworkCheckBusy(false);
    QString text = G::OPS_Name;
    if (G::OPS_Manually || GlobalDBProperties::customSettingsActive)
        text = G::KL + G::texte(177) + G::KR + G::SP + text;
    text = rb::ReplaceAll(text, QStringLiteral("!! [MARK_CUSTOM_SETTING]"), G::texte(358));
    if (Fenster6* main = Fenster6::Reach()) main->setConnectionSettingsData_Text(text, 0, true);
    Fenster6::redraw();
}

}  // namespace GSMNetworks
