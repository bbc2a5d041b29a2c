/*
 * Runs the window of one support report: browsing, searching, printing, saving and mailing it.
 * buildWindow makes the widgets, then windowControllerDidLoadNib attaches the document's outline
 * and selects a section. Each selection goes through selectedInfoAction, which gathers a value
 * still lacking, and showValue, which picks the text or table page by the value's type. Saving and
 * sending share writeTo and the document's archiver. Dialogs go through runSheet, so that a close
 * requested meanwhile can wait until their loops have ended.
 */
#include "VTSKLSupportInfoWindowCtrl.h"

#include "AtomicReplacement.h"

#include <sys/stat.h>
#include <syslog.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "DistributedNotificationCenter.h"
#include "ExceptionBoundary.h"
#include "VTException.h"
#include "VTSKLSIAccessCodeWindowCtrl.h"
#include "VTSKLSITableDataSource.h"
#include "VTSKLSupportInfoAgentManager.h"
#include "VTSKLSupportInfoOutlineModel.h"
#include "VTSupportInfoMail.h"
#include "WindowResponder.h"

namespace {

// The page numbers follow the order of the addWidget calls on supportInfoViewSwitch in
// buildWindow.
constexpr int kTextPage = 0;   // "TEXT_VIEW"
constexpr int kTablePage = 1;  // "TABLE_TEXT_VIEW"
const char* const kNoInformation = VTSKLSupportInfoContentDataSource::kNoInformation;

// Turns an archived value (the property-list bytes of a value) back into the value; nothing for
// bytes that are no property list.
std::optional<fnd::PlistValue> unarchive(const fnd::PlistValue& value) {
    // Only Data counts as archived; a string, array or dictionary is passed on as it is.
    if (value.type() != fnd::PlistValue::Type::Data) return value;
    return fnd::PlistValue::fromData(value.stringValue());
}

// A busy indicator is seen only while it runs.
void runIndicator(QProgressBar* bar, bool running) {
    // A range of 0 to 0 puts QProgressBar into its busy state; 0 to 1 ends it.
    bar->setRange(0, running ? 0 : 1);
    bar->setVisible(running);
}

// A new folder only this user can enter, under the user's cache, for one report to be sent.
QString makeSendFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/skerrylink";
    if (!QDir().mkpath(base)) return {};
    // mkdtemp writes the chosen name over the X characters, so it needs a buffer of its own to
    // change. An empty result stands for failure, which sendAction tests before it uses the path.
    QByteArray pattern = QFile::encodeName(base + "/send-XXXXXX");
    if (!mkdtemp(pattern.data())) return {};
    return QFile::decodeName(pattern);
}

}  // namespace

VTSKLSupportInfoWindowCtrl::VTSKLSupportInfoWindowCtrl(VTSKLSupportInfoCollectors& collectors,
                                                       VTSKLSupportInfoAgentManager& keys, Opening opening)
    : keys_(keys), document_(std::make_unique<VTSKLSupportInfoDocument>(collectors)) {
    // The window deletes itself once a close is accepted, so it has to live on the heap.
    // closeEvent and runSheet are built around this.
    setAttribute(Qt::WA_DeleteOnClose);
    buildWindow();
    // Each start of a running single-shot timer begins the 500 ms again, so quick steps through
    // the outline lead to one scroll, for the section shown last.
    scrollTimer.setSingleShot(true);
    scrollTimer.setInterval(500);
    connect(&scrollTimer, &QTimer::timeout, this, &VTSKLSupportInfoWindowCtrl::scrollToEnd);
    // Deferred, so that the panels of every open report come up, not one after another.
    saveObservation_ = fnd::DistributedNotificationCenter::defaultCenter().addObserver(
        kSaveNotification, QString(), [this](const QString&, const QString&) {
            // Passing this window as context drops the call if the window is gone before the event
            // loop gets to it.
            QTimer::singleShot(0, this, &VTSKLSupportInfoWindowCtrl::saveAction);
        });
    // A report opened from a file has no content yet; readFromFile makes this call after loading
    // it.
    if (opening == Opening::NewReport) windowControllerDidLoadNib();
}

