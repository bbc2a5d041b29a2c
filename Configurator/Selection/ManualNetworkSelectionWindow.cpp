/*
 * Lets the user narrow down from country to network operator to settings record, in three lists
 * where a selection in one refills the next. Rows carry their objects as tags, and the handlers
 * copy the selected ones into choosedCountry, choosedOperator and choosedConfig, which OK checks
 * before closing. init() has to run before the window is shown: it loads texts and countries and
 * preselects the given operator or the SIM's country. Meanwhile initialized is false, so that its
 * own selections don't wipe the choices through the change handlers.
 */
#include "ManualNetworkSelectionWindow.h"

#include "App.h"
#include "DBCommunicator.h"
#include "EditField.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "GroupedREALNOs.h"
#include "ListBox.h"
#include "MVNO.h"
#include "MsgBox.h"
#include "PushButton.h"
#include "REALNO.h"
#include "StaticText.h"
#include "Text.h"
#include "differFunktions.h"
#include "klPhone.h"

#include <algorithm>

namespace G = GlobalsAndUtils;

namespace {
const char* const kTypes[] = {"gprs", "umts", "edge", "wap", "mms"};

// The operator list's entry of a row, as the kind asked for; null for another kind.
template <class T>
std::shared_ptr<const T> tagOf(const rb::ListBox& list, int row) {
    // Row -1, the index of an empty selection, ends here as null instead of reaching RowTag.
    if (row < 0 || row >= list.ListCount()) return nullptr;
    // Callers try one class after the other and tell a single operator from a group by which cast
    // succeeds.
    return std::dynamic_pointer_cast<const T>(list.RowTag(row).value<GroupedOrOperatorPtr>());
}

ConfigPtr configOf(const rb::ListBox& list, int row) {
    if (row < 0 || row >= list.ListCount()) return nullptr;
    return list.RowTag(row).value<ConfigPtr>();
}

void addTagged(rb::ListBox& list, const QString& text, const QVariant& tag) {
    list.AddRow(text);
    list.SetRowTag(list.ListCount() - 1, tag);
}
}  // namespace

// The three columns fill the width of 680: 14 + 228 + 10 = 252, 252 + 208 + 10 = 470, and 470 +
// 196 + 14 = 680.
ManualNetworkSelectionWindow::ManualNetworkSelectionWindow()
    : rb::Window(QStringLiteral("ManualNetworkSelectionWindow")) {
    SetTitle(QStringLiteral("Manual Network Settings Selection"));
    SetSize(680, 355);
    SetVisible(false);
    const auto label = [this](const char* name, int left, int width, const char* text) {
        return new rb::StaticText(*this, {QString::fromLatin1(name), {left, 12, width, 20}}, QString::fromLatin1(text));
    };
    StaticTextCountry = label("StaticTextCountry", 14, 228, "Country:");
    StaticTextNetworkOperator = label("StaticTextNetworkOperator", 252, 208, "Network Operator:");
    StaticTextSetting = label("StaticTextSetting", 470, 196, "Connection Type / Setting:");
    countryListBox = new rb::ListBox(*this, {QStringLiteral("countryListBox"), {14, 36, 228, 257}}, 2);
    countryListBox->SetHasHeading(true);
    countryListBox->SetColumnWidths({178, 50});
    countryListBox->SetSortedColumn(0);
    countryListBox->Change = [this] { countryListBox_Change(); };
    countryListBox->MouseMove = [this](int x, int y) { countryListBox_MouseMove(x, y); };
    networkOperatorsListBox = new rb::ListBox(*this, {QStringLiteral("networkOperatorsListBox"), {252, 36, 208, 257}});
    networkOperatorsListBox->SetHasHeading(false);
    networkOperatorsListBox->Change = [this] { networkOperatorsListBox_Change(); };
    networkOperatorsListBox->MouseMove = [this](int x, int y) { networkOperatorsListBox_MouseMove(x, y); };
    configsListBox = new rb::ListBox(*this, {QStringLiteral("configsListBox"), {470, 36, 196, 257}});
    configsListBox->SetHasHeading(false);
    configsListBox->Change = [this] { configsListBox_Change(); };
    StaticTextFilter =
        new rb::StaticText(*this, {QStringLiteral("StaticTextFilter"), {14, 310, 50, 20}}, QStringLiteral("Filter:"));
    countryFilterEditField = new rb::EditField(*this, {QStringLiteral("countryFilterEditField"), {66, 308, 176, 22}});
    countryFilterEditField->TextChange = [this] { countryFilterEditField_TextChange(); };
    const auto button = [this](const char* name, int left, int width, const char* caption) {
        return new rb::PushButton(*this, {QString::fromLatin1(name), {left, 310, width, 20}},
                                  QString::fromLatin1(caption));
    };
    // The custom-settings caption is the longest in most languages.
    UseCustomSettingsPushButton = button("UseCustomSettingsPushButton", 252, 158, "Custom settings");
    UseCustomSettingsPushButton->Action = [this] { UseCustomSettingsPushButton_Action(); };
    CancelPushButton = button("CancelPushButton", 418, 120, "Cancel");
    CancelPushButton->SetCancel(true);
    CancelPushButton->Action = [this] { CancelPushButton_Action(); };
    OKPushButton = button("OKPushButton", 546, 120, "OK");
    OKPushButton->SetDefault(true);
    OKPushButton->Action = [this] { OKPushButton_Action(); };
}

