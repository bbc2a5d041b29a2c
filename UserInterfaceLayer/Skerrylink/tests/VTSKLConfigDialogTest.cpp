// The configuration dialog over the real profile store and user repository in a temporary home.
#include "GuiTestApp.h"
#include "TestHost.h"
#include "VTSKLConfigDialogCtrl.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLUserRepository.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class VTSKLConfigDialogTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(home.isValid());
        // Set before the store is fetched, so that profiles and repository land in the temporary
        // directory and not in the user's own data.
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        store = VTSKLProfilesManager::getInstance();
        dialog = new VTSKLConfigDialogCtrl(&host);
    }
    // The store is released while the variable and the directory still exist; the home member is
    // removed only after TearDown has run.
    void TearDown() override {
        VTSKLProfilesManager::release(store);
        unsetenv("XDG_DATA_HOME");
        GuiTest::TearDown();
    }
    // Writes the profile "Home", makes it the default and stores the operator name the dialog
    // shows as the active network. The name is fixed, so a second call in one test changes the
    // same profile instead of adding another.
    void makeDefaultProfile(const QString& provider, bool manual) {
        VTSKLProfile* p = store->open("Home");
        p->setHomeProviderName(provider);
        p->setModemName("HUAWEI E220");
        p->setProtocol("UMTS");
        p->setManualSelectedNetwork(manual);
        p->close();
        ASSERT_TRUE(store->changeDefault("Home"));
        std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
        // The dictionary is written inside a session, which has to be open before the write and is
        // ended after it.
        ASSERT_TRUE(repository->beginSession());
        repository->setDictionary({{"OperatorShortName", "Veltel Mobil DE"}}, "/Application Info/GSM Network Info");
        repository->endSession();
    }
    // Reads the label's palette, so this sees a colour only if the dialog sets it there.
    static QColor colorOf(QLabel* label) { return label->palette().color(QPalette::WindowText); }

    QTemporaryDir home;
    VTSKLProfilesManager* store = nullptr;
    surfacetest::TestHost host;
    VTSKLConfigDialogCtrl* dialog = nullptr;
};

TEST_F(VTSKLConfigDialogTest, WithoutADefaultProfileTheFieldsStayEmpty) {
    dialog->updateDialog();
    for (QLabel* field : {dialog->activeProvider, dialog->connectionSetting, dialog->connectionType, dialog->deviceName,
                          dialog->titleTextField})
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    // The captions, window title and button text do not depend on a profile and are there even
    // when the value fields are empty.
    EXPECT_EQ("Active Network:", dialog->labelActiveProvider->text());
    EXPECT_EQ("Home Network:", dialog->labelConnectionSetting->text());
    EXPECT_EQ("Connection type:", dialog->labelConnectionType->text());
    EXPECT_EQ("Device name:", dialog->labelDeviceName->text());
    EXPECT_EQ("Active Configuration", dialog->windowTitle());
    EXPECT_EQ("Change", dialog->buttonChange->text());
}

TEST_F(VTSKLConfigDialogTest, AMatchingHomeNetworkReadsSettingAndNetworkAndOkGoesBackToReady) {
    // "Veltel" equals the host's preset homeNetwork, so the comparison succeeds without further
    // set-up.
    makeDefaultProfile("Veltel", false);
    dialog->updateDialog();
    EXPECT_EQ("Setting and Network", dialog->titleTextField->text());
    EXPECT_EQ(QColor(Qt::black), colorOf(dialog->titleTextField));
    EXPECT_EQ("Veltel", dialog->connectionSetting->text());
    EXPECT_TRUE(dialog->connectionSetting->toolTip().isEmpty());
    EXPECT_EQ(QColor(Qt::black), colorOf(dialog->connectionSetting));
    EXPECT_EQ("UMTS", dialog->connectionType->text());
    EXPECT_EQ("HUAWEI E220", dialog->deviceName->text());
    // The field shows a shortened operator name, and the tool tip keeps the full one.
    EXPECT_EQ("Mobil DE", dialog->activeProvider->text());
    EXPECT_EQ("Veltel Mobil DE", dialog->activeProvider->toolTip());
    EXPECT_EQ("OK", dialog->buttonOK->text());
    EXPECT_TRUE(dialog->buttonOK->isDefault());
    EXPECT_FALSE(dialog->buttonChange->isDefault());
    dialog->buttonOK->click();
    EXPECT_EQ(QStringList({"goToState 2"}), host.calls);
}

TEST_F(VTSKLConfigDialogTest, AMismatchedHomeNetworkIsRedAndQuitEndsTheApplication) {
    makeDefaultProfile("Veltel", false);
    // The profile still says "Veltel", so the host now reports a mismatch. The tool tip below
    // names "Oranje" because it shows the current network the host hands back, not the home
    // network.
    host.homeNetwork = "Nordfunk";
    dialog->updateDialog();
    EXPECT_EQ("Please check the settings:", dialog->titleTextField->text());
    EXPECT_EQ(QColor(Qt::red), colorOf(dialog->titleTextField));
    EXPECT_EQ(QColor(Qt::red), colorOf(dialog->connectionSetting));
    EXPECT_EQ("Current: 'Oranje'", dialog->connectionSetting->toolTip());
    EXPECT_EQ("Quit", dialog->buttonOK->text());
    // On a mismatch the default button moves from OK to Change, so the Return key leads to the
    // settings and not to quitting.
    EXPECT_TRUE(dialog->buttonChange->isDefault());
    EXPECT_FALSE(dialog->buttonOK->isDefault());
    EXPECT_TRUE(dialog->quits());
    dialog->buttonOK->click();
    // The order counts: the state change is requested before the application is told to end.
    EXPECT_EQ(QStringList({"goToState 2", "terminate"}), host.calls);

    // Cleared so that the list holds only what Change causes: one call, with neither a state
    // change nor a termination even though the networks still differ.
    host.calls.clear();
    dialog->updateDialog();
    dialog->buttonChange->click();
    EXPECT_EQ(QStringList({"sklChangeProfile"}), host.calls);
}

TEST_F(VTSKLConfigDialogTest, AManuallySelectedNetworkIsMarkedAndALongNameEndsInAnEllipsis) {
    makeDefaultProfile("Veltel", true);
    dialog->updateDialog();
    EXPECT_EQ("[man] Veltel", dialog->connectionSetting->text());
    // The networks match here, so the tool tip holds the manual mark alone, with its trailing
    // space and no "Current:" part.
    EXPECT_EQ("[manual] ", dialog->connectionSetting->toolTip());

    // 25 characters six times make 150, too long for the field. The profile is saved as not
    // manual, since a "[man] " in front would break the prefix check below.
    const QString longName = QString("Veltel Telekommunikation ").repeated(6);
    makeDefaultProfile(longName, false);
    dialog->updateDialog();
    const QString shown = dialog->connectionSetting->text();
    EXPECT_TRUE(shown.endsWith("...")) << shown.toStdString();
    // Without the three dots the text must be an unchanged beginning of the name.
    EXPECT_TRUE(longName.startsWith(shown.chopped(3)));
    // The width is measured in the label's own font and includes the dots, so the cut has to leave
    // room for them.
    EXPECT_LE(dialog->connectionSetting->fontMetrics().horizontalAdvance(shown), dialog->connectionSetting->width());
}

}  // namespace
