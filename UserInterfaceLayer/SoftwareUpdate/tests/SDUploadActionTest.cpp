// The software-details upload against the loopback HTTPS server, with a real bundle and its
// plain application repository in a temporary folder.
#include "EventWait.h"
#include "HttpsTestServer.h"
#include "SDUploadAction.h"
#include "SoftwareDetails.h"
#include "VTException.h"
#include "VTSKLAppRepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Remembers which callback came, so upload() can stop waiting on either flag and a test can tell
// an unreadable reply (ended, with no dictionary) from a failed request (failed).
struct Delegate : SDUploadActionDelegate {
    void endWithDataDictionary(const std::optional<fnd::PlistValue>& reply) override {
        ended = true;
        dictionary = reply;
    }
    void errorOccured() override { failed = true; }
    bool ended = false, failed = false;
    std::optional<fnd::PlistValue> dictionary;
};

// Global because a Qt message handler is a plain function with no object to carry state. SetUp
// empties it, so a test sees only the lines logged during its own run.
QStringList logLines;
void collect(QtMsgType, const QMessageLogContext&, const QString& text) { logLines.append(text); }

class SDUploadActionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { HttpsTestServer::ensureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.start(dir.path() + "/server"));
        logLines.clear();
        // The earlier handler is kept for TearDown. Should an assertion above end SetUp early,
        // previous is still null, and installing null gives Qt's default handler back.
        previous = qInstallMessageHandler(collect);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    // A bundle with Info values and a plain repository holding `repository` (XML of dict entries).
    SoftwareDetails details(const QString& repository) {
        // Both plists are on disk before the bundle and repository objects are made from them, so
        // it does not matter whether those read at construction or later.
        const QString bundle = dir.path() + "/Skerrylink.app";
        QDir().mkpath(bundle + "/Contents/Resources");
        write(bundle + "/Contents/Info.plist",
              "<key>CFBundleName</key><string>Skerrylink</string><key>CFBundleShortVersionString</key>"
              "<string>2.1</string><key>CFBundleVersion</key><string>2.1.7</string>");
        write(bundle + "/Contents/Resources/app_repository.plist", repository);
        auto app = ApplicationBundle::withPath(bundle.toStdString());
        return SoftwareDetails(app, std::make_shared<VTAppRepository>(*app));
    }
    static void write(const QString& path, const QString& entries) {
        // The file is closed, and so flushed, when f goes out of scope. A failed assertion here
        // returns from this helper only; the calling test runs on with the failure recorded.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>")
                .toUtf8());
    }
    // Decodes the form in the body of the newest request; empty when the server has recorded none.
    // A vector of pairs, not a map, keeps the order and any repeated field, which the first test
    // compares.
    std::vector<std::pair<QString, QString>> sentFields() const {
        std::vector<std::pair<QString, QString>> fields;
        const QList<QJsonObject> sent = server.records();
        if (sent.isEmpty()) return fields;
        for (const auto& [key, value] : QUrlQuery(sent.last()["body"].toString()).queryItems(QUrl::FullyDecoded))
            fields.emplace_back(key, value);
        return fields;
    }
    // The action is a local, so the wait has to finish before it is destroyed on return. On a
    // timeout the assertion leaves both flags false and the test's own checks still run.
    void upload(SoftwareDetails& d, Delegate& delegate, const char* path = "/sd/update.php") {
        SDUploadAction action(server.host(), QString(path), d);
        action.setDelegate(&delegate);
        action.beginAction();
        ASSERT_TRUE(
            processEventsUntil([&] { return delegate.ended || delegate.failed; }, HttpsTestServer::kReplyWaitMs));
    }

    QTemporaryDir dir;
    HttpsTestServer server;
    QtMessageHandler previous = nullptr;
};

