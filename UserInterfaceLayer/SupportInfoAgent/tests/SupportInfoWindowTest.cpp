// The report window on real widgets: what is gathered when, search, the profile table, the
// access code of a saved report, printing, saving and the save request of the session bus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <cmath>

#include "CountingCollectors.h"
#include "DistributedNotificationCenter.h"
#include "GuiTestApp.h"
#include "PrivateSessionBus.h"
#include "ScriptedWindowResponder.h"
#include "VTException.h"
#include "VTSKLSITableDataSource.h"
#include "VTSKLSupportInfoAgentManager.h"
#include "VTSKLSupportInfoOutlineModel.h"
#include "VTSKLSupportInfoWindowCtrl.h"
#include "VTSecureStream.h"

namespace {

using fnd::PlistValue;

// Seals the details in profileRecords() and is later set or typed as the access code, so both
// sides must use this one value.
const char* const kKey = "ABCDEFGH12345678";

// Collectors with a log of several lines and a profile table whose second row is the default.
class ReportCollectors : public CountingCollectors {
  public:
    // The counter lets a test tell a section that was gathered again from one shown from memory.
    // Two of the five lines contain "usb", one in lower and one in upper case, for the search
    // test.
    Answer systemLog() override {
        ++calls["systemLog"];
        return PlistValue("boot\nusb 1-1: new high-speed USB device\nmodem ready\nUSB modem switched\nend");
    }
    Answer profilesInfo() override {
        ++calls["profilesInfo"];
        return profileRecords(false);
    }

    // The details are a plain dictionary here, not archived data as in the profile records, so
    // they can be shown without a key. The folder "kernel/" occurs only in the hidden Location,
    // which the search test uses.
    Answer extensionsInfo() override {
        ++calls["extensionsInfo"];
        PlistValue records = PlistValue::array();
        for (const char* name : {"option", "ppp_generic"}) {
            PlistValue details = PlistValue::dictionary();
            details.set("_TITLE_", name);
            details.set("Location", std::string("/lib/modules/6.1.0/kernel/") + name + ".ko");
            PlistValue record = PlistValue::dictionary();
            record.set("Extension Name", name);
            record.set("Version", "1.0");
            record.set("Last Modified", "2026-12-01 10:00:00 +0000");
            record.set("Active", "Yes");
            record.set("hidden:profile_description", details);
            records.arrayRef().push_back(record);
        }
        return records;
    }

    // A value of a kind the window cannot show.
    Answer connectionInfo() override { return PlistValue(42); }

    // Builds two records whose details are archived as XML, enciphered with kKey if sealed and in
    // clear otherwise; both forms are stored as data. It is static so that a saved report can be
    // made from it without gathering anything.
    static PlistValue profileRecords(bool sealed) {
        PlistValue records = PlistValue::array();
        const char* names[] = {"Vodafone", "E-Plus"};
        for (int i = 0; i < 2; ++i) {
            PlistValue details = PlistValue::dictionary();
            details.set("_TITLE_", "Connection Profile Overview:");
            details.set("Profile Name", std::string(names[i]) + " profile");
            const std::string archived = details.toXml();
            PlistValue record = PlistValue::dictionary();
            record.set("Modem Name", "Modem " + std::to_string(i));
            record.set("Provider", names[i]);
            // True for the second record only, E-Plus, which makes it the default profile.
            record.set("hidden:profile_state", i == 1);
            record.set("hidden:profile_description",
                       PlistValue::data(sealed ? *vtsecure::writeSecureStream(archived, kKey) : archived));
            records.arrayRef().push_back(record);
        }
        return records;
    }
};

// On a session bus of the case's own: the save requests that other tests post reach none of its
// reports, and its own reach no other test's.
class SupportInfoWindowTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        // The private bus has to run before GuiTest::SetUp() and before a window exists, so that
        // nothing connects to another session bus first.
        ASSERT_TRUE(bus.startAsSessionBus());
        GuiTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The manager is shared by the tests of the process. A key left in it would let a saved
        // report open without asking for the code.
        manager.clearKeyData();
    }
    void TearDown() override {
        manager.clearKeyData();
        GuiTest::TearDown();
    }

    // The window is really shown, since some tests check the visibility of it or of its parts.
    VTSKLSupportInfoWindowCtrl* newWindow() {
        auto* window = new VTSKLSupportInfoWindowCtrl(collectors, manager);
        window->show();
        return window;
    }
    // Changing the current row makes the window show that section, as a click in the tree would.
    // The title must be one the model knows.
    static void select(VTSKLSupportInfoWindowCtrl& window, const std::string& title) {
        auto* model = static_cast<VTSKLSupportInfoOutlineModel*>(window.contentTreeView()->model());
        window.contentTreeView()->setCurrentIndex(model->indexOfTitle(title));
    }
    // Finds a part by its type and object name. The result is null if either does not match, and
    // callers use it unchecked.
    template <class T>
    static T* child(QWidget& window, const char* name) {
        return window.findChild<T*>(name);
    }
    static QString shownText(QWidget& window) { return child<QTextEdit>(window, "supportInfoView")->toPlainText(); }
    static void describe(QWidget& window, const QString& text) {
        child<QPlainTextEdit>(window, "descriptionView")->setPlainText(text);
    }

    PrivateSessionBus bus;
    QTemporaryDir folder;
    ReportCollectors collectors;
    VTSKLSupportInfoAgentManager& manager = VTSKLSupportInfoAgentManager::getInstance();
};

