#pragma once
// The manual choice of the network settings: a country (with a filter), one of its
// operators (real operators of one name and group combined in one row, virtual operators
// after their parent, one row per name), and one of that operator's settings records; or
// the user's own custom settings. Opened without a choice, the SIM's country is chosen.
// Shown modally; the result is read through the getters afterwards.
#include "MVNO.h"
#include "NetworkOperator.h"
#include "REALNO.h"
#include "RowTags.h"
#include "Window.h"

#include <utility>

namespace rb {
class EditField;
class ListBox;
class PushButton;
class StaticText;
}  // namespace rb

class ManualNetworkSelectionWindow : public rb::Window {
    Q_OBJECT
  public:
    ManualNetworkSelectionWindow();

    // Texts, the country list, and the given choice preselected; without an operator the
    // SIM's country, when it is known.
    void init(const OperatorPtr& op, const ConfigPtr& config);
    // The country of the SIM's IMSI: the first country of the database with its MCC; none
    // without a readable IMSI or such a country.
    static CountryPtr simCountry();
    bool isConfigChoosed() const { return configChoosed; }
    bool isCustomSettingsChoosed() const { return customSettingsChoosed; }
    OperatorPtr getChoosedOperator() const { return choosedOperator; }
    ConfigPtr getChoosedConfig() const { return choosedConfig; }
    CountryPtr getChoosedCountry() const { return choosedCountry; }

    void fillCountryListBox(const QString& filter);
    void chooseCountryInListBox(const CountryPtr& country);
    void updateNetworkOperatorsList(const CountryPtr& country);
    // Operators of one name and one (non-empty) group identifier become one entry; the
    // operators folded into a group leave the array.
    static QList<GroupedOrOperatorPtr> combineGroupedNetworksWithSameNames(RealOperatorList& operators);
    void chooseNetworkOperatorInListBox(const OperatorPtr& op);
    void updateConfigsListBox(const OperatorPtr& op);
    void chooseConfigInListBox(const ConfigPtr& config);

    void countryFilterEditField_TextChange();
    void countryListBox_Change();
    // Tooltips: a country's long name, an operator's or group's name with MCC-MNC.
    void countryListBox_MouseMove(int x, int y);
    void networkOperatorsListBox_Change();
    void networkOperatorsListBox_MouseMove(int x, int y);
    void configsListBox_Change();
    void OKPushButton_Action();
    void CancelPushButton_Action();
    void UseCustomSettingsPushButton_Action();

    rb::StaticText* StaticTextCountry;
    rb::StaticText* StaticTextNetworkOperator;
    rb::StaticText* StaticTextSetting;
    rb::ListBox* countryListBox;
    rb::ListBox* networkOperatorsListBox;
    rb::ListBox* configsListBox;
    rb::StaticText* StaticTextFilter;
    rb::EditField* countryFilterEditField;
    rb::PushButton* UseCustomSettingsPushButton;
    rb::PushButton* CancelPushButton;
    rb::PushButton* OKPushButton;

  private:
    // The SIM's home network (MCC, MNC) as the chosen country reads it; 0, 0 when unknown.
    std::pair<qint32, qint32> simNetwork() const;
    // The SIM's home network among the members of a combined row; the first without one.
    OperatorPtr homeMember(const class GroupedREALNOs& group) const;
    // A reseller on several network codes of its host has one virtual operator per code:
    // one of them stands for all, the chosen operator's, else the SIM's home network's,
    // else the first. Only those with settings records; in the order of first appearance.
    VirtualOperatorList resellers(const VirtualOperatorList& virtuals) const;

    CountryPtr choosedCountry;
    OperatorPtr choosedOperator;
    ConfigPtr choosedConfig;
    bool initialized = false;
    bool configChoosed = false;
    QString chooseCountryMsg;
    QString chooseOperatorMsg;
    QString chooseConfigMsg;
    QString countryNameColumnName;
    bool customSettingsChoosed = false;
};
