/*
 * Checks the answers System and Keyboard give about the machine, with environment variables, set
 * values and made-up files in place of real ones. Gestalt takes a number from a setting and falls
 * back to a built-in answer, while the operating system's name is read from os-release files under
 * a root the test chooses. The settings are shared by the whole process, so the tests reset or
 * unset what they changed.
 */
#include "System.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace rb;

namespace {

TEST(System, GestaltAnswersFromSettings) {
  System::Reset();
  qint32 value = 0;
  ASSERT_TRUE(System::Gestalt("sysv", value));
  EXPECT_EQ(value, 0x1049);

  qputenv("SKL_GESTALT_sysv", "0x0922");
  ASSERT_TRUE(System::Gestalt("sysv", value));
  EXPECT_EQ(value, 0x0922);
  // Settings are read as decimal as well as with a 0x prefix.
  qputenv("SKL_GESTALT_sysv", "2128");
  ASSERT_TRUE(System::Gestalt("sysv", value));
  EXPECT_EQ(value, 2128);
  qputenv("SKL_GESTALT_sysv", "garbage");
  ASSERT_TRUE(System::Gestalt("sysv", value));
  EXPECT_EQ(value, 0x1049);  // an unreadable setting falls back
  qunsetenv("SKL_GESTALT_sysv");

  System::SetGestaltAnswer("sysv", 0x0A00);
  ASSERT_TRUE(System::Gestalt("sysv", value));
  EXPECT_EQ(value, 0x0A00);

  // An unknown selector returns false and leaves the caller's variable as it was, which the 77
  // shows.
  value = 77;
  EXPECT_FALSE(System::Gestalt("xxxx", value));
  EXPECT_EQ(value, 77);
  System::Reset();
}

TEST(Keyboard, CommandKeyFromTheQueryOrTheSwitch) {
  Keyboard::Reset();
  {
    int argc = 1;
    // Writable arrays, since argv needs char* and not const char*. QCoreApplication keeps
    // referring to argc and argv, so they are declared before it and outlive it.
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_FALSE(Keyboard::AsyncCommandKey());
    bool down = true;
    Keyboard::SetCommandKeyQuery([&] { return down; });
    EXPECT_TRUE(Keyboard::AsyncCommandKey());
    down = false;
    EXPECT_FALSE(Keyboard::AsyncCommandKey());
  }
  {
    int argc = 2;
    char name[] = "test";
    char key[] = "--command-key";
    // argc is 2 because the closing nullptr is not counted.
    char* argv[] = {name, key, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_TRUE(Keyboard::AsyncCommandKey());
  }
  Keyboard::Reset();
  // With the query reset and the application object gone, neither source reports the key.
  EXPECT_FALSE(Keyboard::AsyncCommandKey());
}

}  // namespace

namespace {

TEST(System, OperatingSystemFromOsRelease) {
  struct Case {
    const char* name;
    const char* etcFile;     // nullptr: no file
    const char* usrLibFile;  // nullptr: no file
    const char* expectedName;
    const char* expectedPretty;
    const char* expectedVersion;
  } cases[] = {
      {"a release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
       nullptr, "Debian GNU/Linux", "Debian GNU/Linux 12 (bookworm)", "12"},
      {"a rolling release", "NAME='Arch Linux'\nPRETTY_NAME=\"Arch Linux\"\n", nullptr, "Arch Linux", "Arch Linux", ""},
      {"no pretty name", "NAME=Fedora\nVERSION_ID=40\n", nullptr, "Fedora", "Fedora 40", "40"},
      {"escapes and control characters", "NAME=\"My \\\"OS\\\"\x01\"\n", nullptr, "My \"OS\"", "My \"OS\"", ""},
      {"only the vendor's file", nullptr, "NAME=Ubuntu\nVERSION_ID=\"24.04\"\n", "Ubuntu", "Ubuntu 24.04", "24.04"},
  };
  for (const auto& c : cases) {
    // A new root for each case, so that the etc file of an earlier one can't hide the file under
    // usr/lib.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto write = [&root](const QString& relative, const char* text) {
      // A null text leaves the file out altogether, which is not the same as an empty file.
      if (!text) return;
      QDir().mkpath(QFileInfo(root.filePath(relative)).absolutePath());
      QFile file(root.filePath(relative));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text);
    };
    write(QStringLiteral("etc/os-release"), c.etcFile);
    write(QStringLiteral("usr/lib/os-release"), c.usrLibFile);
    // Makes the lookup start in the temporary folder instead of at the real root.
    qputenv("SKL_ROOT", root.path().toUtf8());
    const System::OperatingSystem os = System::CurrentOperatingSystem();
    EXPECT_EQ(os.name, QString::fromUtf8(c.expectedName)) << c.name;
    // Without PRETTY_NAME it is put together from name and version, so Fedora and 40 give "Fedora
    // 40".
    EXPECT_EQ(os.prettyName, QString::fromUtf8(c.expectedPretty)) << c.name;
    EXPECT_EQ(os.versionId, QString::fromUtf8(c.expectedVersion)) << c.name;
  }
  qunsetenv("SKL_ROOT");
}

}  // namespace
