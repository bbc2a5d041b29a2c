// The manual network selection window offscreen over the shipped operator database: the
// countries by long name and the filter, the operators and the records in type order, the
// preselected choice, OK's messages, Cancel, the custom settings and the tooltips.
#include <QHeaderView>
#include <QtTest/QTest>

#include "../../tests/TestApplication.h"
#include "Crypt.h"
#include "DBCommunicator.h"
#include "EditField.h"
#include "GlobalDBProperties.h"
#include "GroupedREALNOs.h"
#include "ListBox.h"
#include "LookCheck.h"
#include "ManualNetworkSelectionWindow.h"
#include "OperatorFixture.h"
#include "PushButton.h"
#include "REALNO.h"
#include "ScriptedResponder.h"
#include "StartFixture.h"
#include "StaticText.h"
#include "klPhone.h"
#include "klResourceManager.h"

namespace {

// Runs the window over a copy of the shipped operator database, laid into the folder StartFixture
// provides. The expected names, network codes and record counts therefore come from that database,
// and a change of its data can change what these tests must expect. Dialogs are collected by the
// responder, so a test can press OK on an incomplete choice and go on.
class ManualNetworkSelectionWindowTest : public StartFixture {
  protected:
    void SetUp() override {
        configuratortest::app();
        StartFixture::SetUp();
        const QString shipped =
            QStringLiteral(SKL_BINARY_DIR "/bundles/SKLConfigurator.app/Contents/Resources/Specific/sklDB.db");
        // QFile::copy does not overwrite: this fails when the bundle has not been built and also
        // when the target already exists.
        ASSERT_TRUE(QFile::copy(shipped, specific() + QStringLiteral("/sklDB.db")));
        GlobalsAndUtils::Ordner_Resources =
            rb::ClassicPath::FromPOSIX(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator"), true);
        App::mResourceManager = std::make_shared<klResourceManager>();
        // The crypt object and the folders are in place before dbInit runs; whether the database
        // was opened shows afterwards in dbComm.
        GlobalDBProperties::cryptObj = std::make_shared<const Crypt>();
        App::dbInit();
        ASSERT_TRUE(GlobalDBProperties::dbComm);
        // No test deletes its windows; DestroyAll in TearDown removes this one and any further
        // ones a test has opened.
        window = new ManualNetworkSelectionWindow();
    }
    void TearDown() override {
        rb::Window::DestroyAll();
        QApplication::processEvents();
        StartFixture::TearDown();
    }
    static QStringList rows(const rb::ListBox& list) {
        QStringList out;
        for (int i = 0; i < list.ListCount(); ++i) out << list.List(i);
        return out;
    }
    // The first row with exactly this text, case included, or -1; the tests check the result where
    // a missing row would mislead.
    static int rowOf(const rb::ListBox& list, const QString& text) {
        return static_cast<int>(rows(list).indexOf(text));
    }
    static QString text(int n) { return GlobalsAndUtils::texte(n); }
    // Moves the pointer to a point below the top of the rows (negative: over the heading)
    // and answers the tooltip shown there.
    static QString tooltipAt(rb::ListBox& list, int belowRowsTop) {
        // Measured from the top of the rows, so -3 is a point three pixels up in the heading.
        // Heading and rows are separate widgets with their own origins, hence the way through
        // global coordinates below.
        const QPoint at(8, belowRowsTop);
        QWidget* target = belowRowsTop < 0 ? static_cast<QWidget*>(list.header()) : list.viewport();
        const QPoint local = target->mapFromGlobal(list.viewport()->mapToGlobal(at));
        QMouseEvent moved(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        // Delivered directly and handled before the call returns, so the tooltip can be read at
        // once and no real pointer is needed.
        QCoreApplication::sendEvent(target, &moved);
        return list.HelpTag();
    }

    ManualNetworkSelectionWindow* window = nullptr;
    rb::ScriptedResponder responder;
};

TEST_F(ManualNetworkSelectionWindowTest, CountriesByLongNameAndTheFilter) {
    window->init(nullptr, nullptr);
    const QStringList all = rows(*window->countryListBox);
    // Without a filter every country of the program-wide list has its row.
    ASSERT_EQ(all.size(), GlobalDBProperties::allCountries.size());
    QStringList sorted = all;
    // A stable sort leaves names that are equal but for case in the order the list gave them, so
    // ties cannot fail the comparison.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(all, sorted);
    EXPECT_EQ(window->countryListBox->Heading(0), text(1007));
    EXPECT_EQ(window->StaticTextCountry->Text(), text(1000));
    // No choice was given and no country is selected, so the two dependent lists stay empty.
    EXPECT_TRUE(window->networkOperatorsListBox->ListCount() == 0 && window->configsListBox->ListCount() == 0);

    // Capitals from the middle of "Germany": this would find nothing if the filter respected case
    // or matched just the beginning of a name.
    window->countryFilterEditField->SetText(QStringLiteral("ERMAN"));
    const QStringList filtered = rows(*window->countryListBox);
    ASSERT_FALSE(filtered.isEmpty());
    // Long or short name, anywhere, any case.
    for (int i = 0; i < window->countryListBox->ListCount(); ++i)
        EXPECT_TRUE(window->countryListBox->Cell(i, 0).contains(QStringLiteral("erman"), Qt::CaseInsensitive) ||
                    window->countryListBox->Cell(i, 1).contains(QStringLiteral("erman"), Qt::CaseInsensitive))
            << filtered.at(i).toStdString();
    EXPECT_TRUE(filtered.contains(QStringLiteral("Federal Republic of Germany")));
}

TEST_F(ManualNetworkSelectionWindowTest, OkAsksForWhatIsMissingThenReturnsTheChoice) {
    window->init(nullptr, nullptr);
    // OK is pressed three times with one more part chosen each time: first the country is missing,
    // then the operator, then the record. The expected messages 1004, 1005 and 1006 follow that
    // order.
    window->OKPushButton->Push();
    window->countryListBox->SetListIndex(rowOf(*window->countryListBox, QStringLiteral("Federal Republic of Germany")));
    ASSERT_GT(window->networkOperatorsListBox->ListCount(), 0);
    window->OKPushButton->Push();
    window->networkOperatorsListBox->SetListIndex(
        rowOf(*window->networkOperatorsListBox, QStringLiteral("T-Mobile(Telekom)")));
    // Records grouped by type: gprs first, mms last.
    const QStringList records = rows(*window->configsListBox);
    // An assertion that stops the test, because row 5 is selected further down.
    ASSERT_EQ(records.size(), 6);
    window->OKPushButton->Push();
    QStringList shown;
    for (const auto& d : responder.Dialogs()) shown << d.message;
    EXPECT_EQ(shown, (QStringList{text(1004), text(1005), text(1006)}));
    window->configsListBox->SetListIndex(5);
    EXPECT_EQ(window->getChoosedConfig()->configType(), QStringLiteral("mms"));
    // Selecting another record replaces the first choice, so the gprs record is the one OK
    // confirms.
    window->configsListBox->SetListIndex(0);
    EXPECT_EQ(window->getChoosedConfig()->configType(), QStringLiteral("gprs"));
    window->OKPushButton->Push();
    EXPECT_TRUE(window->isConfigChoosed());
    EXPECT_FALSE(window->isCustomSettingsChoosed());
    // Confirming a record keeps the operator chosen before it: 262 is the MCC and 01 the MNC.
    EXPECT_EQ(window->getChoosedOperator()->getOpsIDStr(), QStringLiteral("26201"));
}

TEST_F(ManualNetworkSelectionWindowTest, PreselectionCancelAndCustomSettings) {
    const OperatorPtr o2 = GlobalDBProperties::dbComm->getRealOperator(QStringLiteral("26207"));
    const ConfigList records =
        GlobalDBProperties::dbComm->getConfigs(*o2, QStringLiteral("gprs"), QStringLiteral("real"));
    // The last record is given, so that, with several records, a window that simply took the first
    // would be noticed.
    window->init(o2, records.last());
    EXPECT_EQ(window->countryListBox->List(window->countryListBox->ListIndex()),
              QStringLiteral("Federal Republic of Germany"));
    // O2's networks share one combined row: no operator row is selected, its records are shown.
    EXPECT_EQ(window->networkOperatorsListBox->ListIndex(), -1);
    EXPECT_GE(rowOf(*window->networkOperatorsListBox, o2->name()), 0);
    EXPECT_EQ(window->configsListBox->List(window->configsListBox->ListIndex()), records.last()->name());
    // The preselection is complete in itself: OK succeeds although no operator row is selected.
    window->OKPushButton->Push();
    EXPECT_TRUE(window->isConfigChoosed());
    EXPECT_EQ(window->getChoosedConfig()->id(), records.last()->id());
    // Compares pointers: the very operator passed to init comes back, not another member of the
    // combined row.
    EXPECT_EQ(window->getChoosedOperator(), o2);

    auto* cancelled = new ManualNetworkSelectionWindow();
    cancelled->init(o2, records.last());
    cancelled->CancelPushButton->Push();
    // A full choice was preselected, yet Cancel leaves both flags false. A caller has to ask the
    // flags before it uses the getters.
    EXPECT_FALSE(cancelled->isConfigChoosed() || cancelled->isCustomSettingsChoosed());

    auto* custom = new ManualNetworkSelectionWindow();
    custom->init(o2, records.last());
    custom->UseCustomSettingsPushButton->Push();
    EXPECT_TRUE(custom->isCustomSettingsChoosed());
    EXPECT_FALSE(custom->isConfigChoosed());
}

TEST_F(ManualNetworkSelectionWindowTest, TooltipsNameTheCountryAndTheOperatorUnderThePointer) {
    const OperatorPtr o2 = GlobalDBProperties::dbComm->getRealOperator(QStringLiteral("26207"));
    window->init(o2, nullptr);
    window->Show();
    window->Open();
    // The tooltips are found by position, so the window must really be on the screen, with its
    // lists laid out, before a pointer event is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    rb::ListBox& countries = *window->countryListBox;
    // Preselecting Germany may have scrolled the list; row 0 has to be at the top for the next
    // positions to hold.
    countries.SetScrollPosition(0);
    EXPECT_EQ(tooltipAt(countries, 3), countries.List(0));
    // Rows are taken as 17 pixels high: 3 lies in the first row and 17 + 3 = 20 in the second.
    EXPECT_EQ(tooltipAt(countries, 17 + 3), countries.List(1));
    EXPECT_EQ(tooltipAt(countries, -3), QString()) << "over the heading";
    countries.SetScrollPosition(5);
    // 17 * 2 + 1 = 35 pixels is the third visible row; with five rows scrolled away that is row 5
    // + 2 = 7.
    EXPECT_EQ(tooltipAt(countries, 17 * 2 + 1), countries.List(7));
    EXPECT_EQ(tooltipAt(countries, -3), QString()) << "over the heading of a scrolled list";
    window->countryFilterEditField->SetText(QStringLiteral("Federal Republic of Germany"));
    ASSERT_EQ(countries.ListCount(), 1);
    // With a single row left, 20 pixels down is already past the end, where no tooltip may remain
    // from before.
    EXPECT_EQ(tooltipAt(countries, 17 + 3), QString()) << "below the last row";

    // Filtering refilled the country list; selecting its one row brings up the German operators
    // for the second half of the test.
    countries.SetListIndex(0);
    rb::ListBox& operators = *window->networkOperatorsListBox;
    const int grouped = rowOf(operators, o2->name());
    ASSERT_GE(grouped, 0);
    const auto group = operators.RowTag(grouped).value<GroupedOrOperatorPtr>();
    ASSERT_TRUE(std::dynamic_pointer_cast<const GroupedREALNOs>(group));
    const QString groupText = tooltipAt(operators, 17 * grouped + 8);
    // A combined row names its operator once and then lists the networks of its members, so at
    // least a second 262-0x has to follow a comma.
    EXPECT_TRUE(groupText.startsWith(o2->name() + QStringLiteral(" (262-"))) << groupText.toStdString();
    EXPECT_TRUE(groupText.contains(QStringLiteral(", 262-0"))) << groupText.toStdString();
    int single = 0;
    // Looks for the first row whose tag is an operator of its own rather than a group; the bound
    // stops the search when there is none, and the next assertion reports it.
    while (single < operators.ListCount() &&
           !std::dynamic_pointer_cast<const NetworkOperator>(operators.RowTag(single).value<GroupedOrOperatorPtr>()))
        ++single;
    ASSERT_LT(single, operators.ListCount());
    const auto op =
        std::dynamic_pointer_cast<const NetworkOperator>(operators.RowTag(single).value<GroupedOrOperatorPtr>());
    // The MNC is padded to two digits, so MNC 1 reads 262-01.
    EXPECT_EQ(tooltipAt(operators, 17 * single + 8),
              QStringLiteral("%1 (262-%2)").arg(op->name()).arg(op->mnc(), 2, 10, QLatin1Char('0')));
    EXPECT_EQ(tooltipAt(operators, 17 * operators.ListCount() + 2), QString()) << "below the last row";
}

TEST_F(ManualNetworkSelectionWindowTest, IsReadableWithNothingOverlapping) {
    const OperatorPtr o2 = GlobalDBProperties::dbComm->getRealOperator(QStringLiteral("26207"));
    const ConfigList records =
        GlobalDBProperties::dbComm->getConfigs(*o2, QStringLiteral("gprs"), QStringLiteral("real"));
    // With an operator and a record given, the lists have contents when the layout is judged and
    // the picture taken.
    window->init(o2, records.first());
    window->Show();
    window->Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    expectReadable(*window, QStringLiteral("ManualNetworkSelectionWindow.png"));
}

TEST_F(ManualNetworkSelectionWindowTest, EachResellerHasOneRowForTheSimsHomeNetworkInTheSimsCountry) {
    App::mPhone = std::make_shared<klPhone>();
    OperatorPtr onFive;
    // Both IMSIs begin with MCC 262; the next two digits make the home network 26203 in the first
    // pass and 26205 in the second.
    for (const char* imsi : {"262031234567890", "262051234567890"}) {
        SCOPED_TRACE(imsi);
        App::mPhone->mStrCimiValue = QString::fromLatin1(imsi);
        auto* opened = new ManualNetworkSelectionWindow();
        opened->init(nullptr, nullptr);
        // Opened without a choice: the SIM's country is chosen, its operators shown.
        ASSERT_GE(opened->countryListBox->ListIndex(), 0);
        EXPECT_EQ(opened->countryListBox->List(opened->countryListBox->ListIndex()),
                  QStringLiteral("Federal Republic of Germany"));
        ASSERT_TRUE(opened->getChoosedCountry());
        EXPECT_EQ(opened->getChoosedCountry(), ManualNetworkSelectionWindow::simCountry());
        QStringList operators = rows(*opened->networkOperatorsListBox);
        ASSERT_GT(operators.size(), 5);
        // removeDuplicates returns how many entries it took out, so 0 means that no name has two
        // rows.
        EXPECT_EQ(operators.removeDuplicates(), 0) << operators.join(QStringLiteral(", ")).toStdString();
        // The reseller on the three network codes of its host stands for the SIM's one.
        const int blau = rowOf(*opened->networkOperatorsListBox, QStringLiteral("+ blau.de"));
        ASSERT_GE(blau, 0);
        opened->networkOperatorsListBox->SetListIndex(blau);
        ASSERT_TRUE(opened->getChoosedOperator());
        // The same row text stands for a different operator in each pass: the first five digits of
        // the IMSI decide which.
        EXPECT_EQ(opened->getChoosedOperator()->getOpsIDStr(), QString::fromLatin1(imsi).left(5));
        EXPECT_GT(opened->configsListBox->ListCount(), 0);
        // Overwritten in each pass, so after the loop it holds the reseller's operator on 26205.
        onFive = opened->getChoosedOperator();
    }
    // A stored choice of another network code than the SIM's is preselected as it was.
    App::mPhone->mStrCimiValue = QStringLiteral("262031234567890");
    // The SIM is on 26203 while the stored operator is on 26205: the stored choice has to win over
    // the home network.
    window->init(onFive, nullptr);
    const int row = window->networkOperatorsListBox->ListIndex();
    ASSERT_GE(row, 0);
    EXPECT_EQ(window->networkOperatorsListBox->List(row), QStringLiteral("+ blau.de"));
    EXPECT_EQ(window->getChoosedOperator(), window->networkOperatorsListBox->RowTag(row).value<GroupedOrOperatorPtr>());
    // Compared by id, since the window may hold another object for the same operator than the one
    // kept from the earlier window.
    EXPECT_EQ(window->getChoosedOperator()->id(), onFive->id());

    // An IMSI of no country of the database chooses none.
    App::mPhone->mStrCimiValue = QStringLiteral("999991234567890");
    EXPECT_FALSE(ManualNetworkSelectionWindow::simCountry());
}

TEST_F(ManualNetworkSelectionWindowTest, OperatorsOfOneNameAndGroupShareARow) {
    const auto country = std::make_shared<Country>();
    const auto op = [&country](qint32 id, const char* name, const char* group) {
        return std::make_shared<const REALNO>(id, 262, id, QString::fromLatin1(name), country,
                                              QString::fromLatin1(group));
    };
    // Operators 1 and 3 combine, as group identifiers ignore case. Operator 2 has another group, 4
    // and 5 have an empty one, and 6 stays apart because the case of names counts. That makes one
    // group and four single operators, five entries.
    RealOperatorList operators{op(1, "Alpha", "g1"), op(2, "Alpha", "g2"), op(3, "Alpha", "G1"),
                               op(4, "Beta", ""),    op(5, "Beta", ""),    op(6, "ALPHA", "g1")};
    const auto entries = ManualNetworkSelectionWindow::combineGroupedNetworksWithSameNames(operators);
    ASSERT_EQ(entries.size(), 5);
    const auto group = std::dynamic_pointer_cast<const GroupedREALNOs>(entries.at(0));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->getGroupedNetworks().size(), 2);
    EXPECT_EQ(group->getGroupedNetworks().at(1)->id(), 3);
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(std::dynamic_pointer_cast<const REALNO>(entries.at(i))) << i;
    // Six operators went in and two were combined, so the array passed in is one shorter
    // afterwards; a caller must not count on its old contents.
    EXPECT_EQ(operators.size(), 5);
}

}  // namespace
