// The custom settings sheet as the main window opens it: its captions and fields, Save
// into the settings model, the settings file and the connection settings, the refusals,
// and Quit.
#include "CommitQueue.h"
#include "ConfigCustomSettings.h"
#include "DialogsFixture.h"
#include "EditField.h"
#include "EingabeVPNWindow.h"
#include "Fenster6.h"
#include "GSMNetworks.h"
#include "IniFiles.h"
#include "PushButton.h"
#include "StaticText.h"
#include "Text.h"
#include "TimerControl.h"
#include "ctrl_networkselect.h"
#include "mdl_networkselect.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The texts of the selection controller's table, top first.
QStringList tableRows() {
    // Reads the rows from the controller rather than from a window, so a test can check what a
    // save passed on while no list is shown. An empty table gives an empty list.
    QStringList texts;
    const SettingsTable& table = App::ctrl_network->table();
    for (int i = 0; i < table.ListCount(); ++i) texts << table.row(i).text;
    return texts;
}

namespace G = GlobalsAndUtils;

// GoogleTest builds a new fixture object for each test, so each one starts with an empty settings
// folder and a model and controller of its own.
class CustomSettingsTest : public dialogstest::Fixture {
  protected:
    // The base set-up runs first because it creates the application object and loads the texts,
    // which the objects made here rely on.
    void SetUp() override {
        Fixture::SetUp();
        // A fatal failure here also keeps the test body from running, so no test goes on to write
        // without a folder of its own.
        ASSERT_TRUE(dir.isValid());
        // Sends the settings file into the temporary folder, where storedVPNLine and the file
        // checks look for it.
        G::Ordner_Specific = rb::ClassicPath::FromPOSIX(dir.path(), true);
        G::Sichernsettings = 1;
        G::FirstRun = 0;
        // Model and controller both have to exist before connectSubsystems joins them. Without
        // that link a saved record would not show up in tableRows.
        App::mdl_network = std::make_shared<mdl_networkselect>();
        App::ctrl_network = std::make_shared<ctrl_networkselect>();
        App::connectSubsystems();  // the settings model reaches the controller's table
        // The timer takes its window by reference, so the window is made first. Nothing here
        // deletes it; the base TearDown does so with DestroyAll.
        watchdogWindow = new rb::Window(QStringLiteral("Fenster1"));
        App::mDeadlockTimer = new rb::TimerControl(*watchdogWindow, {QStringLiteral("TimerWrapMessageHandler"), {}});
    }
    // Takes the same way in as the main window and then activates the sheet, so its activation
    // steps have run before a test looks at it. The reference is good until the sheet has closed
    // and settle has deleted it; after that a test calls open again.
    EingabeVPNWindow& open() {
        Fenster6::Get().openEingabeVPNSheetWindow();
        activate(*G::EingabeVPN);
        return *G::EingabeVPN;
    }
    // Replaces the text of the five editable fields. The name field is left out because the sheet
    // keeps it disabled.
    void type(EingabeVPNWindow& sheet, const QString& apn, const QString& user, const QString& password,
              const QString& dns1, const QString& dns2) {
        sheet.Edit_VPN_APN->SetText(apn);
        sheet.Edit_VPN_UN->SetText(user);
        sheet.Edit_VPN_PW->SetText(password);
        sheet.Edit_VPN_DNS1->SetText(dns1);
        sheet.Edit_VPN_DNS2->SetText(dns2);
    }
    // The custom settings of the settings file, unscrambled.
    QString storedVPNLine() const {
        // The queue is finished before the file is opened, otherwise the read could come ahead of
        // the last save.
        rb::CommitQueue::Finish();
        QFile file(dir.path() + QStringLiteral("/HSCSD Info.txt"));
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(no file)");
        // Splitting at CR and then at LF copes with either line ending and with both together; the
        // empty pieces in between fail the prefix test. The value is read from index 6, so two
        // characters after the four of "VPN=" are skipped before F_DCVPN unscrambles the rest.
        for (const QByteArray& line : file.readAll().split('\r'))
            for (const QByteArray& part : line.split('\n'))
                if (part.startsWith("VPN=")) return GSMNetworks::F_DCVPN(QString::fromLatin1(part.mid(6)));
        return QStringLiteral("(no line)");
    }
    // Removes the folder and its files when the fixture object is destroyed, which is after
    // TearDown.
    QTemporaryDir dir;
    rb::Window* watchdogWindow;
};