void ManualNetworkSelectionWindow::init(const OperatorPtr& op, const ConfigPtr& config) {
    initialized = false;
    StaticTextCountry->SetText(G::texte(1000));
    StaticTextFilter->SetText(G::texte(1001));
    StaticTextNetworkOperator->SetText(G::texte(1002));
    StaticTextSetting->SetText(G::texte(1003));
    CancelPushButton->SetCaption(G::texte(311));
    chooseCountryMsg = G::texte(1004);
    chooseOperatorMsg = G::texte(1005);
    chooseConfigMsg = G::texte(1006);
    countryNameColumnName = G::texte(1007);
    UseCustomSettingsPushButton->SetCaption(G::texte(358));
    // The tooltips find the pointer's row by this height.
    for (rb::ListBox* list : {countryListBox, networkOperatorsListBox, configsListBox}) list->SetDefaultRowHeight(17);
    countryListBox->SetHeading(0, countryNameColumnName);
    countryListBox->SetHeading(1, QStringLiteral(" "));
    fillCountryListBox(QString());
    if (op) {
        // Set before the lists are searched: if the operator or record turns out to have no row,
        // the given one stays the choice and OK accepts it.
        choosedCountry = op->country();
        choosedOperator = op;
        choosedConfig = config;
        chooseCountryInListBox(choosedCountry);
        chooseNetworkOperatorInListBox(choosedOperator);
        chooseConfigInListBox(choosedConfig);
    } else if (const CountryPtr country = simCountry()) {
        choosedCountry = country;
        chooseCountryInListBox(country);
    }
    initialized = true;
}

// The home country by the IMSI's MCC; null when the IMSI has five characters or fewer, there is no
// database connection or no country matches. If several countries come back, the first is
// preselected without a question.
CountryPtr ManualNetworkSelectionWindow::simCountry() {
    const QString imsi = App::mPhone ? App::mPhone->mStrCimiValue : QString();
    if (imsi.size() <= 5 || !GlobalDBProperties::dbComm) return nullptr;
    const CountryList countries =
        GlobalDBProperties::dbComm->getCountriesFromArray(differFunktions::getMccFromOPSID(imsi));
    return countries.isEmpty() ? nullptr : countries.first();
}

