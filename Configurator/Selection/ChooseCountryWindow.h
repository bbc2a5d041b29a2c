#pragma once
// The question which of several countries sharing an MCC is meant: the candidates by long
// name in a list, OK and Cancel. The choice follows the list's selection, by click or by
// key; Cancel, or OK without a selection, gives none.
#include "RowTags.h"
#include "Window.h"

namespace rb {
class ListBox;
class PushButton;
class StaticText;
}  // namespace rb

class ChooseCountryWindow : public rb::Window {
    Q_OBJECT
  public:
    ChooseCountryWindow();

    // The list's rows, in the given order, each tagged with its country.
    void setCountriesToChoose(const CountryList& countries);
    CountryPtr getChoosedCountry() const { return choosedCountry; }
    // The opener's question: a new window, shown modally; the chosen country or none.
    static CountryPtr ask(const CountryList& countries);

    void countriesListBox_Change();
    void PushButton1_Action();
    void PushButton2_Action();

    rb::StaticText* StaticText2;
    rb::StaticText* StaticText1;
    rb::ListBox* countriesListBox;
    rb::PushButton* PushButton2;
    rb::PushButton* PushButton1;

  private:
    CountryPtr choosedCountry;
};