TEST_F(CustomSettingsTest, OpensOnTheDefaultRecordWithItsCaptionsAndTheFocusInTheApn) {
    EingabeVPNWindow& sheet = open();
    ASSERT_TRUE(GlobalDBProperties::customSettingsConfig);
    EXPECT_EQ(sheet.Title(), text(358));
    EXPECT_EQ(sheet.Text_VPN_SettingName->Text(), text(339) + QStringLiteral(":"));
    EXPECT_EQ(sheet.Text_VPN_APN->Text(), QStringLiteral("APN:"));
    EXPECT_EQ(sheet.Text_VPN_UN->Text(), text(401));
    EXPECT_EQ(sheet.Text_VPN_PW->Text(), text(400));
    EXPECT_EQ(sheet.PushButtonSave->Caption(), text(397));
    EXPECT_EQ(sheet.PushButtonQuit->Caption(), text(398));
    EXPECT_EQ(sheet.Edit_VPN_Name->Text(), text(358));
    // The name is fixed: the field shows text 358 and takes no input, which is why a saved record
    // carries that same text as its name.
    EXPECT_FALSE(sheet.Edit_VPN_Name->Enabled());
    // The default record's sample values are hints in empty fields, the password none.
    const struct {
        const rb::EditField* field;
        QString hint;
    } samples[] = {{sheet.Edit_VPN_APN, ConfigCustomSettings::kSampleAPN},
                   {sheet.Edit_VPN_UN, QStringLiteral("my_username")},
                   {sheet.Edit_VPN_PW, QString()},
                   {sheet.Edit_VPN_DNS1, QStringLiteral("000.000.000.000")},
                   {sheet.Edit_VPN_DNS2, QStringLiteral("000.000.000.000")}};
    for (const auto& sample : samples) {
        EXPECT_TRUE(sample.field->Text().isEmpty()) << sample.field->Name().toStdString();
        // The hint is read from the Qt line edit inside the field. A placeholder is not part of
        // the text, so Text stays empty while the hint is on show.
        EXPECT_EQ(sample.field->findChild<QLineEdit*>()->placeholderText(), sample.hint)
            << sample.field->Name().toStdString();
    }
    EXPECT_TRUE(sheet.Edit_VPN_PW->Password());
    EXPECT_TRUE(sheet.Edit_VPN_APN->HasFocus());
    // The limits stand in the order of the field list below, and i moves along with it. The 15 of
    // the two DNS fields is just enough for the longest dotted address, such as 255.255.255.255.
    const int limits[] = {25, 35, 25, 25, 15, 15};
    int i = 0;
    for (const rb::EditField* f : {sheet.Edit_VPN_Name, sheet.Edit_VPN_APN, sheet.Edit_VPN_UN, sheet.Edit_VPN_PW,
                                   sheet.Edit_VPN_DNS1, sheet.Edit_VPN_DNS2})
        EXPECT_EQ(f->LimitText(), limits[i++]) << f->Name().toStdString();

    // Opened again while open: the same window, filled again from the stored record.
    sheet.Edit_VPN_APN->SetText(QStringLiteral("unsaved"));
    Fenster6::Get().openEingabeVPNSheetWindow();
    EXPECT_EQ(G::EingabeVPN, &sheet);
    EXPECT_TRUE(sheet.Edit_VPN_APN->Text().isEmpty());
}