// An empty filter keeps every country; otherwise a part of either name is enough, in upper or
// lower case: "de" keeps a country with the long name Sweden as well as one with the short name
// DE.
void ManualNetworkSelectionWindow::fillCountryListBox(const QString& filter) {
    countryListBox->DeleteAllRows();
    CountryList listed;
    for (const CountryPtr& country : GlobalDBProperties::allCountries)
        if (filter.isEmpty() || country->countryNameLong().contains(filter, Qt::CaseInsensitive) ||
            country->countryNameShort().contains(filter, Qt::CaseInsensitive))
            listed << country;
    for (const CountryPtr& country : listed) {
        addTagged(*countryListBox, country->countryNameLong(), QVariant::fromValue(country));
        countryListBox->SetCell(countryListBox->ListCount() - 1, 1, country->countryNameShort());
    }
    countryListBox->Sort();
}

// Countries are matched by ISO number, not by pointer, and the listed object replaces the given
// one. A country without a row leaves choosedCountry as it was, and the operators are refilled
// from that.
void ManualNetworkSelectionWindow::chooseCountryInListBox(const CountryPtr& country) {
    if (!country) return;
    for (int row = 0; row < countryListBox->ListCount(); ++row) {
        const CountryPtr listed = countryListBox->RowTag(row).value<CountryPtr>();
        if (listed && listed->isoNumber() == country->isoNumber()) {
            countryListBox->SetListIndex(row);
            choosedCountry = listed;
            break;
        }
    }
    networkOperatorsListBox->SetListIndex(-1);
    configsListBox->SetListIndex(-1);
    updateNetworkOperatorsList(choosedCountry);
}

// Merges real operators with the same name and a shared, non-empty group ID into one entry, placed
// where the first of them stood; the passed list shrinks as members are taken out. Given A/g1,
// B/g1, A/g1 and an A without a group ID, the first pass joins the third item to the first, and
// the result is group A, B, A.
QList<GroupedOrOperatorPtr> ManualNetworkSelectionWindow::combineGroupedNetworksWithSameNames(
    RealOperatorList& operators) {
    QList<GroupedOrOperatorPtr> result;
    for (qsizetype i = 0; i < operators.size(); ++i) {
        RealOperatorList group{operators.at(i)};
        for (qsizetype k = i + 1; k < operators.size();) {
            // Fetched anew on each pass, since removeAt() below may invalidate references into the
            // list.
            const RealOperatorPtr& first = operators.at(i);
            if (operators.at(k)->name() == first->name() && !first->groupID().isEmpty() &&
                rb::SameText(operators.at(k)->groupID(), first->groupID())) {
                group << operators.at(k);
                // k stays put, because the next operator has moved into this position.
                operators.removeAt(k);
            } else {
                ++k;
            }
        }
        // A lone operator goes in as itself, so its row's tag casts to NetworkOperator and not to
        // a group.
        if (group.size() == 1)
            result << operators.at(i);
        else
            result << std::make_shared<const GroupedREALNOs>(group);
    }
    return result;
}

// choosedCountry, and choosedOperator if there is one to keep, must be set before the call,
// because resellers() ranks by both. The lists are cleared first, so without a country or database
// they stay empty.
void ManualNetworkSelectionWindow::updateNetworkOperatorsList(const CountryPtr& country) {
    networkOperatorsListBox->DeleteAllRows();
    configsListBox->DeleteAllRows();
    const auto& db = GlobalDBProperties::dbComm;
    if (!db || !country) return;
    RealOperatorList operators = db->getRealOperators(country);
    for (const GroupedOrOperatorPtr& entry : combineGroupedNetworksWithSameNames(operators)) {
        // An entry without records gets no row, yet its virtual operators may still get theirs.
        if (entry->getNumberOfConfigs() > 0)
            addTagged(*networkOperatorsListBox, entry->name(), QVariant::fromValue(entry));
        for (const VirtualOperatorPtr& mvno : resellers(db->getMvnoOperators(entry)))
            addTagged(*networkOperatorsListBox, QStringLiteral("+ ") + mvno->name(),
                      QVariant::fromValue(GroupedOrOperatorPtr(mvno)));
    }
}

