// Application repositories of bundles in a temporary folder: plain XML, and enciphered with the key
// of a keychain under a temporary system root.
#include "VTException.h"
#include "VTSKLAppRepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Builds the dictionary that the tests write out and read back, from the inner parts outwards. A
// hook is found in two steps: Activities, Connect, After, Hook gives the name "afterConnect", and
// the Hooks dictionary gives the file for that name.
fnd::PlistValue repositoryContents() {
    fnd::PlistValue resources = fnd::PlistValue::dictionary();
    resources.set("ConfiguratorAppName", "SKLConfigurator");
    resources.set("LocalizableStringsTableName", "Skerrylink");
    fnd::PlistValue after = fnd::PlistValue::dictionary();
    after.set("Hook", "afterConnect");
    fnd::PlistValue connect = fnd::PlistValue::dictionary();
    connect.set("After", after);
    fnd::PlistValue activities = fnd::PlistValue::dictionary();
    activities.set("Connect", connect);
    fnd::PlistValue hooks = fnd::PlistValue::dictionary();
    hooks.set("afterConnect", "hooks/after-connect");
    fnd::PlistValue skerrylink = fnd::PlistValue::dictionary();
    skerrylink.set("ApplicationType", 3);
    skerrylink.set("IsSingleKonfigurationEdition", true);
    skerrylink.set("Resources", resources);
    skerrylink.set("Activities", activities);
    skerrylink.set("Hooks", hooks);
    fnd::PlistValue root = fnd::PlistValue::dictionary();
    root.set("skerrylink", skerrylink);
    // The same hooks also stand at the top level, beside the skerrylink entry.
    root.set("Hooks", hooks);
    return root;
}

// Prepares a system root with a keychain folder and an empty bundle in a temporary folder. A test
// then writes the repository and the keychains it needs; with none written, no key can be found.
class AppRepositoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ::setenv("SKL_ROOT", dir_.filePath("root").toUtf8().constData(), 1);
        ::setenv("SKL_DEFAULT_KEYCHAIN", dir_.filePath("root/Library/Keychains/System.keychain").toUtf8().constData(),
                 1);
        ::unsetenv("SKL_KEYCHAIN");
        // mkpath creates the missing parents as well. Both folders must exist before a test
        // writes, since opening a file for writing does not create folders.
        QDir(dir_.path()).mkpath("root/Library/Keychains");
        QDir(dir_.path()).mkpath("Test.app/Contents/Resources");
    }
    void TearDown() override {
        ::unsetenv("SKL_ROOT");
        ::unsetenv("SKL_DEFAULT_KEYCHAIN");
        ::unsetenv("SKL_KEYCHAIN");
    }
    QString bundle() const { return dir_.filePath("Test.app"); }
    QString resource(const char* name) const { return dir_.filePath(QString("Test.app/Contents/Resources/") + name); }
    // Replaces the whole file, so a test may write the same path again without remains of longer
    // contents. The assertion leaves only this helper; the calling test goes on with a failure
    // noted.
    void write(const QString& path, const std::string& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
    }
    // A keychain named `name` under the system root holding the repository password.
    QString keychain(const QString& name, const std::string& password) {
        // Service and account are the names under which the repository's password is looked up,
        // and the password is stored as data, not as text.
        fnd::PlistValue item = fnd::PlistValue::dictionary();
        item.set("Service", "ApplicationRepository");
        item.set("Account", "ApplicationRepository");
        item.set("Password", fnd::PlistValue::data(password));
        fnd::PlistValue contents = fnd::PlistValue::dictionary();
        contents.set("GenericPasswords", fnd::PlistValue(fnd::PlistValue::Array{item}));
        const QString path = dir_.filePath("root/Library/Keychains/" + name + ".keychain");
        write(path, contents.toXml());
        return path;
    }
    // The repository file enciphered with the key of the keychain at `keychainPath`.
    void encipheredRepository(const QString& keychainPath, const char* name = "skerrylink_app_repository.plist") {
        // The plain form is written first and then enciphered in place, so the path given to the
        // tests holds only the enciphered bytes afterwards. The reader must later find the same
        // password to open it.
        write(resource(name), repositoryContents().toXml());
        VTSKLAppRepository::encryptAppRepository(resource(name), keychainPath);
    }
    // Gives the reason of the exception that the call raises, or an empty text if it raises none,
    // so a missing failure shows up as a plain mismatch. Exceptions of other types pass through
    // and fail the test.
    static std::string raised(const std::function<void()>& f) {
        try {
            f();
        } catch (const fnd::VTException& e) {
            return e.reason();
        }
        return "";
    }
    QTemporaryDir dir_;
};

