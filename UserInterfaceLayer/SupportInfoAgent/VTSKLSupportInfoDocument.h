#pragma once
// One support report: its tree, its description text, and reading and writing its "sklsi" file.
// The accessors forward to the collectors, except the description, which is the document's own.
#include <memory>
#include <string>
#include <string_view>

#include "VTSKLSupportInfoContentDataSource.h"
#include "VTSKLSupportInfoProtocol.h"

class VTSKLSupportInfoDocument : public VTSKLSupportInfoProtocol {
  public:
    enum DocHistory { kNewDocument = 0, kWriting = 1, kReadFromFile = 2 };
    static constexpr const char* kDocumentType = "sklsi";

    explicit VTSKLSupportInfoDocument(VTSKLSupportInfoCollectors& manager);

    // The file bytes: every section gathered (profiles and description again, in their saving form)
    // in a copy of the tree; a document read from a file is written as read.
    std::string dataRepresentationOfType(const std::string& type);
    bool loadDataRepresentation(std::string_view bytes, const std::string& type);
    // Writes "<path>.zip" holding the file alone; an older archive of that name goes first, so a
    // failure (false) never leaves a stale archive behind.
    static bool createArchiveForSavedDoc(const std::string& path);

    int docHistory = kNewDocument;
    std::string description;  // the text of the description field
    std::string heading;      // the text of the heading field

    VTSKLSupportInfoContentDataSource& dataSource() { return *contentDataSource; }

    Answer systemInfo() override { return manager.systemInfo(); }
    Answer vtnetmgrLog() override { return manager.vtnetmgrLog(); }
    Answer consoleLog() override { return manager.consoleLog(); }
    Answer systemLog() override { return manager.systemLog(); }
    Answer pppLog() override { return manager.pppLog(); }
    Answer sklCrashLog() override { return manager.sklCrashLog(); }
    Answer sklDeviceObserverCrashLog() override { return manager.sklDeviceObserverCrashLog(); }
    Answer sklMenuExtraCrashLog() override { return manager.sklMenuExtraCrashLog(); }
    Answer vtnetmgrCrashLog() override { return manager.vtnetmgrCrashLog(); }
    Answer sklConfiguratorCrashLog() override { return manager.sklConfiguratorCrashLog(); }
    Answer connectionInfo() override { return manager.connectionInfo(); }
    Answer profilesInfo() override;
    Answer sklInfo() override { return manager.sklInfo(); }
    Answer descriptionInfo() override { return fnd::PlistValue(description); }
    Answer extensionsInfo() override { return manager.extensionsInfo(); }

  private:
    VTSKLSupportInfoCollectors& manager;
    std::unique_ptr<VTSKLSupportInfoContentDataSource> contentDataSource;
};