VTSKLSupportInfoWindowCtrl::~VTSKLSupportInfoWindowCtrl() {
    // The observer's callback holds a pointer to this window and must not outlive it.
    fnd::DistributedNotificationCenter::defaultCenter().removeObserver(saveObservation_);
}

bool VTSKLSupportInfoWindowCtrl::readFromFile(const QString& path) {
    QFile file(path);
    // The size is tested before readAll, so an oversized file is turned away without being loaded
    // into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(VTSKLSupportInfoContentDataSource::kMaxDocumentSize))
        return false;
    const QByteArray bytes = file.readAll();
    if (!document_->loadDataRepresentation(std::string_view(bytes.constData(), size_t(bytes.size())),
                                           VTSKLSupportInfoDocument::kDocumentType))
        return false;
    // Builds a throwaway outline to learn whether the report's tree is acceptable. Without this
    // test a refused report would open as a window with an empty outline.
    if (const VTSKLSupportInfoOutlineModel outline(document_->dataSource()); !outline.refusal().empty()) {
        syslog(LOG_ERR, "Error read support info content: %s", outline.refusal().c_str());
        return false;
    }
    // Set only after every check has passed, so a refused file does not become the target of
    // saveDocument.
    fileName_ = QFileInfo(path).absoluteFilePath();
    windowControllerDidLoadNib();
    return true;
}

void VTSKLSupportInfoWindowCtrl::buildWindow() {
    setObjectName("mySIWindow");
    resize(900, 640);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    supportInfoTitle = new QLabel(central);
    supportInfoTitle->setObjectName("supportInfoTitle");
    // By default a QLabel guesses whether its text is rich text. The title may come from a report
    // file, so markup in it is shown literally.
    supportInfoTitle->setTextFormat(Qt::PlainText);
    QFont headingFont = supportInfoTitle->font();
    headingFont.setBold(true);
    supportInfoTitle->setFont(headingFont);
    auto* top = new QHBoxLayout;
    top->addWidget(supportInfoTitle, 1);
    showProgress = new QProgressBar(central);
    showProgress->setObjectName("showProgress");
    showProgress->setTextVisible(false);
    runIndicator(showProgress, false);
    showProgress->setMaximumWidth(80);
    top->addWidget(showProgress);
    supportInfoSearch = new QLineEdit(central);
    supportInfoSearch->setObjectName("supportInfoSearch");
    supportInfoSearch->setClearButtonEnabled(true);
    supportInfoSearch->setPlaceholderText(VTSKLSupportInfoTextFormat::localized("Search"));
    supportInfoSearch->setMaximumWidth(220);
    top->addWidget(supportInfoSearch);
    layout->addLayout(top);

    // A QSplitter takes in child widgets as they are created: the outline becomes pane 0 and the
    // page stack pane 1, which gets the stretch below.
    auto* splitter = new QSplitter(Qt::Horizontal, central);
    contentOutlineView = new QTreeView(splitter);
    contentOutlineView->setObjectName("contentOutlineView");
    contentOutlineView->setHeaderHidden(true);
    contentOutlineView->setFont(format_.smallFont());
    supportInfoViewSwitch = new QStackedWidget(splitter);
    supportInfoViewSwitch->setObjectName("supportInfoViewSwitch");
    supportInfoView = new QTextEdit(supportInfoViewSwitch);
    supportInfoView->setObjectName("supportInfoView");
    supportInfoView->setReadOnly(true);
    supportInfoView->setFont(format_.smallFont());
    // Must be the tab distance format_ calculates with; with another one the values behind the
    // labels would not line up.
    supportInfoView->setTabStopDistance(format_.tabStopWidth());
    supportInfoViewSwitch->addWidget(supportInfoView);
    auto* tablePage = new QSplitter(Qt::Vertical, supportInfoViewSwitch);
    supportInfoTableView = new QTableView(tablePage);
    supportInfoTableView->setObjectName("supportInfoTableView");
    supportInfoTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    supportInfoTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    supportInfoTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    supportInfoTableView->verticalHeader()->hide();
    supportInfoTableView->setSortingEnabled(true);
    supportInfoTableViewText = new QTextEdit(tablePage);
    supportInfoTableViewText->setObjectName("supportInfoTableViewText");
    supportInfoTableViewText->setReadOnly(true);
    supportInfoTableViewText->setFont(format_.smallFont());
    supportInfoTableViewText->setTabStopDistance(format_.tabStopWidth());
    supportInfoViewSwitch->addWidget(tablePage);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    layout->addWidget(new QLabel(VTSKLSupportInfoTextFormat::localized("Problem description:"), central));
    descriptionView = new QPlainTextEdit(central);
    descriptionView->setObjectName("descriptionView");
    descriptionView->setMaximumHeight(110);
    layout->addWidget(descriptionView);
    // Runs for changes made by code too, so the text that windowControllerDidLoadNib puts in also
    // reaches document_->description, from which the report is written.
    connect(descriptionView, &QPlainTextEdit::textChanged, this,
            [this] { document_->description = descriptionView->toPlainText().toStdString(); });

    auto* buttons = new QHBoxLayout;
    sendProgress = new QProgressBar(central);
    sendProgress->setObjectName("sendProgress");
    sendProgress->setTextVisible(false);
    runIndicator(sendProgress, false);
    sendProgress->setMaximumWidth(80);
    buttons->addWidget(sendProgress);
    buttons->addStretch(1);
    // The untranslated texts also give the object names, "Cancel" becoming "cancelButton", so the
    // names stay the same in every language.
    const std::pair<const char*, void (VTSKLSupportInfoWindowCtrl::*)()> actions[] = {
        {"Cancel", &VTSKLSupportInfoWindowCtrl::cancelAction},
        {"Save", &VTSKLSupportInfoWindowCtrl::saveAction},
        {"Send", &VTSKLSupportInfoWindowCtrl::sendAction}};
    for (const auto& [text, action] : actions) {
        auto* button = new QPushButton(VTSKLSupportInfoTextFormat::localized(text), central);
        button->setObjectName(QString(text).toLower() + "Button");
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    setCentralWidget(central);

    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &VTSKLSupportInfoWindowCtrl::saveDocument);
    auto* print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, this, [this] { printShowingPrintPanel(true); });
    connect(supportInfoSearch, &QLineEdit::textChanged, this, &VTSKLSupportInfoWindowCtrl::search);
}

