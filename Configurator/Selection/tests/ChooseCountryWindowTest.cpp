// The country question of the operator database over a fixture where four countries share
// one MCC: the rows, a choice by click or by key, OK and Cancel.
#include "../../tests/TestApplication.h"
#include "ChooseCountryWindow.h"
#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "ListBox.h"
#include "LookCheck.h"
#include "OperatorFixture.h"
#include "PushButton.h"
#include "ScriptedResponder.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sets up a database in which MCC 340 with MNC 1 belongs to four countries, so that looking up
// this one network cannot be settled without asking. Each test scripts the answer to the modal
// question first and then calls lookUp, which returns after the window has been answered.
class ChooseCountryWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        configuratortest::app();
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QStringLiteral("/sklDB.db");
        fixture::createSchema(path);
        {
            // The writer lives in its own block, so it is gone before the database is opened the
            // way the program does it.
            fixture::Writer w(path, false);
            const QStringList countryColumns{"N7", "N1", "N3", "N27", "N28"};
            const QStringList countryTexts{"N1", "N3", "N27", "N28"};
            struct C {
                int iso;
                const char* shortName;
                const char* longName;
            } countries[] = {{312, "Guadeloupe", "Guadeloupe (French department)"},
                             {474, "Martinique", "Martinique (French department)"},
                             {254, "French Guiana", "French Guiana (French department)"},
                             {652, "Saint Barthelemy", "Collectivity of Saint Barthelemy"}};
            int id = 1;
            for (const C& c : countries) {
                w.row("isocountries", countryColumns, {c.iso, c.shortName, c.longName, c.longName, c.longName},
                      countryTexts);
                w.row("iso2mcc", {"N7", "N8"}, {c.iso, 340}, {});
                // Same MCC and MNC in every pass, but an operator named after the country: the
                // name that comes back, such as Orange Martinique, tells which row was chosen.
                w.row("networks", {"N13", "N8", "N9", "N7", "N14", "N26"},
                      {id++, 340, 1, c.iso, QStringLiteral("Orange ") + c.shortName, ""}, {"N14", "N26"});
            }
            w.row("mnc_info", {"N8", "N10"}, {340, 2}, {});
            w.row("magic", {"magicWordID", "magicWord"}, {1, "abrakadabra"}, {});
        }
        ASSERT_TRUE(fixture::openAsProgram(dir.path()));
        // The chooser is set on the communicator, so it can follow only after the database has
        // been opened.
        GlobalDBProperties::dbComm->setCountryChooser(ChooseCountryWindow::ask);
    }
    void TearDown() override {
        // Windows go first and pending events are worked off before the program state they may
        // refer to is reset.
        rb::Window::DestroyAll();
        QApplication::processEvents();
        fixture::resetProgramState();
    }
    static OperatorPtr lookUp() { return GlobalDBProperties::dbComm->getRealOperator(340, 1); }

    QTemporaryDir dir;
    rb::ScriptedResponder responder;
};

TEST_F(ChooseCountryWindowTest, TheCountriesOfTheMccAreOfferedByLongName) {
    QStringList rows;
    // Registered before the look-up, because lookUp does not return while the question is open.
    // Capturing rows by reference is sound, as the handler runs within this test.
    responder.OnModal([&rows](rb::Window& w) {
        auto& window = static_cast<ChooseCountryWindow&>(w);
        EXPECT_EQ(window.Title(), QStringLiteral("Choose country"));
        for (int i = 0; i < window.countriesListBox->ListCount(); ++i) rows << window.countriesListBox->List(i);
        // Cancels, which ends the modal call and makes the look-up return no operator.
        window.PushButton2->Push();
    });
    EXPECT_FALSE(lookUp());
    // By short name, as the program-wide country list is sorted.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("French Guiana (French department)"),
                                 QStringLiteral("Guadeloupe (French department)"),
                                 QStringLiteral("Martinique (French department)"),
                                 QStringLiteral("Collectivity of Saint Barthelemy")}));
}

TEST_F(ChooseCountryWindowTest, ClickKeysOkAndCancel) {
    struct Case {
        const char* what;
        std::function<void(ChooseCountryWindow&)> answer;
        const char* operatorName;  // none: no operator
    } cases[] = {
        {"click one row, then another, OK",
         [](ChooseCountryWindow& w) {
             // The rows are in short-name order: 0 French Guiana, 1 Guadeloupe, 2 Martinique. The
             // second selection replaces the first, so Orange Martinique is expected.
             w.countriesListBox->SetListIndex(0);
             w.countriesListBox->SetListIndex(2);
             w.PushButton1->Push();
         },
         "Orange Martinique"},
        {"arrow keys, OK",
         [](ChooseCountryWindow& w) {
             w.countriesListBox->setFocus();
             w.countriesListBox->SetListIndex(0);
             // One step down from row 0 selects row 1, Guadeloupe, without a click.
             QTest::keyClick(w.countriesListBox, Qt::Key_Down);
             w.PushButton1->Push();
         },
         "Orange Guadeloupe"},
        {"a row, then Cancel",
         [](ChooseCountryWindow& w) {
             w.countriesListBox->SetListIndex(1);
             w.PushButton2->Push();
         },
         nullptr},
        {"OK without a choice", [](ChooseCountryWindow& w) { w.PushButton1->Push(); }, nullptr},
    };
    for (const Case& c : cases) {
        const auto answer = c.answer;
        // The answer is captured by value, so the handler does not depend on the loop's variables.
        responder.OnModal([answer](rb::Window& w) { answer(static_cast<ChooseCountryWindow&>(w)); });
        const OperatorPtr op = lookUp();
        if (c.operatorName) {
            ASSERT_TRUE(op) << c.what;
            EXPECT_EQ(op->name(), QString::fromLatin1(c.operatorName)) << c.what;
        } else {
            EXPECT_FALSE(op) << c.what;
        }
    }
    // Four look-ups of the same network open four windows: neither a choice nor a cancelled
    // question is remembered for the next one.
    EXPECT_EQ(responder.ModalWindows().size(), 4);
}

TEST_F(ChooseCountryWindowTest, IsReadableWithNothingOverlapping) {
    responder.OnModal([](rb::Window& w) {
        // Shown before the check, since expectReadable passes over controls that are not visible.
        w.Show();
        expectReadable(w, QStringLiteral("ChooseCountryWindow.png"));
        static_cast<ChooseCountryWindow&>(w).PushButton2->Push();
    });
    EXPECT_FALSE(lookUp());
    EXPECT_EQ(responder.ModalWindows().size(), 1);
}

}  // namespace
