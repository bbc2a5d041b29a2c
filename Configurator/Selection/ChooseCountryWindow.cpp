/*
 * Asks the user to pick one country and hands the answer back through a blocking call. ask()
 * builds the window, fills the list and reads the choice once the modal run is over; in between, a
 * selection change stores the country held in the row's tag, so OK has nothing left to do but
 * close. Cancel has to clear that stored choice first.
 */
#include "ChooseCountryWindow.h"

#include "ListBox.h"
#include "PushButton.h"
#include "StaticText.h"

ChooseCountryWindow::ChooseCountryWindow() : rb::Window(QStringLiteral("ChooseCountryWindow")) {
    SetTitle(QStringLiteral("Choose country"));
    // The widths add up: 20 + 376 + 20 = 416, and OK ends at 316 + 80 = 396, flush with the list.
    SetSize(416, 184);
    SetVisible(false);
    StaticText2 = new rb::StaticText(*this, {QStringLiteral("StaticText2"), {20, 14, 376, 20}},
                                     QStringLiteral("It's not possible to determine the country in which you are"));
    StaticText1 = new rb::StaticText(*this, {QStringLiteral("StaticText1"), {20, 38, 376, 20}},
                                     QStringLiteral("Please, choose country from list below:"));
    countriesListBox = new rb::ListBox(*this, {QStringLiteral("countriesListBox"), {20, 64, 376, 66}});
    countriesListBox->SetHasHeading(false);
    countriesListBox->Change = [this] { countriesListBox_Change(); };
    PushButton2 =
        new rb::PushButton(*this, {QStringLiteral("PushButton2"), {226, 146, 80, 20}}, QStringLiteral("Cancel"));
    PushButton2->Action = [this] { PushButton2_Action(); };
    PushButton1 = new rb::PushButton(*this, {QStringLiteral("PushButton1"), {316, 146, 80, 20}}, QStringLiteral("OK"));
    PushButton1->SetDefault(true);
    PushButton1->Action = [this] { PushButton1_Action(); };
}

void ChooseCountryWindow::setCountriesToChoose(const CountryList& countries) {
    countriesListBox->DeleteAllRows();
    for (const CountryPtr& country : countries) {
        countriesListBox->AddRow(country->countryNameLong());
        countriesListBox->SetRowTag(countriesListBox->ListCount() - 1, QVariant::fromValue(country));
    }
}

void ChooseCountryWindow::countriesListBox_Change() {
    // An index of -1 means no selection and clears the choice, so OK then gives none.
    const int row = countriesListBox->ListIndex();
    choosedCountry = row >= 0 ? countriesListBox->RowTag(row).value<CountryPtr>() : nullptr;
}

void ChooseCountryWindow::PushButton1_Action() { Close(); }

void ChooseCountryWindow::PushButton2_Action() {
    // Without the reset, a row selected before Cancel would still be returned by ask().
    choosedCountry.reset();
    Close();
}

CountryPtr ChooseCountryWindow::ask(const CountryList& countries) {
    auto* window = new ChooseCountryWindow();
    window->setCountriesToChoose(countries);
    window->ShowModal();
    return window->getChoosedCountry();
}