// Connects the loaded or new document to the widgets. It needs buildWindow to have run, and it
// makes outlineModel_, on which selectTitle and selectedTitle depend.
void VTSKLSupportInfoWindowCtrl::windowControllerDidLoadNib() {
    VTSKLSupportInfoContentDataSource& content = document_->dataSource();
    delete outlineModel_;
    outlineModel_ = new VTSKLSupportInfoOutlineModel(content, this);
    contentOutlineView->setModel(outlineModel_);
    contentOutlineView->expandAll();
    // setModel gives the view a new selection model, so the connection has to come after it.
    // selectedInfoAction can throw, and an exception must not pass through Qt's signal delivery,
    // hence the wrapper.
    connect(contentOutlineView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { appkit::catchAtBoundary([this] { selectedInfoAction(); }); });
    setWindowTitle(fileName_.isEmpty() ? "skl_supportInfo" : QFileInfo(fileName_).fileName());
    // A report read from a file shows its own product title and description. A new one takes the
    // title from the agent manager and starts with the hint, which checkSupportInfoDescription
    // does not accept as a description.
    if (document_->docHistory != VTSKLSupportInfoDocument::kNewDocument) {
        const fnd::PlistValue* product = content.getValueByKey("skerrylink Info");
        std::optional<fnd::PlistValue> info = content.getDataForKey("skerrylink Info");
        supportInfoTitle->setText(info && info->isDictionary() && product
                                      ? QString::fromStdString(VTSKLSupportInfoAgentManager::getSupportInfoTitle(*info))
                                      : QString());
        const std::optional<fnd::PlistValue> description = content.getDataForKey("[description]");
        descriptionView->setPlainText(
            description && description->isString() ? QString::fromStdString(description->stringValue()) : QString());
    } else {
        supportInfoTitle->setText(QString::fromStdString(VTSKLSupportInfoAgentManager::getSupportInfoTitle()));
        descriptionView->setPlainText(VTSKLSupportInfoTextFormat::localized(kDescriptionHint));
    }
    // Changing the current item fires currentChanged, so this also fills the right-hand side for
    // the first time.
    selectTitle("System Info");
    raise();
    activateWindow();
}

