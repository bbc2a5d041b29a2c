// The update engine with the real updater and upload against the loopback HTTPS server: the
// appcast, the download, the SHA-256 and Ed25519 checks, the privileged installer program (run by a
// stand-in pkexec) that checks its own copy again, and a stand-in package installer that records
// what it gets; what the user is told; the application started again after an update.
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
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// An Ed25519 key pair made for the run.
class SigningKey {
  public:
    // The one-call key generation needs OpenSSL 3. Each object gets a different key, which the
    // "signature by another" case relies on.
    SigningKey() : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~SigningKey() { EVP_PKEY_free(key); }
    bool writePublicKey(const QString& file) const {
        // PEM is written to memory first. The bytes pointer refers to the BIO's own buffer, so the
        // BIO may be freed only after the file has been written.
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
        // On the way in, length is the room in the buffer; on the way out, the size of the
        // signature, 64 bytes for Ed25519.
        size_t length = 64;
        QByteArray signature(64, '\0');
        // The digest argument is null because Ed25519 hashes the message itself. It also works
        // only in one call over the whole message, so there is no update step.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature.left(qsizetype(length));
    }

  private:
    // Owned and freed by the destructor, so an object of this class must be passed by reference
    // and not copied.
    EVP_PKEY* key;
};

// The scheme applies to the package address only; the appcast's own address is built in
// serverOffers(). The package is always named skerrylink_2.0.deb, whatever version is offered, as
// that is the name the server answers to. An empty signature gives an empty data element, which
// the "unsigned" case uses.
QByteArray appcast(const QString& host, const char* version, const QByteArray& sha256, const QByteArray& signature,
                   const char* scheme = "https") {
    return "<plist version=\"1.0\"><dict><key>version</key><string>" + QByteArray(version) +
           "</string><key>packageURL</key><string>" + scheme + "://" + host.toUtf8() +
           "/pkg/skerrylink_2.0.deb</string><key>sha256</key><string>" + sha256 +
           "</string><key>signature</key><data>" + signature.toBase64() + "</data></dict></plist>";
}

// A Debian package holding the version, as dpkg-deb builds it in the folder.
QByteArray debianPackage(const QString& folder, const char* version) {
    // The tree and the built file stay in the given folder, outside its "tmp" subfolder, so
    // downloadsLeft() does not count them. The version in the name keeps the 1.0, 2.0 and 2.1
    // packages apart.
    const QString root = folder + "/package-" + version;
    QDir().mkpath(root + "/DEBIAN");
    QDir().mkpath(root + "/usr/share/skerrylink-test");
    QFile control(root + "/DEBIAN/control");
    QFile payload(root + "/usr/share/skerrylink-test/payload");
    if (!control.open(QIODevice::WriteOnly) || !payload.open(QIODevice::WriteOnly)) return {};
    control.write(QByteArray("Package: skerrylink-test\nVersion: ") + version +
                  "\nArchitecture: all\nMaintainer: Test <test@example.org>\nDescription: an update\n");
    // Closed before dpkg-deb starts, as another process sees only what has been flushed.
    control.close();
    payload.write(QByteArray(70000, 'p'));
    payload.close();
    // --root-owner-group records root as the owner of the files without the test running as root.
    // Failure gives an empty array, which SetUp asserts against for the main package.
    if (QProcess::execute("dpkg-deb", {"--build", "--root-owner-group", root, root + ".deb"}) != 0) return {};
    QFile built(root + ".deb");
    return built.open(QIODevice::ReadOnly) ? built.readAll() : QByteArray();
}

class UpdateEngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { HttpsTestServer::ensureApplication(); }
    // The engine and updater members are already constructed when this runs, so the settings below
    // take effect only where they are read later. They are put in the process environment so that
    // the child programs (pkexec, the installer program, the restarted application) inherit them.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setenv("XDG_STATE_HOME", (dir.path() + "/state").toUtf8().constData(), 1);
        QDir().mkpath(dir.path() + "/tmp");
        setenv("TMPDIR", (dir.path() + "/tmp").toUtf8().constData(), 1);
        // The same public key serves both checks: the updater's and the one the installer program
        // makes of its own copy.
        ASSERT_TRUE(key.writePublicKey(dir.path() + "/update-key.pem"));
        setenv("SKL_UPDATE_PUBLIC_KEY_FILE", (dir.path() + "/update-key.pem").toUtf8().constData(), 1);
        // The shell loop without a list walks the arguments and leaves the last one, the package,
        // in "last". The script has to copy the package, since the file it is given is removed
        // once the installer program is done.
        ASSERT_TRUE(script("installer.sh",
                           "echo \"$@\" > \"$(dirname \"$0\")/installer-args\"\n"
                           "for last; do :; done\ncp \"$last\" \"$(dirname \"$0\")/installed\"\n"));
        // The setting is split into words, so the script gets "--install" and then the path of the
        // copy. A space in the temporary folder's path would break the split.
        setenv("SKL_UPDATE_INSTALLER", (dir.path() + "/installer.sh --install").toUtf8().constData(), 1);
        // pkexec as the user's password would let it run the installer program; a file in
        // "swap-in" replaces the user's package first, as another program of the user could.
        ASSERT_TRUE(
            script("pkexec",
                   "for last; do :; done\n"
                   "if [ -f \"$(dirname \"$0\")/swap-in\" ]; then cp \"$(dirname \"$0\")/swap-in\" \"$last\"; fi\n"
                   "exec \"$@\"\n"));
        setenv("SKL_PKEXEC", (dir.path() + "/pkexec").toUtf8().constData(), 1);
        setenv("SKL_UPDATE_INSTALL_HELPER", SKL_UPDATE_INSTALLER_PROGRAM, 1);
        // The installer's own folder under the system root, root's in the installed suite.
        ASSERT_TRUE(QDir().mkpath(sharedFolder()));
        // mkpath() follows the umask: with 002 the folder would come out as 0775, which the
        // installer program refuses as not its own. The mode is therefore set outright.
        ASSERT_EQ(0, ::chmod(sharedFolder().toUtf8().constData(), 0755));
        setenv("SKL_ROOT", (dir.path() + "/root").toUtf8().constData(), 1);
        package = debianPackage(dir.path(), "2.0");
        ASSERT_FALSE(package.isEmpty());
        ASSERT_TRUE(server.start(dir.path() + "/server"));
        // The host is asked for only after the server has started.
        updater.setUploadTarget(server.host(), QString("/sd/update.php"));
        // Counts instead of restarting, so the test process carries on. The separate application
        // test leaves the real restart in place.
        updater.setRestart([this] { ++restarts; });
        // Only an update that was not installed sets outcome. After a successful one it stays
        // empty and check() goes by the state file instead.
        QObject::connect(&engine, &VTUpdateEngine::updateAbandoned, [this] { outcome = "abandoned"; });
        QObject::connect(&engine, &UpdateEngine::noUpdateFound, [this] { outcome = "no update"; });
        QObject::connect(&updater, &VTSoftwareUpdater::userNotice, [this](const QString& text) { notices << text; });
    }
    void TearDown() override {
        // The environment outlives the fixture, and later tests in this process must not find
        // paths into a folder that is about to be deleted.
        for (const char* name : {"XDG_STATE_HOME", "TMPDIR", "SKL_UPDATE_PUBLIC_KEY_FILE", "SKL_UPDATE_INSTALLER",
                                 "SKL_PKEXEC", "SKL_UPDATE_INSTALL_HELPER", "SKL_ROOT"})
            unsetenv(name);
    }
    bool script(const QString& name, const QByteArray& body) const {
        QFile file(dir.path() + "/" + name);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write("#!/bin/sh\n" + body);
        // The text must be flushed before the script is run.
        file.close();
        return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Must match the folder the installer program uses below SKL_ROOT.
    QString sharedFolder() const { return dir.path() + "/root/var/lib/skerrylink"; }
    QByteArray digestOf(const QByteArray& bytes) const {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    // Sets up the whole chain: the upload's reply names the appcast, the appcast names the
    // package, and the server hands the package out. castScheme changes just the written address;
    // the server itself is the same. An empty offeredPackage means the good 2.0 package.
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
        // The wait ends at any outcome or at state 3, the state after an installed update. A value
        // left from an earlier case could end it too soon, so tests that loop first clear outcome,
        // or remove the state file after a success.
        updater.checkForUpdates();
        ASSERT_TRUE(
            processEventsUntil([this] { return !outcome.isEmpty() || VTSoftwareUpdater::lookupUpdateStateFile() == 3; },
                               HttpsTestServer::kReplyWaitMs));
        EXPECT_FALSE(engine.updateInProgress());
    }
    // Paths of the GET requests since the server started, in order. The upload of the software
    // details is not among them, so after a good update the list is the appcast and then the
    // package.
    QStringList gets() const {
        QStringList paths;
        for (const QJsonObject& record : server.records())
            if (record["method"].toString() == "GET") paths << record["path"].toString();
        return paths;
    }
    // Nothing of a check stays behind: neither the download nor the installer's copy.
    bool downloadsLeft() const {
        return !QDir(dir.path() + "/tmp").isEmpty() ||
               !QDir(sharedFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
    }
    QString installed() const { return dir.path() + "/installed"; }

    // The order of these members matters. The folder comes first and is destroyed last, after the
    // server and updater that work in it. The updater takes the engine and the details, so both
    // must be declared before it.
    QTemporaryDir dir;
    HttpsTestServer server;
    SigningKey key;
    QByteArray package;
    SoftwareDetails details{std::nullopt, nullptr};
    // The installed version that offers are measured against: 2.0 is newer, 1.4.2 and 1.4.1 are
    // not.
    UpdateEngine engine{"1.4.2"};
    VTSoftwareUpdater updater{engine, details};
    QString outcome;
    QStringList notices;  // what the user was told
    int restarts = 0;     // the application started again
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
        // Traces of the first case would hide a failure of the second: a leftover state 3 could
        // end the wait at once, and a leftover "installed" file would pass for a new one.
        restarts = 0;
        VTSoftwareUpdater::removeUpdateStateFile();
        QFile::remove(installed());
        serverOffers(appcast(server.host(), "2.0",
                             QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex(), key.sign(package)),
                     "https", c.replyExtras);
        // The server's records grow over the cases. With two GETs from the first case, mid(2)
        // leaves just those of the second.
        const qsizetype before = gets().size();
        check();
        EXPECT_EQ("", outcome);
        // The address decides what is downloaded in both cases; installerBundleName changes only
        // the file name the installer sees, checked further down.
        EXPECT_EQ(QStringList({"/cast/appcast.plist", "/pkg/skerrylink_2.0.deb"}), gets().mid(before));
        QFile got(installed());
        ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << "the installer ran";
        EXPECT_EQ(package, got.readAll());
        QFile args(dir.path() + "/installer-args");
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        const QByteArray line = args.readAll().trimmed();
        // The installer must be given the private copy in an "update-" folder below the shared
        // folder, not the user's download under TMPDIR.
        EXPECT_TRUE(line.startsWith("--install " + sharedFolder().toUtf8() + "/update-"))
            << "the installer's copy, " << line.data();
        EXPECT_TRUE(line.endsWith(QByteArray("/") + c.packageName)) << line.data();
        EXPECT_EQ(3, VTSoftwareUpdater::lookupUpdateStateFile()) << "the update ends the triggered check";
        EXPECT_EQ(c.restarts, restarts);
        EXPECT_FALSE(downloadsLeft());
        // A successful update tells the user nothing through userNotice.
        EXPECT_EQ(QStringList(), notices);
    }
}

