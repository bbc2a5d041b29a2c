// The registration request against a loopback HTTPS server that the test starts with a
// certificate made by openssl for this run.
#include "VTHttpRequest.h"

#include "EventWait.h"
#include "HttpsTestServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Notes the order of the stream's events. Bytes may arrive in several pieces, so "bytes" is noted
// once and the list does not depend on how the reply was split.
struct Events : VTAbstractStreamEventHandler {
    void handleOpenCompleted() override { seen.append("open"); }
    void handleHasBytesAvailable() override {
        if (!seen.contains("bytes")) seen.append("bytes");
    }
    void handleCanAcceptBytes() override {}
    void handleErrorOccurred() override { seen.append("error"); }
    void handleEndEncountered() override { seen.append("end"); }
    // Either event finishes a request, so run() stops waiting on failure as well as on success.
    bool ended() const { return seen.contains("error") || seen.contains("end"); }
    QStringList seen;
};

class VTHttpRequestTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { HttpsTestServer::ensureApplication(); }
    // A failed assertion here keeps the test body from running, so no test talks to a server that
    // is not up.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.start(dir.path())) << "the server is up";
        host = server.host();
    }
    void reply(const char* name, const QByteArray& content) { server.reply(name, content); }
    // The observer is set before execute() so that no early event is missed. The assertion leaves
    // only this helper: after a timeout the test goes on with the events seen so far.
    static void run(VTHttpRequest& request, Events& events) {
        request.setObserver(&events);
        request.execute();
        ASSERT_TRUE(processEventsUntil([&] { return events.ended(); }, HttpsTestServer::kReplyWaitMs));
    }
    QList<QJsonObject> records() const { return server.records(); }

    // Members are destroyed in reverse order, so the server is stopped before its folder is
    // deleted.
    QTemporaryDir dir;
    HttpsTestServer server;
    QString host;
};

TEST_F(VTHttpRequestTest, TheFormGoesOutInOrderAndThePropertyListReplyComesBack) {
    // Replies are matched by the end of the path, so this one answers /sd/update.php.
    reply("update.php",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
          "<key>updateApplCastURL</key><string>https://127.0.0.1/appcast.plist</string>"
          "<key>updateType</key><integer>2</integer></dict></plist>");
    VTHttpSoftwareRegistrator request(host, "/sd/update.php");
    EXPECT_EQ("https://" + host + "/sd/update.php", request.createURLString());
    // The form is a list of pairs, not a map, because the fields must go out in the given order.
    // The second value holds the characters that would break the encoding if left as they are:
    // space becomes %20, & %26, = %3D, + %2B and % %25.
    const VTHttpSoftwareRegistrator::Form form = {
        {"sd_uploader_form_rc_product_num", "12"}, {"sd_uploader_form_bundle_name", "Sky & Link=1+2 %"}, {"z", "last"}};
    request.setData(form, form.size());
    Events events;
    run(request, events);
    EXPECT_EQ(QStringList({"open", "bytes", "end"}), events.seen);
    EXPECT_EQ(0, request.getStatus());
    const QList<QJsonObject> sent = records();
    ASSERT_EQ(1, sent.size());
    EXPECT_EQ("/sd/update.php", sent[0]["path"].toString());
    EXPECT_EQ("application/x-www-form-urlencoded", sent[0]["type"].toString());
    EXPECT_EQ("sd_uploader_form_rc_product_num=12&sd_uploader_form_bundle_name=Sky%20%26%20Link%3D1%2B2%20%25&z=last",
              sent[0]["body"].toString().toStdString());
    const std::optional<fnd::PlistValue> dictionary = request.getResponse();
    ASSERT_TRUE(dictionary);
    EXPECT_EQ("https://127.0.0.1/appcast.plist", dictionary->find("updateApplCastURL")->stringValue());
    EXPECT_EQ(2, dictionary->find("updateType")->intValue());
}

// The transfer itself succeeds, so the last event is "end" and not "error". Only the parsed reply
// is empty, and the raw text stays readable.
TEST_F(VTHttpRequestTest, AReplyThatIsNoPropertyListGivesNoDictionary) {
    reply("garbage.php", "<html>Internal error</html>");
    VTHttpSoftwareRegistrator request(host, "/garbage.php");
    request.setData({{"a", "b"}}, 1);
    Events events;
    run(request, events);
    EXPECT_EQ("end", events.seen.last());
    EXPECT_FALSE(request.getResponse());
    EXPECT_EQ("<html>Internal error</html>", request.getRawResponse());
}

TEST_F(VTHttpRequestTest, AnUnknownCertificateOrAMissingScriptIsAnError) {
    {
        // No reply was stored for this name, so the server has nothing to answer with.
        VTHttpSoftwareRegistrator request(host, "/missing.php");
        request.setData({}, 0);
        Events events;
        run(request, events);
        // Only the first and last events are compared, as an error page may bring bytes in
        // between.
        EXPECT_EQ(QStringList({"open", "error"}), QStringList({events.seen.first(), events.seen.last()}));
        EXPECT_NE(0, request.getStatus());
    }
    // Without the variable the server's certificate is unknown to the next request. The server
    // still runs and has a valid reply ready, so only the missing trust can make it fail.
    unsetenv("SKL_UPDATE_CA_FILE");
    reply("update.php", "<plist version=\"1.0\"><dict/></plist>");
    VTHttpSoftwareRegistrator request(host, "/update.php");
    request.setData({}, 0);
    Events events;
    run(request, events);
    // There is no "open" here, unlike above: the connection is refused before it counts as opened.
    EXPECT_EQ(QStringList({"error"}), events.seen);
    EXPECT_FALSE(request.getStatusString().isEmpty());
    // The one record is the request for /missing.php from the first part.
    EXPECT_EQ(1, records().size()) << "nothing reaches a server the request does not trust";
}

}  // namespace