TEST_F(AppRepositoryTest, APlainXmlRepositoryAnswersFromItsDictionary) {
    write(resource("app_repository.plist"), repositoryContents().toXml());
    const VTAppRepository repository = VTAppRepository::fromBundleWithPath(bundle());
    // Paths are dotted and begin at the root, so they have to include "skerrylink"; the named
    // getters below need no path.
    EXPECT_EQ(repository.getRepositoryValueForPath("skerrylink.Resources.ConfiguratorAppName")->stringValue(),
              "SKLConfigurator");
    EXPECT_EQ(repository.getConfiguratorAppName(), QString("SKLConfigurator"));
    EXPECT_EQ(repository.getHookNameAfterStartedConnect(), QString("afterConnect"));
    EXPECT_EQ(repository.copyLocalizableTableName(), QString("Skerrylink"));
    // The contents have no such hook, and the answer is empty rather than an error.
    EXPECT_FALSE(repository.getHookNameTuneMainMenu());
    EXPECT_EQ(repository.copyHooks()->find("afterConnect")->stringValue(), "hooks/after-connect");
    EXPECT_EQ(repository.getAppType(), 3);
    EXPECT_TRUE(repository.isSingleKonfigEdition());
}

// Fixes how values of other types are read. Booleans count as 1 and 0 for the type, texts give 0
// even if they hold digits, and missing keys give 0 and false. The edition is true for 1 but false
// for -1, so it is not a plain test for non-zero.
TEST_F(AppRepositoryTest, APlainRepositoryAnswersTheApplicationTypeAndEditionAsTheStoreReadsThem) {
    struct Case {
        const char* name;
        std::optional<fnd::PlistValue> type;
        std::optional<fnd::PlistValue> single;
        int64_t appType;
        bool singleEdition;
    };
    // clang-format off
    const Case cases[] = {
        {"integers",  fnd::PlistValue(2),      fnd::PlistValue(1),     2, true},
        {"zero",      fnd::PlistValue(0),      fnd::PlistValue(0),     0, false},
        {"booleans",  fnd::PlistValue(true),   fnd::PlistValue(false), 1, false},
        {"negative",  fnd::PlistValue(-1),     fnd::PlistValue(-1),   -1, false},
        {"texts",     fnd::PlistValue("3"),    fnd::PlistValue("1"),   0, false},
        {"missing",   std::nullopt,            std::nullopt,           0, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        fnd::PlistValue contents = repositoryContents();
        // A reference into the contents, so the changes below alter the dictionary that is written
        // out, not a copy.
        fnd::PlistValue::Dictionary& skerrylink = contents.find("skerrylink")->dictRef();
        // Both keys are removed first, so that the "missing" case, which sets neither, does not
        // keep the values 3 and true of the common contents.
        skerrylink.erase("ApplicationType");
        skerrylink.erase("IsSingleKonfigurationEdition");
        if (c.type) skerrylink["ApplicationType"] = *c.type;
        if (c.single) skerrylink["IsSingleKonfigurationEdition"] = *c.single;
        write(resource("app_repository.plist"), contents.toXml());
        const VTAppRepository repository = VTAppRepository::fromBundleWithPath(bundle());
        EXPECT_EQ(repository.getAppType(), c.appType) << c.name;
        EXPECT_EQ(repository.isSingleKonfigEdition(), c.singleEdition) << c.name;
    }
}

TEST_F(AppRepositoryTest, AFileThatDoesNotBeginAsXmlIsOpenedAsAnEncipheredStore) {
    // The three bytes of a UTF-8 byte order mark stand before otherwise good XML. The check looks
    // at how the file begins, so the file is taken for an enciphered store, and opening that
    // fails.
    write(resource("app_repository.plist"), "\xEF\xBB\xBF" + repositoryContents().toXml());
    EXPECT_EQ(raised([&] { VTAppRepository::fromBundleWithPath(bundle()); }),
              "Fatal error! SKL app local repository not available");
    EXPECT_EQ(raised([&] { VTAppRepository::fromBundleWithPath(dir_.filePath("Missing.app")); }),
              "Fatal error! Ivalid bundle. Application repository not available");
    // The two classes word the failure for a missing bundle differently, so both texts are
    // checked.
    EXPECT_EQ(raised([&] { VTSKLAppRepository::fromBundleWithPath(dir_.filePath("Missing.app")); }),
              "Fatal error! Ivalid bundle. SKL app local repository not available");
}

TEST_F(AppRepositoryTest, AnEncipheredRepositoryOpensWithTheKeychainOfSklKeychain) {
    const QString path = keychain("Suite", "repository password");
    encipheredRepository(path);
    // With both names in the bundle, skerrylink_app_repository.plist is the one read. The other
    // file holds no repository, so choosing it could not give the values below.
    write(resource("app_repository.plist"), "not the one opened");
    QFile enciphered(resource("skerrylink_app_repository.plist"));
    ASSERT_TRUE(enciphered.open(QIODevice::ReadOnly));
    // Shows that the file was really enciphered: a name that stands in the plain XML can no longer
    // be found in its bytes.
    EXPECT_FALSE(enciphered.readAll().contains("SKLConfigurator"));

    ::setenv("SKL_KEYCHAIN", "Suite", 1);
    const VTAppRepository repository = VTAppRepository::fromBundleWithPath(bundle());
    // The same getters answer from the enciphered store as from a plain dictionary, so callers
    // need not know which form the bundle has.
    EXPECT_EQ(repository.getAppType(), 3);
    EXPECT_TRUE(repository.isSingleKonfigEdition());
    EXPECT_EQ(repository.getConfiguratorAppName(), QString("SKLConfigurator"));
    EXPECT_EQ(repository.getRepositoryValueForPath("skerrylink.Resources.ConfiguratorAppName")->stringValue(),
              "SKLConfigurator");
    // For an enciphered repository this call gives nothing, even for a path that the get call
    // above answers.
    EXPECT_FALSE(repository.copyRepositoryValueForPath("skerrylink.Resources.ConfiguratorAppName"));
    EXPECT_EQ(repository.getHookNameAfterStartedConnect(), QString("afterConnect"));
    EXPECT_EQ(repository.copyHooks()->find("afterConnect")->stringValue(), "hooks/after-connect");
}

TEST_F(AppRepositoryTest, AMissingSklKeychainFallsToTheDefaultNotToTheProgramsKeychain) {
    // The program's own keychain holds another password: it must not be the one used.
    keychain("VTNetWorker_repository_tests", "program password");
    // "System" is the keychain that SetUp names as the default. SKL_KEYCHAIN names one that does
    // not exist, and the two existing keychains hold different passwords, so only a fall to the
    // default can open the file.
    encipheredRepository(keychain("System", "default password"));
    ::setenv("SKL_KEYCHAIN", "Missing", 1);
    // The type 3 can be read only after deciphering, so it shows which key was used.
    EXPECT_EQ(VTSKLAppRepository::fromBundleWithPath(bundle()).getAppType(), 3);
}

// The reverse of the test before: SKL_KEYCHAIN is unset, both keychains exist, and the file is
// enciphered with the program's password, so the program's keychain must come before the default.
TEST_F(AppRepositoryTest, WithoutSklKeychainTheProgramsKeychainIsUsed) {
    keychain("System", "default password");
    encipheredRepository(keychain("VTNetWorker_repository_tests", "program password"));
    EXPECT_EQ(VTSKLAppRepository::fromBundleWithPath(bundle()).getAppType(), 3);
}

TEST_F(AppRepositoryTest, WithoutAnyKeychainTheRepositoryIsNotAvailable) {
    const QString path = keychain("Once", "password");
    encipheredRepository(path);
    // The key has to exist while the file is enciphered and is removed only then. No default
    // keychain was written in this test, so nothing is left to open the file with.
    QFile::remove(path);
    EXPECT_EQ(raised([&] { VTSKLAppRepository::fromBundleWithPath(bundle()); }),
              "Fatal error! SKL app local repository not available");
    // Enciphering needs the key as well and fails with its own message when the given keychain is
    // gone.
    EXPECT_EQ(
        raised([&] { VTSKLAppRepository::encryptAppRepository(resource("skerrylink_app_repository.plist"), path); }),
        "Error! Error get repository key");
    // Here the keychain exists and the repository file does not, so the message must name the
    // repository and not the key.
    EXPECT_EQ(raised([&] {
                  VTSKLAppRepository::encryptAppRepository(resource("nothing.plist"), keychain("Other", "password"));
              }),
              "Error! Application repository not available");
}

}  // namespace
