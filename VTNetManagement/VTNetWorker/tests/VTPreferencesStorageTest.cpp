// The preferences file in a temporary Preferences folder, read back also with plistutil.
#include "VTException.h"
#include "VTPreferencesStorage.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// Gives each test an empty folder as its configuration folder, so no test sees a file written by
// another or the user's own preferences.
class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Set before a test creates its storage, since this variable decides in which folder the
        // preferences file is looked for and written.
        setenv("XDG_CONFIG_HOME", folder_.path().toUtf8().constData(), 1);
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    std::string file(const char* name = VTSKLPreferencesStorage::fileName()) const {
        return folder_.path().toStdString() + "/" + name;
    }
    // The stored file as plistutil reads it.
    std::string plistutilXml() const {
        // An outside tool reads the file, so a fault shared by the storage's own writer and reader
        // cannot hide. It prints XML, which lets the tests look for keys as plain text.
        QProcess tool;
        tool.start("plistutil", {"-i", QString::fromStdString(file()), "-f", "xml"});
        EXPECT_TRUE(tool.waitForFinished(10000));
        EXPECT_EQ(tool.exitCode(), 0);
        return tool.readAllStandardOutput().toStdString();
    }
    QTemporaryDir folder_;
};

TEST_F(PreferencesTest, DefaultsAnswerBeforeLoadAndForKeysTheFileLacks) {
    VTSKLPreferencesStorage prefs;
    EXPECT_EQ(prefs.getValueForPreference("InactiveTimeOutSeconds")->intValue(), 3);
    // Compared as float because 0.6 has no exact binary form.
    EXPECT_FLOAT_EQ(float(prefs.getValueForPreference("AlphaValueForMainWindow")->realValue()), 0.6f);
    EXPECT_EQ(prefs.getValueForPreference("SUScheduledCheckInterval")->intValue(), 2592000);
    EXPECT_TRUE(prefs.getValueForPreference("AppStartsWhenPCCardIsInserted")->boolValue());
    // A key with neither a stored value nor a default gives an empty result, so callers have to
    // check before they use it.
    EXPECT_FALSE(prefs.getValueForPreference("DayOfMonth"));
    // There is no file in the folder yet. Loading does not fail then, and the defaults go on
    // answering.
    prefs.load(VTSKLPreferencesStorage::fileName());
    EXPECT_EQ(prefs.getValueForPreference("NumberOfDays")->intValue(), 1);
}

TEST_F(PreferencesTest, StoreWritesAPropertyListThatLoadsAgain) {
    VTPreferencesStorage plain;
    // The base storage has not loaded any file at this point, and storing throws instead of
    // choosing a name by itself.
    EXPECT_THROW(plain.store(), fnd::VTException);
    { std::ofstream(file()) << "damaged"; }
    VTSKLPreferencesStorage prefs;
    // The file holds text that is no property list. Loading it raises nothing and leaves the
    // defaults, and the later store replaces it.
    prefs.load(VTSKLPreferencesStorage::fileName());
    EXPECT_EQ(prefs.getValueForPreference("TypeOfPeriod")->intValue(), 0);
    prefs.setValue(int64_t(2), "TypeOfPeriod");
    // Stored as a string and looked for as one in the XML, so the type has to survive the file
    // too.
    prefs.setValue(fnd::PlistValue("15"), "DayOfMonth");
    prefs.store();
    const std::string xml = plistutilXml();
    EXPECT_NE(xml.find("<key>TypeOfPeriod</key>"), std::string::npos);
    EXPECT_NE(xml.find("<string>15</string>"), std::string::npos);
    // A second name does not move the file.
    prefs.load("other.plist");
    EXPECT_EQ(prefs.getValueForPreference("DayOfMonth")->stringValue(), "15");
    // Setting an empty value removes the key. DayOfMonth has no default to fall back on, so the
    // answer becomes empty.
    prefs.setValue(fnd::PlistValue(), "DayOfMonth");
    EXPECT_FALSE(prefs.getValueForPreference("DayOfMonth"));
}

TEST_F(PreferencesTest, RemoveKeepsNumberOfDaysAndForeignKeysAndRestoreUndoes) {
    VTSKLPreferencesStorage prefs;
    prefs.load(VTSKLPreferencesStorage::fileName());
    prefs.setValue(int64_t(7), "InactiveTimeOutSeconds");
    prefs.setValue(int64_t(5), "NumberOfDays");
    prefs.setValue(true, "DropConnOnTimeLimit");
    prefs.setValue(fnd::PlistValue("x"), "StartOrResetDate");
    prefs.removeAllPreferences();
    EXPECT_EQ(prefs.getValueForPreference("InactiveTimeOutSeconds")->intValue(), 3);
    // NumberOfDays keeps its set value 5 and does not return to its default 1, unlike the timeout,
    // which falls from 7 back to 3.
    EXPECT_EQ(prefs.getValueForPreference("NumberOfDays")->intValue(), 5);
    prefs.restoreRemovedPreferences();
    EXPECT_EQ(prefs.getValueForPreference("InactiveTimeOutSeconds")->intValue(), 7);
    EXPECT_TRUE(prefs.getValueForPreference("DropConnOnTimeLimit")->boolValue());

    // A second removal keeps only the reduced set as its backup.
    prefs.removeAllPreferences();
    // The first removal had saved the 7 and the second saves what was left after it, so the
    // restore below brings back no timeout and the default 3 answers.
    prefs.removeAllPreferences();
    prefs.restoreRemovedPreferences();
    EXPECT_EQ(prefs.getValueForPreference("InactiveTimeOutSeconds")->intValue(), 3);

    prefs.setValue(int64_t(9), "InactiveTimeOutSeconds");
    prefs.removeAllPreferences();
    prefs.store();
    prefs.restoreRemovedPreferences();  // the store made the removal final
    // Storing discards the backup, so the 9 does not come back.
    EXPECT_EQ(prefs.getValueForPreference("InactiveTimeOutSeconds")->intValue(), 3);
    // The file must lack the removed keys themselves, not just their values, while the kept and
    // the foreign key are still written.
    const std::string xml = plistutilXml();
    EXPECT_EQ(xml.find("InactiveTimeOutSeconds"), std::string::npos);
    EXPECT_EQ(xml.find("DropConnOnTimeLimit"), std::string::npos);
    EXPECT_NE(xml.find("NumberOfDays"), std::string::npos);
    EXPECT_NE(xml.find("StartOrResetDate"), std::string::npos);
}

}  // namespace