// Keeps one virtual operator per name, at the place of the first with that name. The one already
// chosen ranks 2, so that its row can be found again, one on the SIM's network 1, others 0. A
// later one needs a higher rank to replace the kept one: of ranks 0, 1, 1 the second stays.
VirtualOperatorList ManualNetworkSelectionWindow::resellers(const VirtualOperatorList& virtuals) const {
    const auto [mcc, mnc] = simNetwork();
    const auto rank = [&](const VirtualOperatorPtr& mvno) {
        if (choosedOperator && choosedOperator->id() == mvno->id() &&
            rb::SameText(choosedOperator->networkType(), mvno->networkType()))
            return 2;
        return mvno->mcc() == mcc && mvno->mnc() == mnc ? 1 : 0;
    };
    VirtualOperatorList result;
    for (const VirtualOperatorPtr& mvno : virtuals) {
        // Skipped before the name check, so an operator without records can't take the place of
        // one that has some.
        if (differFunktions::getNumberOfConfigs(*mvno) <= 0) continue;
        const auto same = std::find_if(result.begin(), result.end(),
                                       [&](const VirtualOperatorPtr& kept) { return kept->name() == mvno->name(); });
        if (same == result.end())
            result << mvno;
        else if (rank(mvno) > rank(*same))
            *same = mvno;
    }
    return result;
}

// The pair {0, 0} stands for no usable IMSI. The length of the MNC comes from the chosen country,
// so if that country lacks the SIM's MCC, the MNC stays 0. An IMSI starting with 26201 and an MNC
// length of 2 give {262, 1}.
std::pair<qint32, qint32> ManualNetworkSelectionWindow::simNetwork() const {
    const QString imsi = App::mPhone ? App::mPhone->mStrCimiValue : QString();
    if (imsi.size() <= 5) return {0, 0};
    const qint32 mcc = differFunktions::getMccFromOPSID(imsi);
    if (!choosedCountry || !choosedCountry->hasMCC(mcc)) return {mcc, 0};
    return {mcc, differFunktions::getMncFromOPSID(imsi, choosedCountry->mnc_length())};
}

// Picks the group member on the SIM's own network. The loop has no break, so the last match wins;
// without a match the first member stands in.
OperatorPtr ManualNetworkSelectionWindow::homeMember(const GroupedREALNOs& group) const {
    const auto [mcc, mnc] = simNetwork();
    OperatorPtr found;
    for (const RealOperatorPtr& member : group.getGroupedNetworks())
        if (member->mcc() == mcc && member->mnc() == mnc) found = member;
    return found ? found : group.getGroupedNetwork(0);
}

// ID and network type have to match together. An operator merged into a group has no row of its
// own: nothing is selected, but choosedOperator is kept and its records are listed. A null
// operator just clears the selection.
void ManualNetworkSelectionWindow::chooseNetworkOperatorInListBox(const OperatorPtr& op) {
    if (!op) {
        networkOperatorsListBox->SetListIndex(-1);
        return;
    }
    for (int row = 0; row < networkOperatorsListBox->ListCount(); ++row) {
        const auto listed = tagOf<NetworkOperator>(*networkOperatorsListBox, row);
        if (listed && listed->id() == op->id() && rb::SameText(listed->networkType(), op->networkType())) {
            networkOperatorsListBox->SetListIndex(row);
            choosedOperator = listed;
            break;
        }
    }
    configsListBox->SetListIndex(-1);
    updateConfigsListBox(choosedOperator);
}

void ManualNetworkSelectionWindow::updateConfigsListBox(const OperatorPtr& op) {
    configsListBox->DeleteAllRows();
    if (!op || !GlobalDBProperties::dbComm) return;
    ConfigList records;
    for (const char* type : kTypes)
        differFunktions::appendArrayToArray(
            records, GlobalDBProperties::dbComm->getConfigs(*op, QString::fromLatin1(type), op->networkType()));
    for (const ConfigPtr& record : records) addTagged(*configsListBox, record->name(), QVariant::fromValue(record));
}