TEST_F(CustomSettingsTest, SampleValuesNeverReachTheSavedRecordAndOwnValuesShowAsStored) {
    EingabeVPNWindow& sheet = open();
    // Only the APN is typed. The other fields still show their hints, and the checks below expect
    // empty strings from them, not the sample values.
    sheet.Edit_VPN_APN->SetText(QStringLiteral("internet.example"));
    sheet.PushButtonSave->Push();
    ASSERT_TRUE(GlobalDBProperties::customSettingsConfig);
    const ConfigCustomSettings& saved = *GlobalDBProperties::customSettingsConfig;
    EXPECT_EQ(saved.apn(), QStringLiteral("internet.example"));
    EXPECT_TRUE(saved.username().isEmpty());
    EXPECT_TRUE(saved.password().isEmpty());
    EXPECT_TRUE(saved.dns1().isEmpty());
    EXPECT_TRUE(saved.dnsAuto());
    EXPECT_TRUE(EingabeVPNWindow::hasOwnApn(&saved));
    settle();

    // A record that mixes own and sample values: the first server has to appear as text, while the
    // all-zero second one has to come back as an empty field.
    GlobalDBProperties::customSettingsConfig = std::make_shared<ConfigCustomSettings>(
        QStringLiteral("apn.mine"), true, QStringLiteral("me"), true, QStringLiteral("pw"), false,
        QStringLiteral("10.0.0.1"), QStringLiteral("000.000.000.000"));
    EingabeVPNWindow& again = open();
    EXPECT_EQ(again.Edit_VPN_APN->Text(), QStringLiteral("apn.mine"));
    EXPECT_EQ(again.Edit_VPN_UN->Text(), QStringLiteral("me"));
    EXPECT_EQ(again.Edit_VPN_PW->Text(), QStringLiteral("pw"));
    EXPECT_EQ(again.Edit_VPN_DNS1->Text(), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(again.Edit_VPN_DNS2->Text().isEmpty());

    // The sample record, or none, names no APN of the user's own.
    const ConfigCustomSettings sampleRecord;
    // Both a default record and a null pointer are valid arguments and give false, so a caller
    // need not check for a record first.
    EXPECT_FALSE(EingabeVPNWindow::hasOwnApn(&sampleRecord));
    EXPECT_FALSE(EingabeVPNWindow::hasOwnApn(nullptr));
}

TEST_F(CustomSettingsTest, ReturnSavesTheTypedFieldsIntoTheSettingsFile) {
    G::VPN = false;
    // This connection number has to turn up in VPN_CID after the save. The next test clears it and
    // gets "1" instead.
    G::GDCONT_CID = QStringLiteral("2");
    // Switched off beforehand, so that ModeSingle at the end can only come from opening or saving
    // the sheet.
    App::mDeadlockTimer->SetMode(rb::Timer::ModeOff);
    EingabeVPNWindow& sheet = open();
    // The blanks around the APN are trimmed by the save, and the quotation mark in the password
    // has to survive both the record and the file.
    type(sheet, QStringLiteral(" web.example "), QStringLiteral("me"), QStringLiteral("s\"cret"),
         QStringLiteral("10.0.0.1"), QString());
    // Set up while the sheet is still alive. It turns null when the sheet is deleted, which shows
    // that a save closes the window and settle then removes it.
    QPointer<EingabeVPNWindow> guard(&sheet);
    // The key goes to the sheet itself, not to the Save button, so this covers Return as a way to
    // save.
    QTest::keyClick(&sheet, Qt::Key_Return);
    ASSERT_TRUE(GlobalDBProperties::customSettingsConfig);
    const ConfigCustomSettings& saved = *GlobalDBProperties::customSettingsConfig;
    EXPECT_EQ(saved.apn(), QStringLiteral("web.example"));
    EXPECT_EQ(saved.username(), QStringLiteral("me"));
    EXPECT_EQ(saved.password(), QStringLiteral("s\"cret"));
    EXPECT_EQ(saved.name(), text(358));
    EXPECT_TRUE(saved.useUsername());
    EXPECT_TRUE(saved.usePassword());
    EXPECT_FALSE(saved.dnsAuto());
    EXPECT_EQ(G::VPN_CID, QStringLiteral("2"));
    EXPECT_EQ(G::VPN_Info, saved.getOldVPNInfo());
    EXPECT_EQ(storedVPNLine(), saved.getOldVPNString());
    // Qt keeps one hex digit for each role, so 0x0077 covers read, write and execute for group and
    // others. The result 0 means that just the owner has rights to the file.
    EXPECT_EQ(QFile(dir.path() + QStringLiteral("/HSCSD Info.txt")).permissions() & 0x0077, 0);
    EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeSingle);
    // Custom settings not in use: the connection settings and the hidden list stay.
    EXPECT_TRUE(G::GDCONT_APN.isEmpty());
    EXPECT_TRUE(tableRows().isEmpty());
    settle();
    EXPECT_FALSE(guard);
    EXPECT_EQ(G::EingabeVPN, nullptr);
}

