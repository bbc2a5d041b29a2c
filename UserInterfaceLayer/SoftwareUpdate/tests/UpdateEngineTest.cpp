// The update engine with the real updater and upload against the loopback HTTPS server: the
// appcast, the download, the SHA-256 and Ed25519 checks and the hand-over to a stand-in installer
// that records what it gets.
#include "EventWait.h"
#include "HttpsTestServer.h"
#include "PackageVerifier.h"
#include "SoftwareDetails.h"
#include "UpdateEngine.h"
#include "VTSoftwareUpdater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An Ed25519 key pair made for the run.
class SigningKey {
  public:
    SigningKey() : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~SigningKey() { EVP_PKEY_free(key); }
    bool writePublicKey(const QString& file) const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        char* bytes = nullptr;
        const long length = BIO_get_mem_data(bio, &bytes);
        QFile out(file);
        const bool written = out.open(QIODevice::WriteOnly) && out.write(bytes, length) == length;
        BIO_free(bio);
        return written;
    }
    QByteArray sign(const QByteArray& message) const {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        size_t length = 64;
        QByteArray signature(64, '\0');
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature.left(qsizetype(length));
    }

  private:
    EVP_PKEY* key;
};

QByteArray appcast(const QString& host, const char* version, const QByteArray& sha256, const QByteArray& signature,
                   const char* scheme = "https") {
    return "<plist version=\"1.0\"><dict><key>version</key><string>" + QByteArray(version) +
           "</string><key>packageURL</key><string>" + scheme + "://" + host.toUtf8() +
           "/pkg/skerrylink_2.0.deb</string><key>sha256</key><string>" + sha256 +
           "</string><key>signature</key><data>" + signature.toBase64() + "</data></dict></plist>";
}

// A Debian package holding the version, as dpkg-deb builds it in the folder.
QByteArray debianPackage(const QString& folder, const char* version) {
    const QString root = folder + "/package-" + version;
    QDir().mkpath(root + "/DEBIAN");
    QDir().mkpath(root + "/usr/share/skerrylink-test");
    QFile control(root + "/DEBIAN/control");
    QFile payload(root + "/usr/share/skerrylink-test/payload");
    if (!control.open(QIODevice::WriteOnly) || !payload.open(QIODevice::WriteOnly)) return {};
    control.write(QByteArray("Package: skerrylink-test\nVersion: ") + version +
                  "\nArchitecture: all\nMaintainer: Test <test@example.org>\nDescription: an update\n");
    control.close();
    payload.write(QByteArray(70000, 'p'));
    payload.close();
    if (QProcess::execute("dpkg-deb", {"--build", "--root-owner-group", root, root + ".deb"}) != 0) return {};
    QFile built(root + ".deb");
    return built.open(QIODevice::ReadOnly) ? built.readAll() : QByteArray();
}

class UpdateEngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { HttpsTestServer::ensureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setenv("XDG_STATE_HOME", (dir.path() + "/state").toUtf8().constData(), 1);
        QDir().mkpath(dir.path() + "/tmp");
        setenv("TMPDIR", (dir.path() + "/tmp").toUtf8().constData(), 1);
        ASSERT_TRUE(key.writePublicKey(dir.path() + "/update-key.pem"));
        setenv("SKL_UPDATE_PUBLIC_KEY_FILE", (dir.path() + "/update-key.pem").toUtf8().constData(), 1);
        QFile installer(dir.path() + "/installer.sh");
        ASSERT_TRUE(installer.open(QIODevice::WriteOnly));
        installer.write(
            "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/installer-args\"\n"
            "for last; do :; done\ncp \"$last\" \"$(dirname \"$0\")/installed\"\n");
        installer.close();
        installer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("SKL_UPDATE_INSTALLER", (dir.path() + "/installer.sh --install").toUtf8().constData(), 1);
        package = debianPackage(dir.path(), "2.0");
        ASSERT_FALSE(package.isEmpty());
        ASSERT_TRUE(server.start(dir.path() + "/server"));
        updater.setUploadTarget(server.host(), QString("/sd/update.php"));
        updater.setRestart([this] { ++restarts; });
        QObject::connect(&engine, &VTUpdateEngine::updateAbandoned, [this] { outcome = "abandoned"; });
        QObject::connect(&engine, &UpdateEngine::noUpdateFound, [this] { outcome = "no update"; });
    }
    void TearDown() override {
        for (const char* name : {"XDG_STATE_HOME", "TMPDIR", "SKL_UPDATE_PUBLIC_KEY_FILE", "SKL_UPDATE_INSTALLER"})
            unsetenv(name);
    }
    void serverOffers(const QByteArray& cast, const char* castScheme = "https", const QByteArray& replyExtras = "",
                      const QByteArray& offeredPackage = {}) {
        server.reply("update.php", "<plist version=\"1.0\"><dict><key>updateApplCastURL</key><string>" +
                                       QByteArray(castScheme) + "://" + server.host().toUtf8() +
                                       "/cast/appcast.plist</string><key>updateType</key><integer>2</integer>" +
                                       replyExtras + "</dict></plist>");
        server.reply("appcast.plist", cast);
        server.reply("skerrylink_2.0.deb", offeredPackage.isEmpty() ? package : offeredPackage);
    }
    // Runs a check until the installer has the package or the engine gives up.
    void check() {
        updater.checkForUpdates();
        ASSERT_TRUE(
            processEventsUntil([this] { return !outcome.isEmpty() || VTSoftwareUpdater::lookupUpdateStateFile() == 3; },
                               HttpsTestServer::kReplyWaitMs));
        EXPECT_FALSE(engine.updateInProgress());
    }
    QStringList gets() const {
        QStringList paths;
        for (const QJsonObject& record : server.records())
            if (record["method"].toString() == "GET") paths << record["path"].toString();
        return paths;
    }
    bool downloadsLeft() const { return !QDir(dir.path() + "/tmp").isEmpty(); }
    QString installed() const { return dir.path() + "/installed"; }

    QTemporaryDir dir;
    HttpsTestServer server;
    SigningKey key;
    QByteArray package;
    SoftwareDetails details{std::nullopt, nullptr};
    UpdateEngine engine{"1.4.2"};
    VTSoftwareUpdater updater{engine, details};
    QString outcome;
    int restarts = 0;  // the application started again
};