// The ID is compared along with the type, since records are read per type. No match leaves
// choosedConfig unchanged.
void ManualNetworkSelectionWindow::chooseConfigInListBox(const ConfigPtr& config) {
    if (!config) return;
    for (int row = 0; row < configsListBox->ListCount(); ++row) {
        const ConfigPtr listed = configOf(*configsListBox, row);
        if (listed && listed->id() == config->id() && rb::SameText(listed->configType(), config->configType())) {
            configsListBox->SetListIndex(row);
            choosedConfig = listed;
            return;
        }
    }
}

void ManualNetworkSelectionWindow::countryFilterEditField_TextChange() {
    fillCountryListBox(countryFilterEditField->Text());
}

// With no row selected the country alone is dropped, and OK will then ask for one.
void ManualNetworkSelectionWindow::countryListBox_Change() {
    if (!initialized) return;
    choosedCountry.reset();
    const CountryPtr country = countryListBox->ListIndex() >= 0
                                   ? countryListBox->RowTag(countryListBox->ListIndex()).value<CountryPtr>()
                                   : nullptr;
    if (!country) return;
    choosedCountry = country;
    updateNetworkOperatorsList(choosedCountry);
    networkOperatorsListBox->SetListIndex(-1);
    configsListBox->SetListIndex(-1);
    // A change of country drops an operator and record that no list row held.
    choosedOperator.reset();
    choosedConfig.reset();
}

// During init() the choice is left alone and its records are listed again. Later, a group row
// stands for the member picked by homeMember(), because records are read for a single operator.
void ManualNetworkSelectionWindow::networkOperatorsListBox_Change() {
    if (initialized) {
        choosedOperator.reset();
        const int row = networkOperatorsListBox->ListIndex();
        if (const auto single = tagOf<NetworkOperator>(*networkOperatorsListBox, row)) {
            choosedOperator = single;
            configsListBox->SetListIndex(-1);
        } else if (const auto group = tagOf<GroupedREALNOs>(*networkOperatorsListBox, row)) {
            choosedOperator = homeMember(*group);
        }
    }
    updateConfigsListBox(choosedOperator);
}

void ManualNetworkSelectionWindow::countryListBox_MouseMove(int x, int y) {
    const CountryPtr country = countryListBox->RowTag(countryListBox->RowFromXY(x, y)).value<CountryPtr>();
    countryListBox->SetHelpTag(country ? country->countryNameLong() : QString());
}

void ManualNetworkSelectionWindow::networkOperatorsListBox_MouseMove(int x, int y) {
    const int row = networkOperatorsListBox->RowFromXY(x, y);
    QString text;
    if (const auto single = tagOf<NetworkOperator>(*networkOperatorsListBox, row))
        text = single->getStringRepresentation();
    else if (const auto group = tagOf<GroupedREALNOs>(*networkOperatorsListBox, row))
        text = group->getStringRepresentation();
    // If neither cast succeeds the text is empty, which replaces the tooltip of the row the
    // pointer left.
    networkOperatorsListBox->SetHelpTag(text);
}

void ManualNetworkSelectionWindow::configsListBox_Change() {
    if (!initialized) return;
    choosedConfig = configOf(*configsListBox, configsListBox->ListIndex());
}

// Closes only when all three choices are made; otherwise the first gap, from left to right, picks
// the message and the window stays open. configChoosed tells this ending from Cancel, after which
// the choices may still be set.
void ManualNetworkSelectionWindow::OKPushButton_Action() {
    if (choosedCountry && choosedOperator && choosedConfig) {
        configChoosed = true;
        Close();
        return;
    }
    const QString message = !choosedCountry ? chooseCountryMsg : !choosedOperator ? chooseOperatorMsg : chooseConfigMsg;
    if (message.isEmpty()) return;
    rb::MessageDialog box;
    box.spec.message = message;
    box.spec.caution = true;
    box.ShowModal();
}

void ManualNetworkSelectionWindow::CancelPushButton_Action() { Close(); }

// Closes without checking the lists, as this ending needs no choice from them.
void ManualNetworkSelectionWindow::UseCustomSettingsPushButton_Action() {
    customSettingsChoosed = true;
    Close();
}