TEST_F(CustomSettingsTest, SavedWhileInUseTheyBecomeTheConnectionSettings) {
    // Set before the save, because this flag decides whether the record is also copied into the
    // connection settings and the list.
    GlobalDBProperties::customSettingsActive = true;
    G::GDCONT_CID.clear();
    EingabeVPNWindow& sheet = open();
    type(sheet, QStringLiteral("apn.one"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("1.2.3.4"),
         QStringLiteral("5.6.7.8"));
    sheet.PushButtonSave->Push();
    EXPECT_EQ(G::GDCONT_APN, QStringLiteral("apn.one"));
    EXPECT_EQ(G::GUsername, QStringLiteral("u"));
    EXPECT_EQ(G::GPassword, QStringLiteral("p"));
    EXPECT_EQ(G::DNS1, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(G::VPN_CID, QStringLiteral("1"));
    EXPECT_EQ(tableRows(), QStringList{text(358)});
    // A second save keeps the one row.
    settle();
    // The sheet comes back filled with the stored values and saves them unchanged. The row has to
    // be replaced or kept, not added a second time.
    open().PushButtonSave->Push();
    EXPECT_EQ(tableRows(), QStringList{text(358)});
}

TEST_F(CustomSettingsTest, DnsFieldsWithoutAServerKeepAutomaticDns) {
    // The literals decay to const char pointers in the tuples, so strings of different length
    // still give the list one type. Empty and all-zero fields both count as no server; one real
    // address in the first field is enough to turn automatic DNS off.
    for (const auto& [dns1, dns2, automatic] :
         {std::tuple{"000.000.000.000", "000.000.000.000", true}, std::tuple{"", "0.0.0.0", true},
          std::tuple{"", "", true}, std::tuple{"8.8.8.8", "", false}}) {
        EingabeVPNWindow& sheet = open();
        // An APN is needed in every pass, since a save without one is refused with message 425 and
        // the record would not change.
        sheet.Edit_VPN_APN->SetText(QStringLiteral("web"));
        sheet.Edit_VPN_DNS1->SetText(QString::fromLatin1(dns1));
        sheet.Edit_VPN_DNS2->SetText(QString::fromLatin1(dns2));
        sheet.PushButtonSave->Push();
        EXPECT_EQ(GlobalDBProperties::customSettingsConfig->dnsAuto(), automatic) << dns1 << "/" << dns2;
        settle();
    }
}

TEST_F(CustomSettingsTest, FieldsTheFileCannotKeepAreRefusedAndNothingIsStored) {
    // Message 425 stands for an APN that is empty or blank, 421 for a semicolon or control
    // character, 422 for a blank or slash inside the APN and 423 for a DNS entry that is not four
    // numbers up to 255. "a;b" gives 421 and not 422, so the separator test wins over the APN's
    // own rule.
    struct Case {
        const char* apn;
        const char* user;
        const char* dns1;
        int message;
    } cases[] = {
        {"", "u", "", 425},
        {"  ", "u", "", 425},
        {"a;b", "u", "", 421},
        {"web", "u;x", "", 421},
        {"web", "u\x01", "", 421},
        {"web apn", "u", "", 422},
        {"web/x", "u", "", 422},
        {"web", "u", "1.2.3", 423},
        {"web", "u", "256.1.1.1", 423},
        {"web", "u", "dns.example", 423},
    };
    EingabeVPNWindow& sheet = open();
    // Holding this copy keeps the old record alive, so a new record cannot get the same address
    // and pass the pointer comparison in the loop.
    const auto before = GlobalDBProperties::customSettingsConfig;
    for (const auto& c : cases) {
        type(sheet, QString::fromLatin1(c.apn), QString::fromLatin1(c.user), QStringLiteral("p"),
             QString::fromLatin1(c.dns1), QString());
        sheet.PushButtonSave->Push();
        // Looks at the latest message. With no message at all, value gives an empty string for the
        // index -1, and the check fails without a crash.
        EXPECT_EQ(responder.Messages().value(responder.Messages().size() - 1), text(c.message))
            << c.apn << c.user << c.dns1;
        EXPECT_EQ(GlobalDBProperties::customSettingsConfig, before);
        EXPECT_TRUE(sheet.Visible());
    }
    // Exactly one message for each refusal: a field that broke two rules must not bring up two.
    EXPECT_EQ(responder.Messages().size(), static_cast<int>(std::size(cases)));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/HSCSD Info.txt")));
    EXPECT_TRUE(G::VPN_Info.isEmpty());
}

TEST_F(CustomSettingsTest, QuitDropsTheEditsAndChangesNothing) {
    EingabeVPNWindow& sheet = open();
    const auto before = GlobalDBProperties::customSettingsConfig;
    App::mDeadlockTimer->SetMode(rb::Timer::ModeOff);
    type(sheet, QStringLiteral("other"), QStringLiteral("x"), QStringLiteral("y"), QString(), QString());
    sheet.PushButtonQuit->Push();
    // Checked before settle, while the closed sheet still exists; its deletion is deferred until
    // then.
    EXPECT_TRUE(sheet.Closed());
    EXPECT_EQ(GlobalDBProperties::customSettingsConfig, before);
    EXPECT_TRUE(G::VPN_Info.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/HSCSD Info.txt")));
    EXPECT_EQ(App::mDeadlockTimer->Mode(), rb::Timer::ModeSingle);
    settle();
    EXPECT_TRUE(open().Edit_VPN_APN->Text().isEmpty());
}

TEST_F(CustomSettingsTest, TheMainWindowsEditButtonOpensTheSheet) {
    auto* main = new Fenster6();
    auto* edit = main->Find<rb::PushButton>(QStringLiteral("ButtonVPNEdit"));
    ASSERT_NE(edit, nullptr);
    // Enabled by hand, so the test does not depend on the state in which a new main window leaves
    // this button.
    edit->SetEnabled(true);
    edit->Push();
    ASSERT_NE(G::EingabeVPN, nullptr);
    EXPECT_TRUE(G::EingabeVPN->Visible());
    EXPECT_TRUE(G::EingabeVPN->Edit_VPN_APN->Text().isEmpty());
}

}  // namespace