TEST_F(UpdateEngineTest, AGoodPackageGoesToTheInstallerAndLeavesNoDownloadBehind) {
    // clang-format off
    const struct { QByteArray replyExtras; const char* packageName; int restarts; } cases[] = {
        {"",                                                      "skerrylink_2.0.deb", 0},
        {"<key>restartAppAfterInstallerFinished</key><integer>1</integer>"
         "<key>installerBundleName</key><string>Skerrylink-2.0.deb</string>", "Skerrylink-2.0.deb", 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packageName);
        restarts = 0;
        VTSoftwareUpdater::removeUpdateStateFile();
        QFile::remove(installed());
        serverOffers(appcast(server.host(), "2.0",
                             QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex(), key.sign(package)),
                     "https", c.replyExtras);
        const qsizetype before = gets().size();
        check();
        EXPECT_EQ("", outcome);
        EXPECT_EQ(QStringList({"/cast/appcast.plist", "/pkg/skerrylink_2.0.deb"}), gets().mid(before));
        QFile got(installed());
        ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << "the installer ran";
        EXPECT_EQ(package, got.readAll());
        QFile args(dir.path() + "/installer-args");
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        const QByteArray line = args.readAll().trimmed();
        EXPECT_TRUE(line.startsWith("--install " + dir.path().toUtf8() + "/tmp/skerrylink-update-")) << line.data();
        EXPECT_TRUE(line.endsWith(QByteArray("/") + c.packageName)) << line.data();
        EXPECT_EQ(3, VTSoftwareUpdater::lookupUpdateStateFile()) << "the update ends the triggered check";
        EXPECT_EQ(c.restarts, restarts);
        EXPECT_FALSE(downloadsLeft());
    }
}

TEST_F(UpdateEngineTest, AFailedCheckRunsNothingDeletesThePackageAndAbandons) {
    const QByteArray digest = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    const QByteArray otherDigest = QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex();
    // Signed packages that do not hold the offered version: an older one, a newer one, no package.
    const QByteArray older = debianPackage(dir.path(), "1.0");
    const QByteArray newer = debianPackage(dir.path(), "2.1");
    const QByteArray noPackage = QByteArray("!<arch>\ndebian-binary   ") + QByteArray(70000, 'p');
    const auto digestOf = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    };
    // clang-format off
    const struct { const char* name; QByteArray sha256; QByteArray signature; QByteArray offered; } cases[] = {
        {"bad signature",         digest,      key.sign(package + "x"), {}},
        {"signature by another",  digest,      SigningKey().sign(package), {}},
        {"bad checksum",          otherDigest, key.sign(package),       {}},
        {"truncated signature",   digest,      key.sign(package).left(63), {}},
        {"older package",         digestOf(older), key.sign(older),     older},
        {"other version",         digestOf(newer), key.sign(newer),     newer},
        {"no package",            digestOf(noPackage), key.sign(noPackage), noPackage},
    };
    // clang-format on
    for (const auto& c : cases) {
        outcome.clear();
        serverOffers(appcast(server.host(), "2.0", c.sha256, c.signature), "https", "", c.offered);
        check();
        EXPECT_EQ("abandoned", outcome) << c.name;
        EXPECT_FALSE(QFile::exists(installed())) << c.name << ": nothing ran";
        EXPECT_FALSE(downloadsLeft()) << c.name << ": the package is gone";
        EXPECT_EQ(1, VTSoftwareUpdater::lookupUpdateStateFile()) << c.name;
    }
}

