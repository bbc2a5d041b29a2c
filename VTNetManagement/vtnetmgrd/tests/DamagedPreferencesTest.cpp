// The daemon program with a damaged preferences file in its temporary root: it keeps serving,
// before and after a restart, and the file is set aside once.
#include "DaemonFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A binary property list whose only key, "\u00e9\0b" in UTF-16, made libplist abort the daemon.
const QByteArray kKeyHoldingNul(
    "bplist00\xd1\x01\x02\x63\x00\xe9\x00\x00\x00\x62\x10\x01\x08\x0b\x12\x00\x00\x00\x00\x00\x00\x01"
    "\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x14",
    55);

// The return code of a start for `device`, or nullopt when no reply comes.
std::optional<uint32_t> startReply(const char* device) {
    RawClient client;
    if (!client.send(requestMessage(VTNetMsgStartConnection, VTNetPropReplyWanted,
                                    {requestRecord(VTNetParamDeviceName, device)})))
        return std::nullopt;
    const QByteArray reply = client.receive(VTNetMsg::HeaderSize);
    if (reply.size() != VTNetMsg::HeaderSize) return std::nullopt;
    return VTNetMsg::decode(reply.constData()).returnCode;
}

QStringList damagedCopies(const QString& folder) {
    return QDir(folder).entryList({"preferences.plist.damaged-*"}, QDir::Files);
}

}  // namespace

TEST(DamagedPreferences, DaemonKeepsServingAndSetsTheFileAside) {
    DaemonFixture daemon;
    const QString folder = daemon.root() + "/var/lib/vtnetcore";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "/preferences.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kKeyHoldingNul);
    file.close();

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "after a restart");
        daemon.start({"-f"});
        ASSERT_TRUE(daemon.waitForSocket());
        for (int request = 0; request < 2; ++request) {
            // No PPP controller runs, so the start fails later, but not for want of preferences.
            const std::optional<uint32_t> code = startReply("null");
            ASSERT_TRUE(code) << "no reply: " << daemon.output().toStdString();
            EXPECT_NE(*code, uint32_t(VTNetRetServiceFailed));
        }
        EXPECT_EQ(daemon.process().state(), QProcess::Running);
        EXPECT_EQ(daemon.terminate(), 0);
        const QByteArray errors = daemon.process().readAllStandardError();

        const QStringList copies = damagedCopies(folder);
        ASSERT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
        QFile copy(folder + "/" + copies[0]);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), kKeyHoldingNul);
        EXPECT_EQ(errors.contains("Damaged preferences file " + file.fileName().toUtf8()), run == 0)
            << errors.toStdString();
    }
}