TEST_F(SupportInfoWindowTest, ANewReportGathersSystemInfoOnlyAndEachSectionOnce) {
    VTSKLSupportInfoWindowCtrl* window = newWindow();
    // The whole map is compared, so a call to another counted collector would fail the test too.
    EXPECT_EQ(collectors.calls, (std::map<std::string, int>{{"systemInfo", 1}}));
    EXPECT_EQ(shownText(*window), "systemInfo value");
    EXPECT_EQ(window->windowTitle(), "skl_supportInfo");
    select(*window, "System Log");
    select(*window, "PPP Log");
    // The second visit comes after another section was shown, so the text must come from what the
    // report kept; the count below stays at 1.
    select(*window, "System Log");
    EXPECT_EQ(collectors.calls["systemLog"], 1);
    EXPECT_EQ(collectors.calls["pppLog"], 1);
    EXPECT_TRUE(shownText(*window).startsWith("boot\nusb 1-1"));
    // A section without data shows so, and is asked again only by a new report.
    select(*window, "Console Log");
    EXPECT_EQ(shownText(*window), "No Information");
}

// Every label's value starts at one tab stop past the widest label, the widest one included.
TEST_F(SupportInfoWindowTest, InfoDictionariesShowAlignedLinesUnderABoldHeading) {
    // The formatter is tested alone, without a window. "A" is far narrower than "Current
    // Localization", so the values line up only if the tabs make up for the difference.
    const VTSKLSupportInfoTextFormat format;
    PlistValue info = PlistValue::dictionary();
    info.set("_TITLE_", "System Info Overview:");
    info.set("A", "1");
    info.set("Current Localization", "en_GB");
    info.set("Memory", "16.00 GB");
    const VTSKLAttributedText text = format.generateDescriptionForInfoDict(info);
    // The length covers the heading without its line break; this is the part to be shown in bold.
    EXPECT_EQ(text.headingLength, int(QString("System Info Overview:").size()));
    QStringList lines = text.text.split('\n');
    // The heading, an empty line, the three entries, and what follows the last line break.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"System Info Overview:", ""}));
    const QFontMetricsF metrics(format.smallFont());
    // A negative value means that no line has been measured yet, so the first line sets the column
    // and the others are compared with it.
    double column = -1;
    for (const QString& line : lines.mid(2, 3)) {
        ASSERT_TRUE(line.contains(":\t")) << line.toStdString();
        // Where the value starts: the label, then its tabs to the next stops.
        const QString label = line.section('\t', 0, 0);
        double at = metrics.horizontalAdvance(label);
        // Moves to the next stop strictly to the right, as a tab does. With stops 40 apart, a
        // label 95 wide gives (2 + 1) * 40 = 120 and a second tab 160; a label that ends exactly
        // at 80 also moves on to 120.
        for (int tabs = int(line.count('\t')); tabs > 0; --tabs)
            at = (std::floor(at / format.tabStopWidth()) + 1) * format.tabStopWidth();
        if (column >= 0) EXPECT_EQ(at, column) << line.toStdString();
        column = at;
    }
    // The widest label is measured with its leading space and colon, and the values must start to
    // the right of it.
    EXPECT_GT(column, metrics.horizontalAdvance(" Current Localization:"));
}

