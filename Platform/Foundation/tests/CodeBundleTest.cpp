// Bundles with code laid out in a temporary folder, with the test plug-in as their executable.
#include "CodeBundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The id that the test plug-in must offer. principalObject compares it with the one it is asked
// for, so the refusal case only has to pass another id.
constexpr const char* kInterface = "veltrane.test.CodeBundle/1.0";

class CodeBundleTest : public ::testing::Test {
  protected:
    // <folder>/<name>/Contents/{Info.plist,MacOS/<executable>}
    QString makeBundle(const QString& name, const QString& executableEntry, bool withCode = true) {
        const QString bundle = folder.path() + "/" + name;
        // The checks here are EXPECT and not ASSERT, because ASSERT returns without a value and
        // this function has to return the path.
        EXPECT_TRUE(QDir().mkpath(bundle + "/Contents/MacOS"));
        QFile info(bundle + "/Contents/Info.plist");
        EXPECT_TRUE(info.open(QIODevice::WriteOnly));
        // Both places are filled in one step: "First.menu" gives the identifier
        // veltrane.test.First.menu. The second argument goes in as raw XML, so an empty one leaves
        // the executable's key out altogether.
        info.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>CFBundleIdentifier</key><string>veltrane.test.%1</string>%2"
                                  "</dict></plist>\n")
                       .arg(name, executableEntry)
                       .toUtf8());
        info.close();
        if (withCode) {
            // The copy is named TestCode whatever the plug-in file is called, to agree with the
            // entry from executable().
            EXPECT_TRUE(QFile::copy(TEST_CODE_BUNDLE_PLUGIN, bundle + "/Contents/MacOS/TestCode"));
        }
        return bundle;
    }
    static QString executable() { return "<key>CFBundleExecutable</key><string>TestCode</string>"; }

    void SetUp() override {
        // A fatal failure in SetUp keeps the case from running, so no bundle is laid out in a
        // folder that does not exist. The mode set next leaves group and others no access to the
        // enclosing folder.
        ASSERT_TRUE(folder.isValid());
        ::chmod(folder.path().toLocal8Bit().constData(), 0700);
    }
    QTemporaryDir folder;
};

TEST_F(CodeBundleTest, ThePrincipalObjectIsThePluginsRootObjectLoadedOnce) {
    const auto bundle = fnd::CodeBundle::withPath(makeBundle("First.menu", executable()));
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->identifier(), "veltrane.test.First.menu");
    EXPECT_TRUE(bundle->executablePath().endsWith("/First.menu/Contents/MacOS/TestCode"));
    // withPath reads the description only; the code waits for the first principalObject.
    EXPECT_FALSE(bundle->isLoaded());
    QString error;
    QObject* principal = bundle->principalObject(kInterface, &error);
    ASSERT_NE(principal, nullptr) << error.toStdString();
    EXPECT_STREQ(principal->metaObject()->className(), "TestPrincipal");
    EXPECT_TRUE(bundle->isLoaded());
    // A second call must hand out the same pointer, not a new instance.
    EXPECT_EQ(bundle->principalObject(kInterface), principal);
}

TEST_F(CodeBundleTest, APluginOfAnotherInterfaceIsNotLoaded) {
    const auto bundle = fnd::CodeBundle::withPath(makeBundle("Other.plugin", executable()));
    ASSERT_TRUE(bundle.has_value());
    QString error;
    EXPECT_EQ(bundle->principalObject("veltrane.other/1.0", &error), nullptr);
    EXPECT_TRUE(error.contains("does not offer veltrane.other/1.0")) << error.toStdString();
    // A wrong interface id is noticed before the code is loaded, so none of the plug-in stays in
    // the process.
    EXPECT_FALSE(bundle->isLoaded());
}

TEST_F(CodeBundleTest, CodeThatOthersMayChangeIsRefused) {
    struct Case {
        const char* what;
        const char* relative;  // "" is the bundle folder itself
        mode_t mode;
    };
    const Case cases[] = {
        {"group-writable executable", "/Contents/MacOS/TestCode", 0775},
        {"world-writable MacOS folder", "/Contents/MacOS", 0777},
        {"group-writable bundle folder", "", 0775},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case a bundle of its own, Unsafe0.menu to Unsafe2.menu, so that
        // one case's loose mode cannot be the reason for the next refusal.
        const QString path = makeBundle(QStringLiteral("Unsafe%1.menu").arg(n++), executable());
        // The umask does not narrow chmod, so the file or folder gets exactly the mode of the
        // case.
        ASSERT_EQ(::chmod((path + c.relative).toLocal8Bit().constData(), c.mode), 0);
        const auto bundle = fnd::CodeBundle::withPath(path);
        // Loose modes do not stop the bundle from being described; they count only when its code
        // is asked for.
        ASSERT_TRUE(bundle.has_value()) << c.what;
        QString error;
        EXPECT_EQ(bundle->principalObject(kInterface, &error), nullptr) << c.what;
        EXPECT_TRUE(error.endsWith("may be changed by others")) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(bundle->isLoaded()) << c.what;
    }
}

TEST_F(CodeBundleTest, AFolderWithoutInfoOrExecutableNameIsNoBundle) {
    EXPECT_FALSE(fnd::CodeBundle::withPath(folder.path() + "/Missing.menu").has_value());
    EXPECT_FALSE(fnd::CodeBundle::withPath(makeBundle("NoExecutable.menu", "", false)).has_value());
    // Seen from Contents/MacOS, ../../x is x directly in the bundle folder. The name itself is
    // refused: NoCode.menu below lacks its file too, yet gets a bundle.
    EXPECT_FALSE(fnd::CodeBundle::withPath(
                     makeBundle("Escape.menu", "<key>CFBundleExecutable</key><string>../../x</string>", false))
                     .has_value());
    const auto missingCode = fnd::CodeBundle::withPath(makeBundle("NoCode.menu", executable(), false));
    ASSERT_TRUE(missingCode.has_value());
    QString error;
    EXPECT_EQ(missingCode->principalObject(kInterface, &error), nullptr);
    EXPECT_TRUE(error.endsWith("cannot be read")) << error.toStdString();
}

}  // namespace
