#include "DeviceNodes.h"
#include "PtyModemNode.h"
#include "ScTestRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(DeviceNodes, OnlySerialLinesAreModems) {
    ScTestRoot root;
    // Character devices that are no serial line, some of them dangerous in root's hands.
    for (const char* name : {"tty", "console", "ptmx", "tty1", "kmsg", "full", "null", "zero", "watchdog"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(sc::serialDevicePath(name));
    }
    for (const char* name : {"", ".", "..", "pts/0", "../dev/ttyS0", "tty\nS0"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(sc::portNodePath(name));
    }
    // The machine's own serial line, where it has one, is its console or a UART, never a modem.
    struct stat st {};
    if (stat("/sys/class/tty/ttyS0/device", &st) == 0) {
        EXPECT_FALSE(sc::serialDevicePath("ttyS0"));
    }
}

TEST(DeviceNodes, APseudoTerminalIsAModemOnlyWhenTheSettingAllowsIt) {
    ScTestRoot root;
    const PtyModemNode modem("HUAWEIMobile-Modem");
    ASSERT_TRUE(modem.isReady());
    EXPECT_EQ(sc::portNodePath(modem.name()), modem.node()) << "the cu. link under the system root";
    EXPECT_EQ(sc::serialDevicePath(modem.name()), modem.node());
    unsetenv("SKL_ALLOW_PTY_MODEM");
    EXPECT_FALSE(sc::serialDevicePath(modem.name()));
    EXPECT_FALSE(sc::isSerialLineNode(modem.node()));
}
