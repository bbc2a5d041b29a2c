/*
 * Starts programs through Shell and checks their output, exit code and failure codes. Execute has
 * finished with the program when it returns, so ErrorCode and Result can be read at once, and one
 * Shell can run several programs in turn.
 */
#include "Shell.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace rb;

namespace {

TEST(Shell, RunsAnArgumentVectorAndReturnsOutputAndExitCode) {
  Shell sh;
  sh.Execute("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(sh.ErrorCode(), 3);
  // Result holds standard error along with standard output, in the order written.
  EXPECT_EQ(sh.Result(), QString("out\nerr\n"));

  // Arguments reach the program as they stand: no interpreter sees them.
  sh.Execute("printf", {"%s|", "a b", "$(id)", ";rm -rf x"});
  EXPECT_EQ(sh.ErrorCode(), 0);
  EXPECT_EQ(sh.Result(), QString("a b|$(id)|;rm -rf x|"));
}

TEST(Shell, InputGoesToStandardInput) {
  Shell sh;
  sh.Execute("cat", {}, "secret\n");
  EXPECT_EQ(sh.ErrorCode(), 0);
  EXPECT_EQ(sh.ResultBytes(), QByteArray("secret\n"));
}

TEST(Shell, MissingProgramReportsItsError) {
  QTemporaryDir tmp;
  Shell sh;
  // An absolute path, a bare name to be looked up and a folder fail for different reasons but must
  // report alike.
  for (const QString& program :
       {QString("/nonexistent/program"), QString("skl-no-such-program"), tmp.path() /* a folder */}) {
    sh.Execute(program, {"x"});
    EXPECT_EQ(sh.ErrorCode(), Shell::NotStarted) << program.toStdString();
    EXPECT_TRUE(sh.Result().startsWith(program + ": ")) << sh.Result().toStdString();
  }
}

TEST(Shell, TimeOutAndCrashAreNotSuccess) {
  Shell sh;
  sh.TimeOut = 200;
  sh.Execute("sleep", {"30"});
  EXPECT_EQ(sh.ErrorCode(), Shell::TimedOut);
  sh.TimeOut = -1;
  // $$ is the shell's own process id, so it dies by a signal and has no exit code to return.
  sh.Execute("/bin/sh", {"-c", "kill -9 $$"});
  EXPECT_EQ(sh.ErrorCode(), Shell::Crashed);
}

}  // namespace
