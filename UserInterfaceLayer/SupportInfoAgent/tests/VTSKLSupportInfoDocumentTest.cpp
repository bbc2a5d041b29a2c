/*
 * Checks how a support report is saved, opened again and packed into an archive. A new document
 * fills its shown sections through updateNode() and gathers the remaining ones when its bytes are
 * asked for; an opened document keeps the values it was read with and asks the collectors nothing.
 * The fixture gives each test a folder and call counters of its own. Outside programs read the
 * written files and archives as an independent check.
 */
#include "VTSKLSupportInfoDocument.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "CountingCollectors.h"

namespace {

using fnd::PlistValue;

class DocumentTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(mkdtemp(folder)); }
    void TearDown() override { std::system(("rm -rf " + std::string(folder)).c_str()); }

    std::string writeFile(const std::string& bytes) {
        const std::string path = std::string(folder) + "/report.sklsi";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // mkdtemp() replaces the six X in place, so this must be a writable array, and it names an
    // existing folder only after SetUp().
    char folder[32] = "/tmp/sklsidocXXXXXX";
    CountingCollectors collectors;
};

// Saved right after creation, with only "System Info" shown and the description typed after
// "[description]" was shown: every section is gathered, the profiles in their saving form, and
// the description as typed last.
TEST_F(DocumentTest, WritingGathersEverySectionInACopy) {
    VTSKLSupportInfoDocument document(collectors);
    VTSKLSupportInfoContentDataSource& shown = document.dataSource();
    // getValueByKey() answers a pointer to const while updateNode() fills the node in place, hence
    // the cast.
    shown.updateNode(*const_cast<PlistValue*>(shown.getValueByKey("System Info")));
    shown.updateNode(*const_cast<PlistValue*>(shown.getValueByKey("Profiles")));
    // Shown while the description is still empty, so the tree holds "" and the text typed next
    // exists only in the member. Saving has to take it from there.
    shown.updateNode(*const_cast<PlistValue*>(shown.getValueByKey("[description]")));
    document.description = "Connection drops after ten minutes";

    const std::string bytes = document.dataRepresentationOfType("sklsi");
    EXPECT_EQ(document.docHistory, VTSKLSupportInfoDocument::kNewDocument);
    // Already gathered when shown, and not asked for again by saving.
    EXPECT_EQ(collectors.calls["systemInfo"], 1);
    EXPECT_EQ(collectors.calls["profilesInfo"], 1);
    // The profiles are fetched once more through another accessor, since the shown form is not the
    // one that is saved.
    EXPECT_EQ(collectors.calls["extendedProfilesInfo"], 1);
    // The shown tree keeps its values.
    EXPECT_EQ(shown.getDataForKey("Profiles"), PlistValue("profilesInfo value"));
    EXPECT_EQ(shown.getDataForKey("[description]"), PlistValue(""));
    // This section was not shown. Saving gathered it for the file only, so the shown tree still
    // has the placeholder.
    EXPECT_EQ(shown.getDataForKey("vtnetmgrd Log"), PlistValue("No Information"));

    std::optional<PlistValue> written = PlistValue::fromData(bytes);
    ASSERT_TRUE(written);
    VTSKLSupportInfoContentDataSource file(*written);
    EXPECT_EQ(file.getDataForKey("Profiles"), PlistValue("extendedProfilesInfo value"));
    EXPECT_EQ(file.getDataForKey("[description]"), PlistValue("Connection drops after ten minutes"));
    EXPECT_EQ(file.getDataForKey("vtnetmgrd Log"), PlistValue("vtnetmgrLog value"));
    EXPECT_EQ(file.getDataForKey("Console Log"), PlistValue("No Information"));  // answered nothing

    // Standard readers take the file: Python's plistlib and plistutil.
    const std::string path = writeFile(bytes);
    // sys.exit() gets the result of the comparison: False ends with status 0, True with 1, so 0
    // means the text matches.
    const std::string python =
        "/usr/bin/python3 -c \"import plistlib,sys;t=plistlib.load(open(sys.argv[1],'rb'));"
        "sys.exit(t['[description]'][1]!='Connection drops after ten minutes')\" " +
        path;
    EXPECT_EQ(std::system(python.c_str()), 0);
    // This reader is optional, so its check is skipped on machines without it.
    if (access("/usr/bin/plistutil", X_OK) == 0) {
        EXPECT_EQ(std::system(("/usr/bin/plistutil -i " + path + " -o /dev/null").c_str()), 0);
    }
}

