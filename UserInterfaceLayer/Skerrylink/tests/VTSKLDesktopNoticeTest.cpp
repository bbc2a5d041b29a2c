// The desktop notice against the notification daemon of python3-dbusmock on a bus of its own.
#include "PrivateSessionBus.h"
#include "VTSKLDesktopNotice.h"

#include <gtest/gtest.h>

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

TEST(VTSKLDesktopNoticeTest, AnInformationWithThePlainTextOrFalseWithoutAServer) {
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    EXPECT_FALSE(VTSKLDesktopNotice::post(QStringLiteral("Connection ended"), QStringLiteral("text"), bus.connection()))
        << "no server yet";
    ASSERT_TRUE(bus.startMock({QStringLiteral("--template"), QStringLiteral("notification_daemon")}, kNotifications));
    ASSERT_TRUE(VTSKLDesktopNotice::post(QStringLiteral("Connection ended"),
                                         QStringLiteral("The time limit <b>ended</b> the connection."),
                                         bus.connection()));
    const std::optional<QList<QVariantList>> calls = bus.callsOf(kNotifications, kPath, QStringLiteral("Notify"));
    ASSERT_TRUE(calls);
    ASSERT_EQ(calls->size(), 1);
    const QVariantList& arguments = calls->front();
    ASSERT_EQ(arguments.size(), 8);
    EXPECT_EQ(arguments[0].toString(), QStringLiteral("skerrylink"));
    EXPECT_EQ(arguments[3].toString(), QStringLiteral("Connection ended"));
    // Servers read the body as markup: what the program says shows as it stands.
    EXPECT_EQ(arguments[4].toString(), QStringLiteral("The time limit &lt;b&gt;ended&lt;/b&gt; the connection."));
    EXPECT_TRUE(arguments[5].toStringList().isEmpty()) << "no buttons";
}

}  // namespace