TEST_F(SupportInfoWindowTest, AValueOfAnotherKindIsRefusedWithTheIndicatorStopped) {
    VTSKLSupportInfoWindowCtrl* window = newWindow();
    auto* model = static_cast<VTSKLSupportInfoOutlineModel*>(window->contentTreeView()->model());
    // With its signals blocked the selection changes without starting the section's action. The
    // action is then called directly, so the exception reaches the catch below instead of passing
    // through Qt's signal delivery.
    window->contentTreeView()->selectionModel()->blockSignals(true);
    window->contentTreeView()->setCurrentIndex(model->indexOfTitle("Connection Info"));
    window->contentTreeView()->selectionModel()->blockSignals(false);
    try {
        window->selectedInfoAction();
        ADD_FAILURE() << "no exception";
    } catch (const fnd::VTException& exception) {
        // The collector returned the number 42, which is neither text, a dictionary nor a list of
        // records.
        EXPECT_EQ(exception.name(), "SupportInfoDataFormatException");
        EXPECT_EQ(exception.reason(), "Unsupported data format");
    }
    EXPECT_FALSE(child<QProgressBar>(*window, "showProgress")->isVisible());
    // A progress bar whose minimum and maximum are both 0 shows the busy state, so a maximum of 1
    // means it has ended even though the action threw.
    EXPECT_EQ(child<QProgressBar>(*window, "showProgress")->maximum(), 1);
}

TEST_F(SupportInfoWindowTest, SearchKeepsTheLinesWithTheTextInAnyCase) {
    VTSKLSupportInfoWindowCtrl* window = newWindow();
    select(*window, "System Log");
    auto* search = child<QLineEdit>(*window, "supportInfoSearch");
    search->setText("usb");
    // Both lines match "usb" whatever their case, and they keep their order.
    EXPECT_EQ(shownText(*window), "usb 1-1: new high-speed USB device\nUSB modem switched");
    search->setText("");
    // Clearing the search brings back the complete text, so filtering must not change the kept
    // section. The count below shows that it was not gathered again.
    EXPECT_EQ(shownText(*window), "boot\nusb 1-1: new high-speed USB device\nmodem ready\nUSB modem switched\nend");
    EXPECT_EQ(collectors.calls["systemLog"], 1);
}

TEST_F(SupportInfoWindowTest, TheDefaultProfilesRowIsBoldAndHeadersSort) {
    VTSKLSupportInfoWindowCtrl* window = newWindow();
    select(*window, "Profiles");
    auto* table = child<QTableView>(*window, "supportInfoTableView");
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->columnCount(), 2);  // hidden keys are no columns
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Modem Name");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Provider");
    // Finds a row by its provider in column 1, because sorting moves the rows. It returns -1 if
    // there is none, which gives an invalid index and empty data.
    auto rowOf = [model](const QString& provider) {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 1).data().toString() == provider) return row;
        return -1;
    };
    EXPECT_TRUE(model->index(rowOf("E-Plus"), 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->index(rowOf("Vodafone"), 0).data(Qt::FontRole).value<QFont>().bold());
    // Sorted by provider, Vodafone comes first in descending order and E-Plus in ascending order.
    table->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(model->index(0, 1).data().toString(), "Vodafone");
    table->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(model->index(0, 1).data().toString(), "E-Plus");
    // A live report's details are shown without asking for a code... once the key is valid.
    manager.setKeyData(kKey);
    // The row is looked up again after the sorting, so the details must follow the record and not
    // its former position.
    table->selectRow(rowOf("E-Plus"));
    EXPECT_TRUE(child<QTextEdit>(*window, "supportInfoTableViewText")->toPlainText().contains("E-Plus profile"));
}

// The extension table has the order resource's columns; its search also looks at hidden details.
TEST_F(SupportInfoWindowTest, ExtensionsFollowTheOrderResourceAndSearchTheirDetails) {
    VTSKLSupportInfoWindowCtrl* window = newWindow();
    select(*window, "Extensions");
    QAbstractItemModel* model = child<QTableView>(*window, "supportInfoTableView")->model();
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // An alphabetical order would put "Active" first, so this shows that the columns do not simply
    // follow the sorted keys. The hidden details are no column.
    EXPECT_EQ(headers, (QStringList{"Extension Name", "Version", "Last Modified", "Active"}));
    // No visible column holds this text. It matches only "/kernel/ppp_generic.ko" in the hidden
    // Location, and only if case is ignored; the other module's path continues with "option".
    child<QLineEdit>(*window, "supportInfoSearch")->setText("KERNEL/ppp");
    // Fetched again, in case the search gave the table another model.
    model = child<QTableView>(*window, "supportInfoTableView")->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "ppp_generic");
    child<QTableView>(*window, "supportInfoTableView")->selectRow(0);
    EXPECT_TRUE(child<QTextEdit>(*window, "supportInfoTableViewText")->toPlainText().contains("ppp_generic.ko"));
    EXPECT_FALSE(manager.isValidKeyData());  // no code asked for
}