TEST_F(UpdateEngineTest, OffersThatAreNotNewerOrNotSafeDownloadNothing) {
    const QByteArray digest = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    const QByteArray signature = key.sign(package);
    // clang-format off
    const struct { const char* name; QByteArray cast; const char* castScheme; const char* outcome; } cases[] = {
        {"same version",       appcast(server.host(), "1.4.2", digest, signature),          "https", "no update"},
        {"older version",      appcast(server.host(), "1.4.1", digest, signature),          "https", "no update"},
        {"package over http",  appcast(server.host(), "2.0", digest, signature, "http"),    "https", "abandoned"},
        {"appcast over http",  appcast(server.host(), "2.0", digest, signature),            "http",  "abandoned"},
        {"no signature",       appcast(server.host(), "2.0", digest, ""),                   "https", "abandoned"},
        {"garbage appcast",    "garbage",                                                   "https", "abandoned"},
    };
    // clang-format on
    for (const auto& c : cases) {
        outcome.clear();
        serverOffers(c.cast, c.castScheme);
        check();
        EXPECT_EQ(c.outcome, outcome) << c.name;
        for (const QString& path : gets()) EXPECT_FALSE(path.startsWith("/pkg/")) << c.name;
        EXPECT_FALSE(QFile::exists(installed())) << c.name;
        EXPECT_FALSE(downloadsLeft()) << c.name;
    }
}

TEST_F(UpdateEngineTest, InstallerNamesWithAFolderAreRefused) {
    for (const char* name : {"../evil.deb", "sub/x.deb", "..", ".hidden"}) {
        outcome.clear();
        engine.checkForUpdates(true);
        engine.continueUpdate("https://" + server.host() + "/cast/appcast.plist", 2, false, QString(name));
        EXPECT_EQ("abandoned", outcome) << name;
        EXPECT_FALSE(engine.updateInProgress());
    }
    EXPECT_TRUE(gets().isEmpty());
}

TEST_F(UpdateEngineTest, AnEngineThatDoesNotKnowTheInstalledVersionTakesNoOffer) {
    UpdateEngine unknown{""};
    QObject::connect(&unknown, &VTUpdateEngine::updateAbandoned, [this] { outcome = "abandoned"; });
    unknown.checkForUpdates(true);
    unknown.continueUpdate("https://" + server.host() + "/cast/appcast.plist", 2, false, std::nullopt);
    EXPECT_EQ("abandoned", outcome);
    EXPECT_FALSE(unknown.updateInProgress());
    EXPECT_TRUE(gets().isEmpty());
}

TEST(PackageVerifier, ChecksumAndSignatureAreBothRequired) {
    QTemporaryDir dir;
    SigningKey key;
    ASSERT_TRUE(key.writePublicKey(dir.path() + "/key.pem"));
    QFile file(dir.path() + "/p");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("package");
    file.close();
    const QByteArray digest = QCryptographicHash::hash("package", QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(digest, PackageVerifier::sha256Hex(file.fileName()));
    QString why;
    EXPECT_TRUE(
        PackageVerifier::verify(file.fileName(), digest.toUpper(), key.sign("package"), dir.path() + "/key.pem", &why));
    EXPECT_FALSE(PackageVerifier::verify(file.fileName(), digest, key.sign("package"), dir.path() + "/none.pem", &why));
    EXPECT_TRUE(why.startsWith("no Ed25519 public key")) << why.toStdString();
    // A signature made with the openssl command, as a release is signed.
    ASSERT_EQ(0,
              QProcess::execute("openssl", {"genpkey", "-algorithm", "ed25519", "-out", dir.path() + "/release.key"}));
    ASSERT_EQ(0, QProcess::execute("openssl", {"pkey", "-in", dir.path() + "/release.key", "-pubout", "-out",
                                               dir.path() + "/release.pem"}));
    ASSERT_EQ(0, QProcess::execute("openssl", {"pkeyutl", "-sign", "-rawin", "-inkey", dir.path() + "/release.key",
                                               "-in", file.fileName(), "-out", dir.path() + "/p.sig"}));
    QFile made(dir.path() + "/p.sig");
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_TRUE(PackageVerifier::verify(file.fileName(), digest, made.readAll(), dir.path() + "/release.pem", &why))
        << why.toStdString();
    EXPECT_FALSE(
        PackageVerifier::verify(file.fileName(), digest, key.sign("package"), dir.path() + "/release.pem", &why));
    EXPECT_EQ("the package's signature does not verify", why);
    EXPECT_FALSE(
        PackageVerifier::verify(dir.path() + "/missing", digest, key.sign("package"), dir.path() + "/key.pem", &why));
    EXPECT_EQ("the package's SHA-256 is not the appcast's", why);
}

}  // namespace
