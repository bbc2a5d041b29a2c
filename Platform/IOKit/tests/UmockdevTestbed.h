#pragma once
// Devices made up with umockdev for the tests of IOKit and its users: a testbed of the test's own,
// with the test binary running under umockdev's preload so that udev sees the testbed.
// Include it before any Qt header: glib's headers use the word "signals" that Qt defines.
#include <umockdev.h>

#include "RunSelf.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace iokittest {

// Outside the mock, the case runs itself again under umockdev-wrapper and passes when that run
// does. The preload library then comes before the sanitizer runtime; tell it so.
inline int RunUnderPreload(const std::string& filter) {
    const std::string asan = std::string("ASAN_OPTIONS=verify_asan_link_order=0:") +
                             (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "");
    std::vector<char*> env{const_cast<char*>(asan.c_str())};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);
    return serialclocktest::RunSelfUnder({"umockdev-wrapper"}, filter, env.data());
}

inline bool UnderPreload() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::string_view(preload).find("libumockdev-preload") != std::string_view::npos;
}

// First statement of a case that needs the mock.
#define SKL_UNDER_UMOCKDEV()                                                                                 \
    if (!iokittest::UnderPreload()) {                                                                        \
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();                          \
        EXPECT_EQ(iokittest::RunUnderPreload(std::string(info->test_suite_name()) + "." + info->name()), 0); \
        return;                                                                                              \
    }

class Testbed {
  public:
    Testbed() : bed_(umockdev_testbed_new()) {}
    ~Testbed() { g_object_unref(bed_); }
    Testbed(const Testbed&) = delete;
    Testbed& operator=(const Testbed&) = delete;

    QString rootDir() const { return take(umockdev_testbed_get_root_dir(bed_)); }

    QString addUsbDevice(const char* name, const char* vendor, const char* product, const char* productName) {
        return take(umockdev_testbed_add_device(bed_, "usb", name, nullptr, "idVendor", vendor, "idProduct", product,
                                                "product", productName, nullptr, "DEVTYPE", "usb_device", nullptr));
    }
    // An interface (number as the kernel shows it, "00") with an optional interface text.
    QString addInterface(const QString& device, const char* number, const char* text = "") {
        const std::string name =
            QString(device).section('/', -1).toStdString() + ":1." + std::to_string(std::atoi(number));
        return take(umockdev_testbed_add_device(bed_, "usb", name.c_str(), device.toUtf8().constData(),
                                                "bInterfaceNumber", number, "interface", text, nullptr, "DEVTYPE",
                                                "usb_interface", nullptr));
    }
    QString addTty(const QString& parent, const char* name) {
        const std::string node = std::string("/dev/") + name;
        return take(umockdev_testbed_add_device(bed_, "tty", name, parent.toUtf8().constData(), "dev", "188:0", nullptr,
                                                "DEVNAME", node.c_str(), nullptr));
    }
    QString addNet(const QString& parent, const char* name) {
        return take(umockdev_testbed_add_device(bed_, "net", name, parent.toUtf8().constData(), nullptr, "INTERFACE",
                                                name, nullptr));
    }
    QString addPci(const char* slot, const char* vendor, const char* device) {
        return take(umockdev_testbed_add_device(bed_, "pci", slot, nullptr, "vendor", vendor, "device", device, nullptr,
                                                nullptr));
    }
    QString addPcCard(const char* name, const char* manufacturer, const char* card) {
        return take(umockdev_testbed_add_device(bed_, "pcmcia", name, nullptr, "manf_id", manufacturer, "card_id", card,
                                                nullptr, nullptr));
    }
    void uevent(const QString& syspath, const char* action) {
        umockdev_testbed_uevent(bed_, syspath.toUtf8().constData(), action);
    }
    void remove(const QString& syspath) { umockdev_testbed_remove_device(bed_, syspath.toUtf8().constData()); }
    // The preload answers the ioctls of every /dev node itself once a testbed exists, and refuses
    // those it does not know (TIOCEXCL of a real pseudo-terminal among them): the node's ioctls
    // then run on the node itself. A node passed before stays passed.
    bool passIoctlsThrough(const std::string& node) {
        if (!passed_.insert(node).second) return true;
        UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
        g_signal_connect(handler, "handle-ioctl", G_CALLBACK(+[](UMockdevIoctlBase*, UMockdevIoctlClient* client) {
                             gint error = 0;
                             const gint result = umockdev_ioctl_client_execute(client, &error, nullptr);
                             umockdev_ioctl_client_complete(client, result, error);
                             return TRUE;
                         }),
                         nullptr);
        const bool attached = umockdev_testbed_attach_ioctl(bed_, node.c_str(), handler, nullptr);
        g_object_unref(handler);
        return attached;
    }

  private:
    static QString take(gchar* text) {
        const QString value = QString::fromUtf8(text ? text : "");
        g_free(text);
        return value;
    }
    UMockdevTestbed* bed_;
    std::set<std::string> passed_;
};

}  // namespace iokittest