TEST_F(UpdateEngineTest, ARefusedPackageRunsNothingIsDeletedAndTheUserIsToldWhy) {
    const QByteArray digest = digestOf(package);
    // Signed packages that do not hold the offered version: an older one, a newer one, no package.
    const QByteArray older = debianPackage(dir.path(), "1.0");
    const QByteArray newer = debianPackage(dir.path(), "2.1");
    const QByteArray noPackage = QByteArray("!<arch>\ndebian-binary   ") + QByteArray(70000, 'p');
    QByteArray tampered = package;
    // Flips the lowest bit of the middle byte: the size stays the same and only the digest can
    // show the change.
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
    // clang-format off
    const struct { const char* name; QByteArray sha256; QByteArray signature; QByteArray offered; QByteArray swapIn;
                   // The told text is the middle of the notice, between "The update was not
                   // installed: " and the full stop. The tampered package fails both the checksum
                   // and the signature, and the reason expected is the checksum, so that check
                   // comes first. The wrong versions have a matching digest and signature, so that
                   // only the version can refuse them.
                   const char* told; } cases[] = {
        {"bad signature",        digest,              key.sign(package + "x"),    {}, {}, "the package's signature does not verify"},
        {"signature by another", digest,              SigningKey().sign(package), {}, {}, "the package's signature does not verify"},
        {"bad checksum",         digestOf("other"),   key.sign(package),          {}, {}, "the package's SHA-256 is not the appcast's"},
        {"tampered package",     digest,              key.sign(package),    tampered, {}, "the package's SHA-256 is not the appcast's"},
        {"truncated signature",  digest,              key.sign(package).left(63), {}, {}, "the package's signature does not verify"},
        {"older package",        digestOf(older),     key.sign(older),         older, {}, "the package holds version 1.0, not the offered 2.0"},
        {"other version",        digestOf(newer),     key.sign(newer),         newer, {}, "the package holds version 2.1, not the offered 2.0"},
        {"no package",           digestOf(noPackage), key.sign(noPackage), noPackage, {}, "the package's version cannot be read"},
        // Changed by the user after the updater's check: the installer's own copy is refused.
        {"swapped after the check", digest,           key.sign(package),          {}, older, "the package's SHA-256 is not the appcast's"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outcome.clear();
        notices.clear();
        QFile swap(dir.path() + "/swap-in");
        if (!c.swapIn.isEmpty()) {
            ASSERT_TRUE(swap.open(QIODevice::WriteOnly) && swap.write(c.swapIn) == c.swapIn.size());
        }
        // Flushes the file for the pkexec script; for the cases that never opened it, this does
        // nothing.
        swap.close();
        serverOffers(appcast(server.host(), "2.0", c.sha256, c.signature), "https", "", c.offered);
        check();
        // Removed at once, or the next case would have its package swapped as well.
        swap.remove();
        EXPECT_EQ("abandoned", outcome);
        EXPECT_FALSE(QFile::exists(installed())) << "nothing ran";
        EXPECT_FALSE(downloadsLeft()) << "the package is gone";
        // State 1 is what a refused update leaves behind, against 3 for an installed one.
        EXPECT_EQ(1, VTSoftwareUpdater::lookupUpdateStateFile());
        EXPECT_EQ(QStringList{QStringLiteral("The update was not installed: %1.").arg(c.told)}, notices);
    }
}

TEST_F(UpdateEngineTest, OffersThatAreNotNewerOrNotSafeDownloadNothing) {
    // Digest and signature are right for the good package, so the version, the scheme or the
    // missing signature is the sole ground for refusal in the cases that use them.
    const QByteArray digest = digestOf(package);
    const QByteArray signature = key.sign(package);
    // clang-format off
    const struct { const char* name; QByteArray cast; const char* castScheme; const char* outcome; const char* told; } cases[] = {
        {"same version",      appcast(server.host(), "1.4.2", digest, signature),       "https", "no update",
         "You have the newest version, 1.4.2."},
        {"older version",     appcast(server.host(), "1.4.1", digest, signature),       "https", "no update",
         "You have the newest version, 1.4.2."},
        {"package over http", appcast(server.host(), "2.0", digest, signature, "http"), "https", "abandoned",
         "The update was not installed: the package is not served over HTTPS."},
        {"appcast over http", appcast(server.host(), "2.0", digest, signature),         "http",  "abandoned",
         "The update was not installed: the appcast is not served over HTTPS."},
        {"unsigned",          appcast(server.host(), "2.0", digest, ""),                "https", "abandoned",
         "The update was not installed: the package is not signed."},
        {"garbage appcast",   "garbage",                                                "https", "abandoned",
         "The update was not installed: the appcast lacks the version, package address or SHA-256."},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outcome.clear();
        notices.clear();
        serverOffers(c.cast, c.castScheme);
        check();
        EXPECT_EQ(c.outcome, outcome);
        // Looks through the requests of the earlier cases too, which is right because no case here
        // may fetch a package. Requests for the appcast are allowed.
        for (const QString& path : gets()) EXPECT_FALSE(path.startsWith("/pkg/"));
        EXPECT_FALSE(QFile::exists(installed()));
        EXPECT_FALSE(downloadsLeft());
        EXPECT_EQ(QStringList{c.told}, notices);
    }
}

TEST_F(UpdateEngineTest, AfterAnUpdateThatRestartsTheApplicationItsUpdatedRunStarts) {
    serverOffers(appcast(server.host(), "2.0", digestOf(package), key.sign(package)), "https",
                 "<key>restartAppAfterInstallerFinished</key><integer>1</integer>");
    QProcess application;
    // Contains the settings SetUp made with setenv(), so the child uses the same key, scripts,
    // state folder and shared folder. The two values added tell it where this test's folder and
    // server are.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SKL_TEST_UPDATE_FOLDER", dir.path());
    environment.insert("SKL_TEST_UPDATE_SERVER", server.host());
    application.setProcessEnvironment(environment);
    application.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts this very test program again, limited by the filter to the helper test below, which
    // plays the application.
    application.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HelperProcessUpdatedApplication.*"});
    // The child gives up by itself after one kReplyWaitMs and exits with 1. Waiting twice as long
    // lets that exit code be seen instead of a bare timeout.
    ASSERT_TRUE(application.waitForFinished(HttpsTestServer::kReplyWaitMs * 2));
    EXPECT_EQ(0, application.exitCode());
    QFile got(installed());
    ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << "the installer ran";
    EXPECT_EQ(package, got.readAll());
    EXPECT_EQ(3, VTSoftwareUpdater::lookupUpdateStateFile());
    QFile restarted(dir.path() + "/restarted");
    // The restarted run is not the process waited for above, so its file is polled for. A file
    // that does not exist yet has size 0, and it appears complete because it is renamed into
    // place.
    ASSERT_TRUE(processEventsUntil([&] { return restarted.size() > 0; }, HttpsTestServer::kReplyWaitMs))
        << "the updated application runs";
    ASSERT_TRUE(restarted.open(QIODevice::ReadOnly));
    // The restart must pass on the arguments without the program name. Here that also keeps the
    // new run to the helper test.
    EXPECT_EQ("--gtest_filter=HelperProcessUpdatedApplication.*", restarted.readAll());
    EXPECT_FALSE(downloadsLeft());
}

// The application of the case above. Its first run checks for an update and ends as the update
// ends it; the run started again afterwards writes its arguments and ends.
TEST(HelperProcessUpdatedApplication, ChecksAndIsStartedAgain) {
    // A plain TEST on purpose of effect: the fixture's SetUp would point the environment at a new
    // folder and undo what the parent process passed on.
    const QString folder = qEnvironmentVariable("SKL_TEST_UPDATE_FOLDER");
    // The application's arguments, which its run after the update is given again.
    static char name[] = "skerrylink";
    // QCoreApplication keeps referring to the count and the array, so they are static. GoogleTest
    // takes its own flags out of the argument list, hence the filter is spelled out for the
    // restart to repeat.
    static char filter[] = "--gtest_filter=HelperProcessUpdatedApplication.*";
    static char* arguments[] = {name, filter, nullptr};
    static int count = 2;
    QCoreApplication application(count, arguments);
    if (QFile::exists(folder + "/installed")) {
        // Written under another name and then renamed, so the waiting test cannot read half of it.
        QFile mark(folder + "/restarted.part");
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write(QCoreApplication::arguments().mid(1).join(' ').toUtf8());
        mark.close();
        ASSERT_TRUE(mark.rename(folder + "/restarted"));
        return;
    }
    SoftwareDetails details{std::nullopt, nullptr};
    UpdateEngine engine{"1.4.2"};
    // No setRestart() here, unlike in the fixture, so the updater's own restart is what gets
    // tested.
    VTSoftwareUpdater updater{engine, details};
    updater.setUploadTarget(qEnvironmentVariable("SKL_TEST_UPDATE_SERVER"), QString("/sd/update.php"));
    updater.checkForUpdates();
    // Bounded: a run the update does not end ends here, and the case above sees no update.
    QTimer::singleShot(HttpsTestServer::kReplyWaitMs, [] { QCoreApplication::exit(1); });
    // The result is 0 when the update ends the application and 1 when the timer above does.
    EXPECT_EQ(0, QCoreApplication::exec());
}

// Runs the installer program directly, without the updater or pkexec, to check its exit codes, its
// messages and that its copy is removed.
TEST_F(UpdateEngineTest, TheInstallerProgramCopiesOnlyAFileIntoAFolderOfItsOwn) {
    const QString good = dir.path() + "/good.deb";
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(package) == package.size());
    file.close();
    // Points to the good package, so being a link is the one thing that can get it refused.
    ASSERT_TRUE(QFile::link(good, dir.path() + "/link.deb"));
    // A complete, valid offer. The cases add the package path or, in "no package", leave it out.
    const QStringList offer{"--sha256", digestOf(package), "--signature", key.sign(package).toHex(), "--version",
                            "2.0"};
    // clang-format off
    const struct { const char* name; QStringList arguments; mode_t folderMode; int exitCode; QString told; } cases[] = {
        {"a package",           offer + QStringList{good},                    0755, 0, ""},
        {"a link",              offer + QStringList{dir.path() + "/link.deb"}, 0755, 2,
         "the package " + dir.path() + "/link.deb is no file that can be read"},
        {"a folder",            offer + QStringList{dir.path()},              0755, 2,
         "the package " + dir.path() + " is no file that can be read"},
        {"an open folder",      offer + QStringList{good},                    0775, 2,
         "the folder " + sharedFolder() + " is not the installer's own"},
        {"a short signature",   QStringList{"--sha256", digestOf(package), "--signature", "abcd", "--version", "2.0", good},
         0755, 1, ""},
        {"no package",          offer,                                        0755, 1, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(installed());
        // Set anew for each case, so the 0775 of "an open folder" does not carry over to the next.
        ASSERT_EQ(0, ::chmod(sharedFolder().toUtf8().constData(), c.folderMode));
        QProcess helper;
        helper.start(SKL_UPDATE_INSTALLER_PROGRAM, c.arguments);
        ASSERT_TRUE(helper.waitForFinished(HttpsTestServer::kReplyWaitMs));
        EXPECT_EQ(c.exitCode, helper.exitCode());
        const QByteArray errors = helper.readAllStandardError().trimmed();
        // An empty text means the message is not compared, as with the usage line after exit 1.
        // Otherwise the whole of standard error must be the one reason.
        if (!c.told.isEmpty()) {
            EXPECT_EQ(c.told.toUtf8(), errors);
        }
        // The package installer must have run exactly when the exit code is 0.
        EXPECT_EQ(c.exitCode == 0, QFile::exists(installed())) << errors.data();
        // The private folder goes away after success and refusal alike.
        EXPECT_TRUE(QDir(sharedFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
    ::chmod(sharedFolder().toUtf8().constData(), 0755);
}

TEST_F(UpdateEngineTest, InstallerNamesWithAFolderAreRefused) {
    // Two names with a slash and two that start with a dot.
    for (const char* name : {"../evil.deb", "sub/x.deb", "..", ".hidden"}) {
        outcome.clear();
        engine.checkForUpdates(true);
        // Drives the engine without the updater's upload. No events are processed before the next
        // line, so the refusal has to come during this call, and the empty request list at the end
        // shows that not even the appcast was fetched.
        engine.continueUpdate("https://" + server.host() + "/cast/appcast.plist", 2, false, QString(name));
        EXPECT_EQ("abandoned", outcome) << name;
        EXPECT_FALSE(engine.updateInProgress());
    }
    EXPECT_TRUE(gets().isEmpty());
}

TEST_F(UpdateEngineTest, AnEngineThatDoesNotKnowTheInstalledVersionTakesNoOffer) {
    // The fixture's engine knows version 1.4.2, so a second one with an empty version is made and
    // connected to outcome itself.
    UpdateEngine unknown{""};
    QObject::connect(&unknown, &VTUpdateEngine::updateAbandoned, [this] { outcome = "abandoned"; });
    unknown.checkForUpdates(true);
    unknown.continueUpdate("https://" + server.host() + "/cast/appcast.plist", 2, false, std::nullopt);
    EXPECT_EQ("abandoned", outcome);
    EXPECT_FALSE(unknown.updateInProgress());
    // The offer is turned down before anything is requested.
    EXPECT_TRUE(gets().isEmpty());
}

TEST(PackageVerifier, ChecksumAndSignatureAreBothRequired) {
    QTemporaryDir dir;
    SigningKey key;
    ASSERT_TRUE(key.writePublicKey(dir.path() + "/key.pem"));
    QFile file(dir.path() + "/p");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("package");
    // Closed so that the seven bytes are on disk before they are hashed by name.
    file.close();
    const QByteArray digest = QCryptographicHash::hash("package", QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(digest, PackageVerifier::sha256Hex(file.fileName()));
    QString why;
    // The digest is given in capitals: its letter case must not matter.
    EXPECT_TRUE(
        PackageVerifier::verify(file.fileName(), digest.toUpper(), key.sign("package"), dir.path() + "/key.pem", &why));
    // Digest and signature are right, but a key file that is not there must refuse the package and
    // not skip the check.
    EXPECT_FALSE(PackageVerifier::verify(file.fileName(), digest, key.sign("package"), dir.path() + "/none.pem", &why));
    EXPECT_TRUE(why.startsWith("no Ed25519 public key")) << why.toStdString();
    // A signature made with the openssl command, as a release is signed.
    ASSERT_EQ(0,
              QProcess::execute("openssl", {"genpkey", "-algorithm", "ed25519", "-out", dir.path() + "/release.key"}));
    ASSERT_EQ(0, QProcess::execute("openssl", {"pkey", "-in", dir.path() + "/release.key", "-pubout", "-out",
                                               dir.path() + "/release.pem"}));
    // -rawin makes openssl sign the file's bytes themselves rather than take them for a finished
    // digest. The output is the bare signature, which verify() accepts without decoding.
    ASSERT_EQ(0, QProcess::execute("openssl", {"pkeyutl", "-sign", "-rawin", "-inkey", dir.path() + "/release.key",
                                               "-in", file.fileName(), "-out", dir.path() + "/p.sig"}));
    QFile made(dir.path() + "/p.sig");
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_TRUE(PackageVerifier::verify(file.fileName(), digest, made.readAll(), dir.path() + "/release.pem", &why))
        << why.toStdString();
    // A genuine signature, but by the other key, so the right digest alone does not get the
    // package through.
    EXPECT_FALSE(
        PackageVerifier::verify(file.fileName(), digest, key.sign("package"), dir.path() + "/release.pem", &why));
    EXPECT_EQ("the package's signature does not verify", why);
    // A file that cannot be read is reported as a checksum mismatch, not with a reason of its own.
    EXPECT_FALSE(
        PackageVerifier::verify(dir.path() + "/missing", digest, key.sign("package"), dir.path() + "/key.pem", &why));
    EXPECT_EQ("the package's SHA-256 is not the appcast's", why);
}

}  // namespace