TEST_F(SDUploadActionTest, TheFormCarriesItsFieldsInOrderAndTheReplyReachesTheDelegate) {
    server.reply("update.php",
                 "<plist version=\"1.0\"><dict><key>updateApplCastURL</key><string>https://127.0.0.1/a"
                 "</string><key>updateType</key><integer>2</integer></dict></plist>");
    SoftwareDetails d = details(
        "<key>ProductNumber</key><integer>12</integer><key>EditionNumber</key><integer>3</integer>"
        "<key>DeviceCode</key><string>RC-77</string>");
    // The firmware field comes from this device entry: 11.608 here is expected again as
    // sd_uploader_form_firmware_version below. The next test sets no device info and the field is
    // missing there.
    d.setDeviceInfo(fnd::PlistValue(fnd::PlistValue::Dictionary{{"SerDevOstranOidFWV", "11.608"}}));
    Delegate delegate;
    upload(d, delegate);
    // Compared as a whole vector, so a field that is moved, added or dropped fails the test.
    const std::vector<std::pair<QString, QString>> expected = {
        {"sd_uploader_form_rc_product_num", "12"},       {"sd_uploader_form_rc_qv_edition_num", "3"},
        {"sd_uploader_form_bundle_name", "Skerrylink"},  {"sd_uploader_form_bundle_short_version_str", "2.1"},
        {"sd_uploader_form_bundle_version", "2.1.7"},    {"sd_uploader_form_driver_version", "driver_version"},
        {"sd_uploader_form_firmware_version", "11.608"}, {"sd_uploader_form_device_rc_code", "RC-77"},
    };
    EXPECT_EQ(expected, sentFields());
    ASSERT_TRUE(delegate.dictionary);
    EXPECT_EQ(2, delegate.dictionary->find("updateType")->intValue());
    // Shows where RC-77 came from: the repository's DeviceCode entry, as the device info set above
    // holds only the firmware.
    EXPECT_TRUE(logLines.contains("Updater: DeviceCode(RC-77) is taken from application repository"));
}

TEST_F(SDUploadActionTest, MissingNumbersAreZeroAndUnknownFirmwareAndDeviceCodeAreLeftOut) {
    server.reply("update.php", "<plist version=\"1.0\"><dict/></plist>");
    SoftwareDetails d = details("<key>EditionNumber</key><integer>3</integer>");
    Delegate delegate;
    upload(d, delegate);
    const std::vector<std::pair<QString, QString>> fields = sentFields();
    // Six are the eight fields of the test above less firmware version and device code. That makes
    // the driver version, seldom noticed in the middle, the last one here.
    ASSERT_EQ(6u, fields.size());
    EXPECT_EQ(std::make_pair(QString("sd_uploader_form_rc_product_num"), QString("0")), fields[0]);
    EXPECT_EQ(std::make_pair(QString("sd_uploader_form_rc_qv_edition_num"), QString("3")), fields[1]);
    EXPECT_EQ("sd_uploader_form_driver_version", fields.back().first);
    for (const char* line :
         {"Updater Error: Can't retrieve DeviceCode either from application repository nor from hardware",
          "Updater Warning: Firmware version string is empty", "Updater Warning: DeviceCode is empty"})
        EXPECT_TRUE(logLines.contains(line)) << line;
}

TEST_F(SDUploadActionTest, AnUnreadableReplyReachesTheDelegateAsNothingAndAStreamErrorAsAnError) {
    // 408 bytes that are no plist: 7 letters, one control byte and 400 times x.
    server.reply("update.php", QByteArray("garbage\x01") + QByteArray(400, 'x'));
    SoftwareDetails d = details("");
    Delegate delegate;
    upload(d, delegate);
    EXPECT_TRUE(delegate.ended);
    EXPECT_FALSE(delegate.dictionary);
    // The log keeps the first 300 bytes of the reply and then adds dots: 7 letters + 1 control
    // byte + 292 x = 300. The control byte is written out as four visible characters but counts as
    // one.
    const QString logged = "Updater Error: Server responds: garbage\\x01" + QString(292, 'x') + "...";
    EXPECT_TRUE(logLines.contains(logged)) << logLines.join('\n').toStdString();
    EXPECT_TRUE(logLines.contains("Updater Error: Upload software details action: response dictionary is null"));

    // No reply was set for this path, so the request itself fails. The delegate must then hear
    // only errorOccured, not an end without a dictionary.
    Delegate failing;
    upload(d, failing, "/missing.php");
    EXPECT_TRUE(failing.failed);
    EXPECT_FALSE(failing.ended);
}

TEST_F(SDUploadActionTest, WithoutHostOrPathTheActionRaises) {
    SoftwareDetails d = details("");
    // Only the host is absent; the path is given. One of the two missing is enough for
    // beginAction() to throw.
    SDUploadAction action(std::nullopt, QString("/sd/update.php"), d);
    try {
        action.beginAction();
        FAIL() << "no exception";
    } catch (const fnd::VTException& e) {
        EXPECT_EQ("", e.name());
        EXPECT_EQ(
            "Invalid build SDUpload request: Updater Error: Host or/and path of software details upload request are "
            "empty, please check url setting",
            e.reason());
    }
    // The text goes into the log line as it is: a percent sign or %s in it is not taken as a
    // format, whatever the second argument.
    EXPECT_EQ("Updater: text", SDUploadAction::updaterLog("text", 0));
    EXPECT_EQ("Updater: 100% %s", SDUploadAction::updaterLog("100% %s", 5));
}

}  // namespace
