/*
 * Holds one support report, gathers its sections when it is saved, and restores it from file
 * bytes. docHistory steers this: while it is kWriting, profilesInfo hands out the saving form of
 * the profiles, and once it is kReadFromFile nothing is gathered any more. The content data source
 * asks for values through its delegate, so the pointer is set again for each data source made
 * here.
 */
#include "VTSKLSupportInfoDocument.h"

#include <sys/stat.h>

#include <QProcess>

#include <cstdio>
#include "VTSKLSupportInfoSettings.h"

VTSKLSupportInfoDocument::VTSKLSupportInfoDocument(VTSKLSupportInfoCollectors& manager)
    : manager(manager), contentDataSource(std::make_unique<VTSKLSupportInfoContentDataSource>()) {
    contentDataSource->setDelegate(this);
}

VTSKLSupportInfoProtocol::Answer VTSKLSupportInfoDocument::profilesInfo() {
    switch (docHistory) {
    case kNewDocument: return manager.profilesInfo();
    case kWriting: return manager.extendedProfilesInfo();
    default: return std::nullopt;
    }
}

std::string VTSKLSupportInfoDocument::dataRepresentationOfType(const std::string&) {
    if (docHistory == kReadFromFile) return contentDataSource->getContentData();
    // Must come before collectAllValues, whose requests reach profilesInfo; with kNewDocument
    // still set, the file would get the display form of the profiles.
    docHistory = kWriting;
    VTSKLSupportInfoContentDataSource copy(contentDataSource->getContent());
    copy.setDelegate(this);
    copy.setData(VTSKLSupportInfoContentDataSource::kNoInformation, "Profiles");
    // The description is read from the field at every write, so the file holds what was typed last.
    copy.setData(VTSKLSupportInfoContentDataSource::kNoInformation, "[description]");
    copy.collectAllValues();
    docHistory = kNewDocument;
    return copy.getContentData();
}

bool VTSKLSupportInfoDocument::loadDataRepresentation(std::string_view bytes, const std::string&) {
    docHistory = kReadFromFile;
    std::optional<VTSKLSupportInfoContentDataSource> read =
        VTSKLSupportInfoContentDataSource::initWithRawDataModel(bytes);
    if (!read) return false;
    // Reached only after a successful parse, so bytes that cannot be read leave the old tree in
    // place.
    contentDataSource = std::make_unique<VTSKLSupportInfoContentDataSource>(std::move(*read));
    contentDataSource->setDelegate(this);
    manager.clearKeyBuffer();
    heading.clear();
    return true;
}

bool VTSKLSupportInfoDocument::createArchiveForSavedDoc(const std::string& path) {
    const std::string archive = path + ".zip";
    std::remove(archive.c_str());
    QProcess zip;
    // The archive is the user's alone, as the report is.
    zip.setChildProcessModifier([] { umask(077); });
    zip.start(QString::fromStdString(VTSKLSupportInfoSettings::value("Archiver", "/usr/bin/zip")),
              {"-j", "-q", QString::fromStdString(archive), QString::fromStdString(path)});
    // waitForFinished(-1) sets no time limit and is false when the program cannot start. The exit
    // code means something only after a normal exit, so both are tested.
    const bool zipped = zip.waitForFinished(-1) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
    if (!zipped) std::remove(archive.c_str());
    return zipped;
}
