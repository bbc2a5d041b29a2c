// A connection belongs to the user who started it: another user can neither stop it, change
// its limits nor read its counters, at the daemon or at the PPP controller.
#include "LinkTestFixture.h"
#include "PppMessages.h"
#include "RequestAsUser.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

using ConnectionOwner = LinkTest;

// One request to the PPP controller: its result (an errno value), 201 without a connection,
// 202 without a reply.
int controllerResult(uint16_t type, uint32_t link) {
    const int fd = sc::connectToPppController();
    if (fd < 0) return 201;
    sc::PppMessageHeader header;
    header.type = type;
    header.link = link;
    const auto reply = sc::pppExchange(fd, header, {});
    ::close(fd);
    return reply ? int(reply->header.result) : 202;
}

uint32_t linkOfService(const std::string& serviceId) {
    const int fd = sc::connectToPppController();
    sc::PppMessageHeader header;
    header.type = sc::kPppLinkByServiceId;
    header.link = sc::kPppAnyLink;
    const auto reply = sc::pppExchange(fd, header, serviceId);
    ::close(fd);
    uint32_t link = sc::kPppAnyLink;
    if (reply && reply->data.size() == 4) std::memcpy(&link, reply->data.data(), 4);
    return link;
}

}  // namespace

TEST_F(ConnectionOwner, OnlyTheOwnerAndRootMayStopChangeOrReadAConnection) {
    const VTNetParam device = requestRecord(VTNetParamDeviceName, device_);
    ASSERT_EQ(replyCodeAsUser(kOwner, startRequest(device_)), 0) << daemon_.output().toStdString();
    const std::string serviceId = serviceOfDevice(device_);
    ASSERT_FALSE(serviceId.empty());
    const std::string interface = interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());

    // The service id is no secret (the system's state names it); it grants nothing.
    const VTNetParam service = requestRecord(VTNetParamServiceID, serviceId.c_str());
    // The session of the link comes a moment after its interface: before it no one may read it.
    const QByteArray sessionRead = requestMessage(VTNetMsgGetProperty, 1, {service}, VTNetParamSessionGUID);
    ASSERT_TRUE(waitFor([&] { return replyCodeAsUser(0, sessionRead) == int(VTNetRetOK); }));
    const struct {
        const char* name;
        QByteArray request;
    } attacks[] = {
        {"stop by service id", requestMessage(VTNetMsgStopConnection, 1, {service})},
        {"stop by device", requestMessage(VTNetMsgStopConnection, 1, {device})},
        {"stop of a service the daemon did not start",
         requestMessage(VTNetMsgStopConnection, 1, {requestRecord(VTNetParamServiceID, "NO-SUCH-SERVICE")})},
        {"limits lifted", requestMessage(VTNetMsgSetProperties, 1,
                                         {service, requestRecord(VTNetParamTimeLimit, {}, 0),
                                          requestRecord(VTNetParamBytesLimit, {}, 0)})},
        {"flags read", requestMessage(VTNetMsgGetProperty, 1, {service}, VTNetParamConnectionFlags)},
        {"session read", sessionRead},
        {"live statistics by service id", requestMessage(VTNetMsgGetStatistics, 1, {service})},
        {"live statistics by device", requestMessage(VTNetMsgGetStatistics, 1, {device})},
        {"is-connected by service id", requestMessage(VTNetMsgIsConnected, 1, {service})},
        {"is-connected by device", requestMessage(VTNetMsgIsConnected, 1, {device})},
    };
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.name);
        EXPECT_EQ(replyCodeAsUser(kOther, attack.request), int(VTNetRetServerError));
    }

    // At the PPP controller the link's number alone gives nothing either.
    const uint32_t link = linkOfService(serviceId);
    ASSERT_NE(link, sc::kPppAnyLink);
    EXPECT_EQ(runAsUser(kOther, [&] { return controllerResult(sc::kPppStatus, link); }), EPERM);
    EXPECT_EQ(runAsUser(kOther, [&] { return controllerResult(sc::kPppExtendedStatus, link); }), EPERM);
    EXPECT_EQ(runAsUser(kOther, [&] { return controllerResult(sc::kPppDisconnect, link); }), EPERM);
    EXPECT_EQ(runAsUser(kOther, [&] { return controllerResult(sc::kPppListLinks, sc::kPppAnyLink); }), EPERM);
    EXPECT_EQ(runAsUser(kOwner, [&] { return controllerResult(sc::kPppStatus, link); }), 0) << "his own counters";
    EXPECT_EQ(runAsUser(kOwner, [&] { return controllerResult(sc::kPppExtendedStatus, link); }), 0);
    EXPECT_GT(interfaceMtu(interface), 0) << "the link is still up";

    // The owner and root are served.
    const QByteArray flags = requestMessage(VTNetMsgGetProperty, 1, {service}, VTNetParamConnectionFlags);
    EXPECT_EQ(replyCodeAsUser(kOwner, flags), 0);
    EXPECT_EQ(replyCodeAsUser(kOwner, requestMessage(VTNetMsgIsConnected, 1, {device})), 0) << "his own link";
    EXPECT_EQ(replyCodeAsUser(0, flags), 0);
    EXPECT_EQ(replyCodeAsUser(kOwner, requestMessage(VTNetMsgSetProperties, 1,
                                                     {service, requestRecord(VTNetParamBytesLimit, {}, 5000)})),
              0);
    EXPECT_EQ(replyCodeAsUser(kOwner, requestMessage(VTNetMsgStopConnection, 1, {service})), 0);
    EXPECT_TRUE(waitFor([&] { return interfaceMtu(interface) < 0; })) << "the owner ended it";
}