// A saved report asks for the code once; a wrong code shows empty details and is forgotten.
TEST_F(SupportInfoWindowTest, ASavedReportAsksForTheAccessCodeOnce) {
    // Makes the saved report without a window: the sealed records are put into a content tree, and
    // its serialized form is written to the file.
    VTSKLSupportInfoContentDataSource tree;
    tree.setData(ReportCollectors::profileRecords(true), "Profiles");
    const QString path = folder.filePath("report.sklsi");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(tree.getContentData()));
    file.close();

    appkit::ScriptedWindowResponder responder;
    // Returns a handler that types the code and presses OK. The code is captured by value because
    // the handler runs long after this call has returned.
    auto typeCode = [](const QString& code) {
        return [code](QWidget& sheet) {
            sheet.findChild<QLineEdit*>("accessCodeTextField")->setText(code);
            QTest::mouseClick(sheet.findChild<QPushButton*>("accessCodeOkButton"), Qt::LeftButton);
        };
    };
    // The answers are used in order, first the wrong code and then the right one. The wrong one
    // also has sixteen characters, so its length cannot be what gives it away.
    responder.answer(typeCode("WRONGKEY12345678"));
    responder.answer(typeCode(kKey));

    auto* window = new VTSKLSupportInfoWindowCtrl(collectors, manager, VTSKLSupportInfoWindowCtrl::Opening::FromFile);
    ASSERT_TRUE(window->readFromFile(path));
    window->show();
    EXPECT_EQ(window->windowTitle(), "report.sklsi");
    select(*window, "Profiles");
    auto* table = child<QTableView>(*window, "supportInfoTableView");
    auto* details = child<QTextEdit>(*window, "supportInfoTableViewText");
    table->selectRow(0);
    // The first row with details brings up the sheet. The wrong code opens nothing, so the details
    // stay empty and the manager holds no valid key afterwards.
    EXPECT_EQ(responder.sheets(), QStringList{"support_info_access_win"});
    EXPECT_EQ(details->toPlainText(), "");
    EXPECT_FALSE(manager.isValidKeyData());
    // Since the wrong code was forgotten, the next row asks again, and this time the code opens
    // the details.
    table->selectRow(1);
    EXPECT_EQ(responder.sheets().size(), 2);
    EXPECT_TRUE(details->toPlainText().contains("E-Plus profile"));  // rows sorted by modem name
    // Back on the row that failed before: the key is now kept, so no third sheet appears and its
    // details can be read.
    table->selectRow(0);
    EXPECT_EQ(responder.sheets().size(), 2);
    EXPECT_TRUE(details->toPlainText().contains("Vodafone profile"));
    // Nothing of a read report is gathered.
    select(*window, "System Log");
    // The file holds only the "Profiles" section, so this one is empty.
    EXPECT_EQ(shownText(*window), "No Information");
    // Not even the system info was gathered, which a new report fetches at once.
    EXPECT_TRUE(collectors.calls.empty());
}