void VTSKLSupportInfoWindowCtrl::selectTitle(const std::string& title) {
    const QModelIndex index = outlineModel_->indexOfTitle(title);
    contentOutlineView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

std::string VTSKLSupportInfoWindowCtrl::selectedTitle() const {
    return outlineModel_->titleOf(contentOutlineView->currentIndex());
}

// Shows the selected section and gathers its data at the first visit. A section's value is a pair:
// the accessor's name, then the data or kNoInformation. Titles without such a pair leave the view
// as it is.
void VTSKLSupportInfoWindowCtrl::selectedInfoAction() {
    // The destructor hides the indicator on each way out, including the early returns and a throw.
    struct RunningIndicator {
        explicit RunningIndicator(QProgressBar* bar) : bar(bar) { runIndicator(bar, true); }
        ~RunningIndicator() { runIndicator(bar, false); }
        QProgressBar* bar;
    } running(showProgress);
    VTSKLSupportInfoContentDataSource& content = document_->dataSource();
    const std::string title = selectedTitle();
    const fnd::PlistValue* found = content.getValueByKey(title);
    if (!found) return;
    // A section that has children of its own keeps its pair under kParentKey.
    if (found->isDictionary()) found = found->find(VTSKLSupportInfoContentDataSource::kParentKey);
    if (!found || !found->isArray() || found->arrayValue().size() != 2) return;
    std::optional<fnd::PlistValue> value = unarchive(found->arrayValue()[1]);
    if (!value) throw fnd::VTException("SupportInfoDataFormatException", "Unsupported data format");
    // A report from a file keeps its gaps: filling them would mix this machine's data into someone
    // else's report.
    if (*value == fnd::PlistValue(kNoInformation) && document_->docHistory != VTSKLSupportInfoDocument::kReadFromFile) {
        VTSKLSupportInfoProtocol::Answer answer = performAccessor(*document_, found->arrayValue()[0].stringValue());
        value = answer ? *answer : fnd::PlistValue(kNoInformation);
        // Writes the answer into the element that was found, so the next visit shows it without
        // gathering it again. If there was no answer, kNoInformation stays and the next visit asks
        // once more.
        const_cast<fnd::PlistValue*>(found)->arrayRef()[1] = *value;
    }
    showValue(*value);
    // Clearing the field would fire textChanged, and search calls selectedInfoAction for an empty
    // text, so without the block this method would call itself again.
    supportInfoSearch->blockSignals(true);
    supportInfoSearch->clear();
    supportInfoSearch->blockSignals(false);
    if (supportInfoViewSwitch->currentIndex() == kTextPage) {
        postScrollDown();
        // The search works on what is shown now, so it gets its content after showValue. Later
        // searches filter this full text and not an earlier result.
        searchController.setContentText(supportInfoView->toPlainText());
    } else {
        searchController.setContent(tableDataSource ? tableDataSource->getRecords() : fnd::PlistValue::array());
    }
}

void VTSKLSupportInfoWindowCtrl::showValue(const fnd::PlistValue& value) {
    if (value.isString()) {
        supportInfoView->clear();
        // setPlainText takes over the current character format; without the reset, a plain text
        // shown after a dictionary could inherit the bold of its heading.
        supportInfoView->setCurrentCharFormat(QTextCharFormat());
        supportInfoView->setPlainText(value == fnd::PlistValue(kNoInformation)
                                          ? VTSKLSupportInfoTextFormat::localized(kNoInformation)
                                          : QString::fromStdString(value.stringValue()));
        supportInfoViewSwitch->setCurrentIndex(kTextPage);
    } else if (value.isArray()) {
        updateTable(value);
        supportInfoTableViewText->clear();
        supportInfoViewSwitch->setCurrentIndex(kTablePage);
    } else if (value.isDictionary()) {
        showAttributed(supportInfoView, format_.generateDescriptionForInfoDict(value));
        supportInfoViewSwitch->setCurrentIndex(kTextPage);
    } else {
        // Numbers and other types have no display of their own at the top level; a number is shown
        // only inside a dictionary or a table cell.
        throw fnd::VTException("SupportInfoDataFormatException", "Unsupported data format");
    }
}

void VTSKLSupportInfoWindowCtrl::showAttributed(QTextEdit* view, const VTSKLAttributedText& text) {
    view->clear();
    view->setPlainText(text.text);
    QTextCursor cursor(view->document());
    QTextCharFormat regular;
    regular.setFont(format_.smallFont());
    // The regular format goes on the whole text first. Applied after the bold one, it would wipe
    // out the heading.
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(regular);
    QTextCharFormat bold;
    bold.setFont(format_.smallBoldFont());
    cursor.setPosition(0);
    // headingLength counts QString characters, as cursor positions do: a heading "System Info" has
    // 11, so positions 0 to 11 turn bold.
    cursor.setPosition(text.headingLength, QTextCursor::KeepAnchor);
    cursor.setCharFormat(bold);
}

// Extensions take their columns and their order from a resource list. Other tables use the keys of
// the first record, so a key found only in later records gets no column, and an empty list gives a
// table without columns.
void VTSKLSupportInfoWindowCtrl::updateTable(const fnd::PlistValue& records) {
    std::vector<std::string> columns;
    if (selectedTitle() == "Extensions") {
        std::optional<fnd::PlistValue> resource = fnd::PlistValue::readFile(
            VTSKLSupportInfoContentDataSource::resourcesFolder() + "/support_info_order.plist");
        if (const fnd::PlistValue* extensions = resource ? resource->find("Extensions") : nullptr)
            for (const fnd::PlistValue& column : extensions->arrayValue()) columns.push_back(column.stringValue());
    } else if (!records.arrayValue().empty()) {
        for (const auto& [key, value] : records.arrayValue().front().dictValue()) columns.push_back(key);
    }
    // Hidden keys stay in the records: "hidden:profile_description" gets no column but is read
    // when its row is selected.
    std::erase_if(columns, [](const std::string& column) { return column.starts_with("hidden"); });
    delete tableDataSource;
    tableDataSource = new VTSKLSITableDataSource(records, columns, format_.smallFont(), format_.smallBoldFont(), this);
    supportInfoTableView->setModel(tableDataSource);
    for (size_t i = 0; i < columns.size(); ++i)
        supportInfoTableView->setColumnWidth(int(i), int(format_.getMaxWidthForColumn(columns[i], records)));
    supportInfoTableView->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // Sorted explicitly, because the header reports nothing when its indicator already stands on
    // column 0 in ascending order.
    tableDataSource->sort(0, Qt::AscendingOrder);
    supportInfoTableView->clearSelection();
    connect(supportInfoTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VTSKLSupportInfoWindowCtrl::selectedProfileAction);
}

// Shows the details of the selected profile, asking for the access code when no valid key is held.
// Extensions take another path, as their details need no code.
void VTSKLSupportInfoWindowCtrl::selectedProfileAction() {
    if (selectedTitle() == "Extensions") return selectedKextAction();
    // Taken from the view and not from tableDataSource, because during a search the view shows
    // searchDataSource. The selected row is used as the position in that model's getRecords.
    auto* shown = qobject_cast<VTSKLSITableDataSource*>(supportInfoTableView->model());
    const QModelIndexList rows = supportInfoTableView->selectionModel()->selectedRows();
    if (!shown || rows.isEmpty()) return supportInfoTableViewText->clear();
    const fnd::PlistValue* details =
        shown->getRecords().arrayValue()[size_t(rows.front().row())].find("hidden:profile_description");
    if (!keys_.isValidKeyData()) queryAccessCode();
    // The sheet may have been cancelled or given an unusable code, so the key is tested again
    // before anything is deciphered.
    if (!keys_.isValidKeyData()) return;
    std::optional<std::string> archived;
    if (details) archived = details->stringValue();
    // The details are enciphered only in a saved report. In a new one they are already the bytes
    // of a property list and go straight to fromData.
    if (archived && document_->docHistory == VTSKLSupportInfoDocument::kReadFromFile)
        archived = keys_.decryptData(*archived);
    std::optional<fnd::PlistValue> info;
    if (archived) info = fnd::PlistValue::fromData(*archived);
    if (!info || !info->isDictionary()) {
        // Details from a file that do not decode to a dictionary suggest a wrong code. Dropping
        // the key makes the next selection ask again; otherwise the bad key would be used each
        // time.
        if (document_->docHistory == VTSKLSupportInfoDocument::kReadFromFile) keys_.clearKeyData();
        return supportInfoTableViewText->clear();
    }
    showAttributed(supportInfoTableViewText, format_.generateDescriptionForInfoDict(*info));
}

void VTSKLSupportInfoWindowCtrl::selectedKextAction() {
    auto* shown = qobject_cast<VTSKLSITableDataSource*>(supportInfoTableView->model());
    const QModelIndexList rows = supportInfoTableView->selectionModel()->selectedRows();
    if (!shown || rows.isEmpty()) return supportInfoTableViewText->clear();
    const fnd::PlistValue* details =
        shown->getRecords().arrayValue()[size_t(rows.front().row())].find("hidden:profile_description");
    // Here the details are a plain dictionary, neither archived nor enciphered.
    if (!details || !details->isDictionary()) return supportInfoTableViewText->clear();
    showAttributed(supportInfoTableViewText, format_.generateDescriptionForInfoDict(*details));
}

void VTSKLSupportInfoWindowCtrl::queryAccessCode() {
    VTSKLSIAccessCodeWindowCtrl sheet(this);
    runSheet(sheet);
    // The sheet's result is not looked at; selectedProfileAction tests the key itself afterwards.
    keys_.setKeyData(sheet.accessCode().toStdString());
}

// Runs at each change of the search field. An empty field shows the whole section again through
// selectedInfoAction; otherwise the matching lines or records replace what is shown.
void VTSKLSupportInfoWindowCtrl::search() {
    searchController.setSearchString(supportInfoSearch->text());
    if (supportInfoSearch->text().isEmpty()) return selectedInfoAction();
    if (supportInfoViewSwitch->currentIndex() == kTextPage) {
        supportInfoView->setCurrentCharFormat(QTextCharFormat());
        supportInfoView->setPlainText(searchController.arrangedLines().join('\n'));
        return;
    }
    supportInfoTableView->clearSelection();
    delete searchDataSource;
    // The columns come from tableDataSource, which exists here because the table page is shown
    // only after updateTable. It keeps the full records while searchDataSource holds the matches.
    searchDataSource = new VTSKLSITableDataSource(searchController.arrangedRecords(), tableDataSource->columns(),
                                                  format_.smallFont(), format_.smallBoldFont(), this);
    supportInfoTableView->setModel(searchDataSource);
    // Needed again because setModel has given the table another selection model; without it,
    // selecting a match would show no details.
    connect(supportInfoTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VTSKLSupportInfoWindowCtrl::selectedProfileAction);
}

void VTSKLSupportInfoWindowCtrl::postScrollDown() { scrollTimer.start(); }

void VTSKLSupportInfoWindowCtrl::scrollToEnd() {
    // The page can change within the 500 ms, so it is tested when the timer fires. Texts of up to
    // five characters are left alone.
    if (supportInfoViewSwitch->currentIndex() != kTextPage || supportInfoView->toPlainText().size() <= 5) return;
    QTextCursor cursor(supportInfoView->document());
    cursor.movePosition(QTextCursor::End);
    supportInfoView->setTextCursor(cursor);
    supportInfoView->ensureCursorVisible();
}

void VTSKLSupportInfoWindowCtrl::printOperationWithSettings(QPrinter& printer) {
    supportInfoView->document()->print(&printer);
}

void VTSKLSupportInfoWindowCtrl::printShowingPrintPanel(bool showPanels) {
    QPrinter printer;
    if (showPanels) {
        QPrintDialog panel(&printer, this);
        panel.setObjectName("printPanel");
        // The dialog changes the printer object directly; cancelling it prints nothing. Without
        // the panel the printer keeps its default settings.
        if (runSheet(panel) != QDialog::Accepted) return;
    }
    printOperationWithSettings(printer);
}

// Shows a dialog and waits in a local event loop for its end, so callers can read the result on
// the next line. Sheets may nest; sheets_ holds them with the innermost last.
int VTSKLSupportInfoWindowCtrl::runSheet(QDialog& sheet) {
    // Once a close is pending, a caller that goes on after its own sheet gets a rejection at once
    // instead of opening another dialog on a closing window.
    if (closeWhenSheetsEnd_) return QDialog::Rejected;
    bool ended = false;
    QEventLoop loop;
    connect(&sheet, &QDialog::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    sheets_.emplace_back(&sheet);
    appkit::WindowResponder::current().presentSheet(sheet, *this);
    // presentSheet may already have finished the sheet. The quit would then have come before exec,
    // and the loop would wait for an end that is past.
    if (!ended) loop.exec();
    sheets_.pop_back();
    sheet.hide();
    // A close asked for while the sheet ran happens now, outside every loop of this window.
    if (closeWhenSheetsEnd_ && sheets_.empty()) close();
    return sheet.result();
}

void VTSKLSupportInfoWindowCtrl::closeEvent(QCloseEvent* event) {
    if (sheets_.empty()) return QMainWindow::closeEvent(event);
    // A sheet's loop runs on this window's stack, with the sheet on it: deleting the window from
    // inside that loop would free both under it. The sheets end first, then the window closes.
    event->ignore();
    // Set before the sheets are rejected, so that runSheet finds it when its loop returns and the
    // outermost one calls close again.
    closeWhenSheetsEnd_ = true;
    // reject only tells the loops to quit. Entries leave sheets_ later, as each runSheet returns,
    // so the list does not change during this loop.
    for (QDialog* sheet : sheets_) sheet->reject();
}

int VTSKLSupportInfoWindowCtrl::alert(const QString& name, const QString& title, const QString& message,
                                      bool offerSave) {
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Cancel, this);
    box.setObjectName(name);
    box.setText(title);
    box.setInformativeText(message);
    box.button(QMessageBox::Cancel)->setText(VTSKLSupportInfoTextFormat::localized("Cancel"));
    if (offerSave) box.addButton(QMessageBox::Save)->setText(VTSKLSupportInfoTextFormat::localized("Save"));
    runSheet(box);
    // The standard button is returned, whatever its translated text. If the box ended without a
    // click, as when the window closes, the result is NoButton, so callers compare with the button
    // they want.
    return box.standardButton(box.clickedButton());
}

bool VTSKLSupportInfoWindowCtrl::checkSupportInfoDescription() {
    const QString text = descriptionView->toPlainText();
    // The untouched hint counts as missing. It is compared in its localised form, just as
    // windowControllerDidLoadNib put it into the field.
    if (!text.isEmpty() && text != VTSKLSupportInfoTextFormat::localized(kDescriptionHint)) return true;
    alert("descriptionMissing", VTSKLSupportInfoTextFormat::localized("Description missing"),
          VTSKLSupportInfoTextFormat::localized("Please descript your problem first."), false);
    return false;
}

bool VTSKLSupportInfoWindowCtrl::writeTo(const QString& path) {
    // The report is gathered completely before the file is opened, so the replacement is not left
    // open while the collectors work.
    const std::string bytes = document_->dataRepresentationOfType(VTSKLSupportInfoDocument::kDocumentType);
    // The report holds the user's logs and profiles: for the user alone, also over an older file.
    posixfile::AtomicReplacement file(path.toStdString());
    // Each step runs only if the one before succeeded, so commit is reached only when all bytes
    // have been written.
    return file.open(0600) && file.write(bytes.data(), bytes.size()) && file.commit();
}

bool VTSKLSupportInfoWindowCtrl::saveAndArchive(const QString& path) {
    if (!writeTo(path)) {
        alert("saveFailed", VTSKLSupportInfoTextFormat::localized("The report could not be saved."), path, false);
        return false;
    }
    // Set before archiving: the report itself is saved by now, so a failed archive still leaves
    // the window tied to that file and the next save goes there.
    fileName_ = path;
    setWindowTitle(QFileInfo(path).fileName());
    if (!VTSKLSupportInfoDocument::createArchiveForSavedDoc(path.toStdString())) {
        alert("archiveFailed", VTSKLSupportInfoTextFormat::localized("The report could not be archived."),
              path + ".zip", false);
        return false;
    }
    return true;
}

// Reached from the button, the save notification, the save shortcut on an unnamed report, and a
// failed sending.
void VTSKLSupportInfoWindowCtrl::saveAction() {
    if (!checkSupportInfoDescription()) return;
    QFileDialog panel(this, QString(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    panel.setObjectName("savePanel");
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setNameFilter("*.sklsi");
    // A typed name "report" becomes "report.sklsi", and its archive then becomes
    // "report.sklsi.zip" beside it.
    panel.setDefaultSuffix("sklsi");
    panel.selectFile("skl_supportInfo");
    if (runSheet(panel) != QDialog::Accepted || panel.selectedFiles().isEmpty()) return;
    saveAndArchive(panel.selectedFiles().front());
}

void VTSKLSupportInfoWindowCtrl::saveDocument() {
    // saveAction checks the description itself, so checking it before this line would show the
    // alert twice.
    if (fileName_.isEmpty()) return saveAction();
    if (!checkSupportInfoDescription()) return;
    saveAndArchive(fileName_);
}

void VTSKLSupportInfoWindowCtrl::sendAction() {
    if (!checkSupportInfoDescription()) return;
    runIndicator(sendProgress, true);
    const QString folder = makeSendFolder();
    const QString path = folder + "/skl_support_info.sklsi";
    // The folder is tested first: with an empty one, path would lie in the root directory. The
    // archive is made only from a report that was written.
    const bool archived =
        !folder.isEmpty() && writeTo(path) && VTSKLSupportInfoDocument::createArchiveForSavedDoc(path.toStdString());
    // Starts as Failed, so that a report that was not archived also has its folder removed below.
    VTSupportInfoMail::Delivery delivery = VTSupportInfoMail::Delivery::Failed;
    if (archived)
        delivery =
            VTSupportInfoMail::sendByMailSupportInfoFile((path + ".zip").toStdString(), VTSupportInfoMail::recipients(),
                                                         descriptionView->toPlainText().toStdString());
    // The user's mail program may still read the archive; the next start clears the folder.
    if (!folder.isEmpty() && delivery != VTSupportInfoMail::Delivery::HandedToMailProgram)
        QDir(folder).removeRecursively();
    runIndicator(sendProgress, false);
    // Tested first because delivery is still Failed when archiving did not work; that case gets
    // its own alert and no offer to save.
    if (!archived) {
        alert("archiveFailed", VTSKLSupportInfoTextFormat::localized("The report could not be archived."),
              VTSKLSupportInfoTextFormat::localized("Nothing was sent."), false);
    } else if (delivery == VTSupportInfoMail::Delivery::Failed &&
               alert("sendFailed", VTSKLSupportInfoTextFormat::localized("The report could not be sent."),
                     VTSKLSupportInfoTextFormat::localized("Save it and mail it to the support yourself."),
                     true) == QMessageBox::Save) {
        saveAction();
    }
}

// Goes through closeEvent, so open sheets end before the window does.
void VTSKLSupportInfoWindowCtrl::cancelAction() { close(); }
