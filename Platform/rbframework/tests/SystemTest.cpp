#include "System.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace rb;

namespace {

TEST(System, GestaltAnswersFromSettings)
{
    System::Reset();
    qint32 value = 0;
    ASSERT_TRUE(System::Gestalt("sysv", value));
    EXPECT_EQ(value, 0x1049);

    qputenv("SKL_GESTALT_sysv", "0x0922");
    ASSERT_TRUE(System::Gestalt("sysv", value));
    EXPECT_EQ(value, 0x0922);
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

    value = 77;
    EXPECT_FALSE(System::Gestalt("xxxx", value));
    EXPECT_EQ(value, 77);
    System::Reset();
}

TEST(Keyboard, CommandKeyFromTheQueryOrTheSwitch)
{
    Keyboard::Reset();
    {
        int argc = 1;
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
        char* argv[] = {name, key, nullptr};
        QCoreApplication app(argc, argv);
        EXPECT_TRUE(Keyboard::AsyncCommandKey());
    }
    Keyboard::Reset();
    EXPECT_FALSE(Keyboard::AsyncCommandKey());
}

}  // namespace
