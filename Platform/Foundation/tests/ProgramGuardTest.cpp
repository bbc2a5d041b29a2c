// The programs' last place for an exception: every kind the suite throws ends a program's body or
// its event loop with the message and exit code 1.
#include "GuardedApplication.h"
#include "VTException.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One way to throw, with the text it must leave on stderr, without the line's end.
struct Kind {
    const char* name;
    std::function<void()> raise;
    const char* text;
};

// The word after "exception" depends on what was thrown: "failure" for a VTException built
// directly, NSException for one from raise, and "exception" for a standard one. Only the first has
// a code, so only its text ends in "(error code 3)".
const Kind kKinds[] = {
    {"a store error code", [] { throw fnd::VTException(3, "The store is not open"); },
     "Terminating on an unexpected exception failure: The store is not open (error code 3)"},
    {"a failure text", [] { throw fnd::VTException("Default profile does not exists"); },
     "Terminating on an unexpected exception failure: Default profile does not exists"},
    {"a named exception", [] { fnd::VTException::raise("Error load plugins"); },
     "Terminating on an unexpected exception NSException: Error load plugins"},
    {"a standard exception", [] { throw std::runtime_error("bad"); },
     "Terminating on an unexpected exception exception: bad"},
    {"anything else", [] { throw 2.5; }, "Terminating on an unexpected exception of an unknown type"},
};

// The body that the program's main runs.
std::function<void()> raising;
// guardedMain is given a plain function shaped like main, which cannot capture, so the case
// reaches it through raising. Its own result is 0; the 1 expected below can come only from the
// guard.
int raisingBody(int, char**) {
    raising();
    return 0;
}

TEST(ProgramGuard, EveryKindEndsTheBodyWithItsMessageAndExitCodeOne) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        raising = kind.raise;
        testing::internal::CaptureStderr();
        EXPECT_EQ(fnd::guardedMain(raisingBody, 0, nullptr), 1);
        // The whole output is compared, so a second message would fail the case too.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kind.text) + "\n");
    }
}

TEST(ProgramGuard, AnEventHandlersExceptionEndsTheEventLoopWithExitCodeOne) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        int argc = 1;
        char name[] = "ProgramGuardTest";
        char* argv[] = {name, nullptr};
        // Only one application object may exist at a time; this one ends with each turn of the
        // loop.
        fnd::GuardedApplication<QCoreApplication> app(argc, argv);
        // The timer fires only once exec runs, so the exception starts inside an event handler and
        // not before the loop.
        QTimer::singleShot(0, &app, kind.raise);
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.exec(), 1);
        // The text is searched for and not compared, as Qt may write lines of its own to stderr.
        EXPECT_NE(testing::internal::GetCapturedStderr().find(kind.text), std::string::npos);
    }
}

}  // namespace