TEST_F(SupportInfoWindowTest, PrintingToPdfHoldsTheShownText) {
    VTSKLSupportInfoWindowCtrl* window = newWindow();
    select(*window, "System Log");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("report.pdf"));
    window->printOperationWithSettings(printer);
    QProcess text;
    // The "-" makes pdftotext write to standard output, so the text is read straight from the
    // process.
    text.start("pdftotext", {folder.filePath("report.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Single lines are looked for rather than the whole text, because the page layout may change
    // spaces and breaks.
    EXPECT_TRUE(printed.contains("usb 1-1: new high-speed USB device")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("USB modem switched"));
}

TEST_F(SupportInfoWindowTest, NoSaveWithoutADescription) {
    appkit::ScriptedWindowResponder responder;
    VTSKLSupportInfoWindowCtrl* window = newWindow();
    const QString hint = child<QPlainTextEdit>(*window, "descriptionView")->toPlainText();
    EXPECT_EQ(hint, "Please describe your problem here.");
    // The untouched hint counts as no description, just like an empty text. The hint is read from
    // the window, so this also holds if the window puts it there in another way.
    for (const QString& description : {hint, QString()}) {
        describe(*window, description);
        // Each round needs its own answer, as each attempt to save shows one alert.
        responder.answer([](QWidget& sheet) { static_cast<QDialog&>(sheet).reject(); });
        window->saveAction();
    }
    EXPECT_EQ(responder.sheets(), (QStringList{"descriptionMissing", "descriptionMissing"}));
}

// The window's own Cancel, pressed while the alert's loop runs (as the accessibility bus presses a
// button of a window that a sheet blocks), ends the alert and closes the window after it.
TEST_F(SupportInfoWindowTest, CancelDuringTheAlertClosesTheWindowOnceTheAlertHasReturned) {
    appkit::ScriptedWindowResponder responder;
    // The guarded pointer becomes null when the window is deleted, which the checks below rely on.
    QPointer<VTSKLSupportInfoWindowCtrl> window = newWindow();
    describe(*window, QString());
    responder.answer([&](QWidget&) {
        // The click is put off until the alert's event loop runs, so it comes from inside the loop
        // and not from the responder's handler. The window serves as context, so the click is
        // dropped if the window is gone.
        QTimer::singleShot(0, window, [&] { child<QPushButton>(*window, "cancelButton")->click(); });
    });
    window->saveAction();
    EXPECT_EQ(responder.sheets(), QStringList{"descriptionMissing"});
    // saveAction() was still running on the window when Cancel was pressed. Deleting it at that
    // moment would have left the call working on a destroyed object, so it may only be hidden
    // here.
    ASSERT_TRUE(window) << "the window lives until its alert has returned";
    EXPECT_FALSE(window->isVisible());
    window->saveAction();
    EXPECT_EQ(responder.sheets(), QStringList{"descriptionMissing"}) << "a closing window shows no more sheets";
    // The deletion needs the event loop, which qWaitFor keeps running until the pointer is null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000)) << "then it is gone";
}

TEST_F(SupportInfoWindowTest, SavingThroughThePanelWritesTheReportAndItsArchive) {
    appkit::ScriptedWindowResponder responder;
    VTSKLSupportInfoWindowCtrl* window = newWindow();
    describe(*window, "No connection after the update");
    const QString path = folder.filePath("report.sklsi");
    // The path is captured by value. accept() is called through QDialog because QFileDialog
    // declares it protected; being virtual, it still runs the file dialog's own version.
    responder.answer([path](QWidget& sheet) {
        auto& panel = static_cast<QFileDialog&>(sheet);
        panel.selectFile(path);
        static_cast<QDialog&>(panel).accept();
    });
    window->saveAction();
    EXPECT_EQ(responder.sheets(), QStringList{"savePanel"});
    std::optional<PlistValue> saved = PlistValue::readFile(path.toStdString());
    ASSERT_TRUE(saved);
    // The second element of the description entry is the user's text.
    EXPECT_EQ(saved->find("[description]")->arrayValue()[1], PlistValue("No connection after the update"));
    EXPECT_TRUE(QFile::exists(path + ".zip"));
    // The title changes from the default name to the name of the saved file.
    EXPECT_EQ(window->windowTitle(), "report.sklsi");
    // The report and its archive are the user's alone, also when saved again over files that
    // anyone could read.
    const auto userAlone = [&path] {
        // For a file of the current user Qt reports the owner bits a second time as user bits, so
        // mode 0600 appears as these four flags. Any group or other bit makes the comparison fail,
        // and the message names the file.
        for (const QString& saved : {path, path + ".zip"})
            if (QFile::permissions(saved) !=
                (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser))
                return ::testing::AssertionFailure() << saved.toStdString() << " " << int(QFile::permissions(saved));
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(userAlone());
    // Opens both files to mode 0644. Saving again must narrow them, which would not happen if the
    // rights were set only when a file is created.
    for (const QString& saved : {path, path + ".zip"})
        QFile::setPermissions(
            saved, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The report already has a path, so this saves to it directly, and the list of sheets stays at
    // the one panel.
    window->saveDocument();
    EXPECT_EQ(responder.sheets(), QStringList{"savePanel"}) << "saved again without the panel";
    EXPECT_TRUE(userAlone());
}

// The save request of the main application reaches every open report over the session bus.
TEST_F(SupportInfoWindowTest, TheSaveSignalOpensTheSavePanelOfEveryReport) {
    appkit::ScriptedWindowResponder responder;
    // One answer for each window's panel. Both are rejected, so nothing is written.
    for (int i = 0; i < 2; ++i) responder.answer([](QWidget& sheet) { static_cast<QDialog&>(sheet).reject(); });
    VTSKLSupportInfoWindowCtrl* first = newWindow();
    VTSKLSupportInfoWindowCtrl* second = newWindow();
    // Without a description the request would bring up the alert about the missing description
    // instead of the save panel.
    describe(*first, "first");
    describe(*second, "second");
    ASSERT_TRUE(fnd::DistributedNotificationCenter::defaultCenter().postNotification(
        VTSKLSupportInfoWindowCtrl::kSaveNotification));
    // The request comes back over the bus asynchronously, so the event loop has to run until both
    // panels have been answered, for at most ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return responder.sheets().size() == 2; }, 10000));
    EXPECT_EQ(responder.sheets(), (QStringList{"savePanel", "savePanel"}));
}

}  // namespace