TEST_F(DocumentTest, AReadDocumentGathersNothingAndIsWrittenAsRead) {
    VTSKLSupportInfoDocument original(collectors);
    const std::string bytes = original.dataRepresentationOfType("sklsi");
    // Forgets the calls made for the original, so the counts below belong to the opened document
    // alone.
    collectors.calls.clear();

    VTSKLSupportInfoDocument document(collectors);
    // Set beforehand to show that loading empties it.
    document.heading = "Old heading";
    ASSERT_TRUE(document.loadDataRepresentation(bytes, "sklsi"));
    EXPECT_EQ(document.docHistory, VTSKLSupportInfoDocument::kReadFromFile);
    EXPECT_EQ(collectors.keyBufferClears, 1);
    EXPECT_EQ(document.heading, "");
    EXPECT_FALSE(document.profilesInfo());
    // Text typed into an opened report does not reach the file: the content written is the content
    // read.
    document.description = "typed later";
    const std::string again = document.dataRepresentationOfType("sklsi");
    // Compares the parsed values, so a different layout of the text would not matter.
    EXPECT_EQ(PlistValue::fromData(again), PlistValue::fromData(bytes));
    EXPECT_EQ(document.dataSource().getDataForKey("Console Log"), PlistValue("No Information"));
    EXPECT_TRUE(collectors.calls.empty());
}

TEST_F(DocumentTest, DamagedBytesAreNotOpened) {
    VTSKLSupportInfoDocument document(collectors);
    const PlistValue before = document.dataSource().getContent();
    // The text breaks off inside a key. A failed load must leave both the current tree and the key
    // buffer as they were.
    EXPECT_FALSE(document.loadDataRepresentation("<?xml version=\"1.0\"?><plist><dict><key>A", "sklsi"));
    EXPECT_EQ(document.dataSource().getContent(), before);
    EXPECT_EQ(collectors.keyBufferClears, 0);
}

// Runs a shell command and answers what it prints, or an empty text if the pipe cannot be opened.
// The count from fread() sets the length, so NUL bytes are kept. The exit status is not passed on.
std::string output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

TEST_F(DocumentTest, TheArchiveHoldsOnlyTheDocument) {
    const std::string path = writeFile(VTSKLSupportInfoDocument(collectors).dataRepresentationOfType("sklsi"));
    // This is plain text and no archive, so it must be replaced and cannot be added to.
    std::ofstream(path + ".zip") << "an older archive";
    ASSERT_TRUE(VTSKLSupportInfoDocument::createArchiveForSavedDoc(path));
    // The entry is the bare file name, without the temporary folder's path.
    EXPECT_EQ(output("/usr/bin/zipinfo -1 " + path + ".zip"), "report.sklsi\n");
    EXPECT_EQ(output("/usr/bin/unzip -p " + path + ".zip"), output("cat " + path));
}

TEST_F(DocumentTest, AFailingArchiverLeavesNoArchive) {
    // No such document was written, so archiving fails. The older archive must go as well, or it
    // could be taken for the new one.
    const std::string missing = std::string(folder) + "/gone.sklsi";
    std::ofstream(missing + ".zip") << "an older archive";
    EXPECT_FALSE(VTSKLSupportInfoDocument::createArchiveForSavedDoc(missing));
    EXPECT_FALSE(std::ifstream(missing + ".zip"));
}

}  // namespace
