/*
 * Tests the two ways out of the program. An unhandled exception is turned into a message and a
 * quit with exit code 1, while a normal close writes the general settings unless quit_immediately
 * forbids it. The exception test raises real exceptions and hands them to
 * Event_UnhandledException; the close tests look at Tessaline.ini after Event_Close.
 */
#include "Application.h"
#include "Preferences.h"
#include "RuntimeExceptions.h"
#include "ScriptedResponder.h"
#include "StartFixture.h"
#include "TestWindows.h"

#include <QFileInfo>
#include <functional>

namespace {

class AppQuitTest : public StartFixture {
  protected:
    void SetUp() override {
        configuratortest::app();
        StartFixture::SetUp();
    }
    rb::ScriptedResponder responder;
};

// Type name, number and text are run together: OutOfBoundsException("row 9", 7) gives
// "outofBoundsException Errnr:7row 9". IOException and plain std exceptions share one wording, and
// the latter count as number 0.
TEST_F(AppQuitTest, EmergencyMessageNamesTheExceptionAndEndsWithAFailure) {
    const QString head = QStringLiteral("This is a emergency shutdown. Please contact our help desk! Errortype: ");
    const struct {
        std::function<void()> raise;
        QString message;
    } cases[] = {
        {[] { throw rb::KeyNotFoundException(QStringLiteral("x"), 0); },
         head + QStringLiteral("keyNotFoundException Errnr:0x")},
        {[] { throw rb::OutOfBoundsException(QStringLiteral("row 9"), 7); },
         head + QStringLiteral("outofBoundsException Errnr:7row 9")},
        {[] { throw rb::NilObjectException(); }, head + QStringLiteral("nilObjectException Errnr:0")},
        {[] { throw rb::TypeMismatchException(QStringLiteral("t"), 3); },
         head + QStringLiteral("typemismatchException Errnr:3t")},
        {[] { throw rb::IOException(QStringLiteral("disk"), 5); },
         head + QStringLiteral("Unexpected Type of Exception Errnr:5disk")},
        {[] { throw std::runtime_error("plain"); }, head + QStringLiteral("Unexpected Type of Exception Errnr:0plain")},
    };
    for (const auto& c : cases) {
        // Each case gets a new application, so that the quit and exit code of the case before
        // cannot satisfy the checks.
        rb::Application application;
        try {
            c.raise();
        } catch (const std::exception& error) {
            EXPECT_FALSE(App::Event_UnhandledException(error));
        }
        ASSERT_FALSE(responder.Messages().isEmpty());
        EXPECT_EQ(responder.Messages().back(), c.message);
        EXPECT_TRUE(application.Quitting());
        EXPECT_EQ(application.ExitCode(), 1);
    }
}

TEST_F(AppQuitTest, CloseSavesTheGeneralSettingsUnlessStoppingWithoutSaving) {
    const QString ini = specific() + QStringLiteral("/Tessaline.ini");
    writeFile(ini, "Port=old\n");
    App::Preferences = std::make_shared<Preferences>();
    App::Preferences->read();
    App::Preferences->changeItem(QStringLiteral("Port"), QStringLiteral("new"));

    // The case without saving comes first, because the file must still hold the old value; the
    // same pending change is then written with -10.
    App::quit_immediately = -100;
    App::Event_Close();
    EXPECT_EQ(readFile(ini), "Port=old\n");

    App::quit_immediately = -10;
    App::Event_Close();
    EXPECT_EQ(readFile(ini).trimmed(), "Port=new");
}

TEST_F(AppQuitTest, CloseBeforeStartUpMadeItsObjectsWritesNothing) {
    App::Event_Close();
    EXPECT_FALSE(QFileInfo::exists(specific() + QStringLiteral("/Tessaline.ini")));
}

}  // namespace
