// The kernel-extension section over a made-up module tree (modules built as ELF objects with a
// modinfo section, indexed by depmod) and a USB modem that umockdev makes up.
#include "UmockdevTestbed.h"

#include <QStandardPaths>

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>

#include "TempRootTest.h"
#include "VTASLogQuery.h"
#include "VTSKLSupportInfoAgentManager.h"

namespace {

using fnd::PlistValue;

// The fixture builds real module files under the temporary root, and the test then indexes them
// with depmod, adds a module list, a USB name list and a settings file, and compares the records
// of extensionsInfo() with a table. The parts depend on each other's order: module files before
// depmod, and both, with SKL_ROOT, before the section is read.
class ExtensionsSectionTest : public TempRootTest {
  protected:
    // A module file whose modinfo holds the NUL-separated entries.
    void module(const std::string& name, const std::string& modinfo) {
        write("/build/" + name + ".c", "int " + name + "_symbol;\n");
        write("/build/" + name + ".modinfo", modinfo);
        const std::string ko = moduleFolder() + "/kernel/drivers/usb/serial/" + name + ".ko";
        // write() takes a path below root, so the root prefix is cut off again. The empty file
        // puts the folders in place, which objcopy would not create; objcopy then replaces it.
        write(ko.substr(root.size()), "");
        const std::string build = root + "/build/" + name;
        // The && makes the result 0 only if both gcc and objcopy succeed.
        ASSERT_EQ(std::system(("gcc -c " + build + ".c -o " + build + ".o && objcopy --add-section .modinfo=" + build +
                               ".modinfo --set-section-flags .modinfo=alloc,readonly " + build + ".o " + ko)
                                  .c_str()),
                  0);
    }
    // depmod lives in the administrator's folders, which an ordinary user's PATH leaves out.
    static std::string depmod() {
        // With a folder list given, findExecutable looks in these folders and not in PATH. The
        // bare name returned below leaves the search in PATH to the shell.
        const QString found = QStandardPaths::findExecutable(QStringLiteral("depmod"),
                                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        return found.isEmpty() ? std::string("depmod") : found.toStdString();
    }
    // The folder carries the release of the running kernel, so a 6.1.0 kernel gives
    // root/lib/modules/6.1.0.
    std::string moduleFolder() const {
        struct utsname system {};
        uname(&system);
        return root + "/lib/modules/" + system.release;
    }
};

TEST_F(ExtensionsSectionTest, ListedAndUsbModulesWithTheirDetails) {
    SKL_UNDER_UMOCKDEV();
    UMockdevTestbed* testbed = umockdev_testbed_new();
    GError* error = nullptr;
    ASSERT_TRUE(umockdev_testbed_add_from_file(
        testbed, SKL_SOURCE_DIR "/UserInterfaceLayer/SupportInfoAgent/tests/UsbModem.umockdev", &error));
    using namespace std::string_literals;
    // The s suffix keeps the NULs: as a plain C string the entry would end after "version=1.7".
    // This module has a version, while usbserial has only a srcversion.
    module("option", "version=1.7\0description=USB driver for GSM modems\0vermagic=6.1.0 SMP mod_unload\0"s);
    module("usbserial", "srcversion=5D6A1C0E2F\0description=USB Serial Driver core\0"s);
    // depmod gets the release name alone, cut from the folder after its last slash, and reads the
    // .ko files below the root given with -b.
    ASSERT_EQ(std::system((depmod() + " -b " + root + " " + moduleFolder().substr(moduleFolder().rfind('/') + 1) +
                           " 2>/dev/null")
                              .c_str()),
              0);
    // The fifth field is the state: ppp_generic is still Loading and must show as not active. nfs
    // is live but neither configured nor used by the modem, so it must not appear.
    write("/proc/modules",
          "option 57344 1 - Live 0x0000000000000000\n"
          "usbserial 57344 2 option, Live 0x0000000000000000\n"
          "ppp_generic 45056 0 - Loading 0x0000000000000000\n"
          "nfs 491520 0 - Live 0x0000000000000000\n");
    // Products are indented by a tab below their vendor. The modem is 12d1:1003, so the second
    // product line must be chosen, not the first.
    write("/usb.ids",
          "# hwdata\n12d1  Huawei Technologies Co., Ltd.\n\t1001  E169/E620/E800 HSDPA Modem\n"
          "\t1003  E220 HSDPA Modem\n1234  Someone\nC 00  (Defined at Interface level)\n");
    setenv("SKL_ROOT", root.c_str(), 1);
    // option is left out of KernelModules on purpose, so only the modem can bring it in. ppp_async
    // is listed but neither loaded nor built.
    write("/etc/skerrylink/suite.conf", "[SupportInfo]\nProcRoot=" + root + "/proc\nModulesRoot=" + root + "\nUsbIds=" +
                                            root + "/usb.ids\nKernelModules=usbserial,ppp_generic,ppp_async\n");

    const std::optional<PlistValue> records = VTSKLSupportInfoAgentManager::getInstance().extensionsInfo();
    ASSERT_TRUE(records);
    // Three records: option through the modem, usbserial and ppp_generic from the list; ppp_async
    // gives none.
    ASSERT_EQ(records->arrayValue().size(), 3u);
    struct Expected {
        const char* name;
        const char* version;
        const char* active;
        const char* info;
        // False for ppp_generic, which has no module file, hence also its empty version and info.
        // The rows are in name order, not in the order of the setting.
        bool valid;
    } expected[] = {
        {"option", "1.7", "Yes", "USB driver for GSM modems; 12d1:1003 Huawei Technologies Co., Ltd. E220 HSDPA Modem",
         true},
        {"ppp_generic", "", "No", "", false},
        {"usbserial", "5D6A1C0E2F", "Yes", "USB Serial Driver core", true},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const PlistValue& record = records->arrayValue()[i];
        const Expected& e = expected[i];
        EXPECT_EQ(*record.find("Extension Name"), PlistValue(e.name)) << i;
        EXPECT_EQ(*record.find("Version"), PlistValue(e.version)) << i;
        EXPECT_EQ(*record.find("Active"), PlistValue(e.active)) << i;
        const PlistValue& details = *record.find("hidden:profile_description");
        EXPECT_EQ(*details.find("_TITLE_"), PlistValue(e.name));
        EXPECT_EQ(*details.find("Info String"), PlistValue(e.info)) << i;
        EXPECT_EQ(*details.find("Valid"), PlistValue(e.valid ? "Yes" : "No")) << i;
        EXPECT_EQ(*details.find("Dependencies"), PlistValue("Satisfied")) << i;
        if (e.valid)
            EXPECT_EQ(*details.find("Location"),
                      PlistValue(moduleFolder() + "/kernel/drivers/usb/serial/" + e.name + ".ko"));
    }
    // This field shows the vermagic entry, while "Version" above shows 1.7 from the version entry.
    EXPECT_EQ(*records->arrayValue()[0].find("hidden:profile_description")->find("Extension Version"),
              PlistValue("6.1.0 SMP mod_unload"));
    g_object_unref(testbed);
}

}  // namespace
