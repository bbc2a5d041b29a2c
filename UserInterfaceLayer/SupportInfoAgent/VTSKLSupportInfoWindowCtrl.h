#pragma once
// One report window: the outline of the sections, the selected section as text or as a table
// with the row's details, a search field, the heading and the problem description, Save, Send
// and Cancel. The window owns its report document.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "PropertyList.h"
#include "VTSIArrayController.h"
#include "VTSKLSupportInfoDocument.h"
#include "VTSKLSupportInfoTextFormat.h"

class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QStackedWidget;
class QTableView;
class QTextEdit;
class QTreeView;
class VTSKLSITableDataSource;
class VTSKLSupportInfoAgentManager;
class VTSKLSupportInfoOutlineModel;

class VTSKLSupportInfoWindowCtrl : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr const char* kDescriptionHint = "Support_Info_Description_Dummy";
    static constexpr const char* kSaveNotification = "SKLSupportInfoSaveNotification";

    enum class Opening { NewReport, FromFile };

    // `keys` holds the access key of the profile details. A new report is gathered at once; a
    // window for a file shows nothing until readFromFile.
    VTSKLSupportInfoWindowCtrl(VTSKLSupportInfoCollectors& collectors, VTSKLSupportInfoAgentManager& keys,
                               Opening opening = Opening::NewReport);
    ~VTSKLSupportInfoWindowCtrl() override;
    // The report of a file; false when the file cannot be read or parsed.
    bool readFromFile(const QString& path);

    VTSKLSupportInfoDocument& document() { return *document_; }
    QTreeView* contentTreeView() const { return contentOutlineView; }

    void selectedInfoAction();
    void selectedProfileAction();
    void search();
    bool checkSupportInfoDescription();
    void saveAction();
    void saveDocument();
    void sendAction();
    void cancelAction();
    void printOperationWithSettings(QPrinter& printer);
    void printShowingPrintPanel(bool showPanels);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildWindow();
    void windowControllerDidLoadNib();
    void selectTitle(const std::string& title);
    void showValue(const fnd::PlistValue& value);
    void updateTable(const fnd::PlistValue& records);
    void selectedKextAction();
    void queryAccessCode();
    void showAttributed(QTextEdit* view, const VTSKLAttributedText& text);
    void postScrollDown();
    void scrollToEnd();
    std::string selectedTitle() const;
    bool writeTo(const QString& path);
    bool saveAndArchive(const QString& path);
    // Shows the sheet on this window and waits for its answer; once the window is closing, shows
    // nothing and answers Rejected.
    int runSheet(QDialog& sheet);
    int alert(const QString& name, const QString& title, const QString& message, bool offerSave);

    VTSKLSupportInfoAgentManager& keys_;
    std::unique_ptr<VTSKLSupportInfoDocument> document_;
    VTSKLSupportInfoTextFormat format_;
    VTSIArrayController searchController;
    QString fileName_;
    int saveObservation_ = 0;

    QTreeView* contentOutlineView = nullptr;
    QPlainTextEdit* descriptionView = nullptr;
    QTextEdit* supportInfoView = nullptr;
    QLabel* supportInfoTitle = nullptr;
    QStackedWidget* supportInfoViewSwitch = nullptr;
    QTableView* supportInfoTableView = nullptr;
    QTextEdit* supportInfoTableViewText = nullptr;
    QProgressBar* sendProgress = nullptr;
    QProgressBar* showProgress = nullptr;
    QLineEdit* supportInfoSearch = nullptr;
    VTSKLSupportInfoOutlineModel* outlineModel_ = nullptr;
    QPointer<VTSKLSITableDataSource> tableDataSource;
    QPointer<VTSKLSITableDataSource> searchDataSource;
    QTimer scrollTimer;
    // The sheets whose loops run now, innermost last.
    std::vector<QDialog*> sheets_;
    bool closeWhenSheetsEnd_ = false;
};
