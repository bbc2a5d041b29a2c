// Sending a report: msmtp as the sendmail program, delivering to an SMTP server on 127.0.0.1;
// the user's mail program through its argument template; and the failures the user is told of.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "CountingCollectors.h"
#include "GuiTestApp.h"
#include "ScriptedWindowResponder.h"
#include "VTSKLSupportInfoAgentManager.h"
#include "VTSKLSupportInfoWindowCtrl.h"

namespace {

// The fixture points the settings, the cache and the front of PATH at a temporary folder. Each
// test writes a settings file and small shell scripts that play the outside programs, calls
// sendAction() on a window, and then looks at what the programs received, which sheets appeared
// and whether a send folder is left.
class SendReportTest : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        setenv("SKL_ROOT", folder.path().toUtf8().constData(), 1);
        setenv("XDG_CACHE_HOME", folder.filePath("cache").toUtf8().constData(), 1);
        QDir().mkpath(folder.filePath("etc/skerrylink"));
        QDir().mkpath(folder.filePath("bin"));
        oldPath = qgetenv("PATH");
        // The test's bin folder comes first, so a script named xdg-email is found before an
        // installed one, while the system's tools stay reachable.
        setenv("PATH", (folder.filePath("bin") + ":" + oldPath).toUtf8().constData(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.constData(), 1);
        unsetenv("SKL_ROOT");
        unsetenv("XDG_CACHE_HOME");
        // The sink's standard input is closed before waiting for it to finish; only the msmtp test
        // starts it.
        if (sink.state() == QProcess::Running) {
            sink.closeWriteChannel();
            sink.waitForFinished();
        }
        GuiTest::TearDown();
    }
    // Opening for writing truncates the file, so a second call replaces the earlier settings. The
    // lines are appended inside the [SupportInfo] section.
    void settings(const QString& lines) {
        QFile file(folder.filePath("etc/skerrylink/suite.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[SupportInfo]\nSupportInfoMailAddress=info@support.example\n"
                    "SupportMailAddress=help@support.example\n" +
                    lines)
                       .toUtf8());
    }
    // The file is closed when the function returns, so the script is complete and can be executed
    // from then on.
    void script(const QString& name, const QString& body) {
        QFile file(folder.filePath("bin/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + body).toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The description is filled in so that sending is not held up by a missing one. The window is
    // not shown.
    VTSKLSupportInfoWindowCtrl* window(const QString& description) {
        auto* shown = new VTSKLSupportInfoWindowCtrl(collectors, VTSKLSupportInfoAgentManager::getInstance());
        shown->findChild<QPlainTextEdit*>("descriptionView")->setPlainText(description);
        return shown;
    }
    QStringList sendFolders() const {
        return QDir(folder.filePath("cache/skerrylink")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // The mail folder arrives as sys.argv[1]. Error output is added to the result, so a Python
    // traceback shows up in the failed comparison.
    QString python(const QString& code) {
        QProcess run;
        run.start("/usr/bin/python3", {"-c", code, folder.filePath("mail")});
        run.waitForFinished();
        return QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
    }

    QTemporaryDir folder;
    QByteArray oldPath;
    QProcess sink;
    CountingCollectors collectors;
};

TEST_F(SendReportTest, MailGoesThroughMsmtpToTheSupportAddressesInOrder) {
    QDir().mkpath(folder.filePath("mail"));
    sink.start("/usr/bin/python3",
               {SKL_SOURCE_DIR "/UserInterfaceLayer/SupportInfoAgent/tests/smtp_sink.py", folder.filePath("mail")});
    // The sink's first line of output is its port, which the msmtp configuration below needs.
    ASSERT_TRUE(sink.waitForReadyRead(20000));
    const QString port = QString::fromUtf8(sink.readLine()).trimmed();
    QFile config(folder.filePath("msmtprc"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(
        ("account default\nhost 127.0.0.1\nport " + port + "\nfrom user@example.org\nauth off\ntls off\n").toUtf8());
    config.close();
    // msmtp may refuse a configuration file that others can access.
    config.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // With -t msmtp takes the recipients from the message headers, so the envelope checked below
    // also proves the To line.
    settings("MailProgram=/usr/bin/msmtp -C " + folder.filePath("msmtprc") + " -t\n");

    appkit::ScriptedWindowResponder responder;
    window("Drops \"every\" ten minutes")->sendAction();
    EXPECT_TRUE(responder.sheets().isEmpty()) << responder.sheets().join(",").toStdString();
    // Prints one line for each expected line: envelope, subject, To, the body as repr so that its
    // line breaks are visible, the archive's entries with the attachment name, and the description
    // stored in the report.
    const QString check = python(R"(
import email, email.policy, io, plistlib, sys, zipfile
folder = sys.argv[1]
print(open(folder + "/envelope").read().strip().replace("\n", ","))
message = email.message_from_binary_file(open(folder + "/message", "rb"), policy=email.policy.default)
print(message["Subject"])
print(message["To"])
text, attachment = [part for part in message.iter_parts()]
print(repr(text.get_content()))
archive = zipfile.ZipFile(io.BytesIO(attachment.get_content()))
print(archive.namelist(), attachment.get_filename())
report = plistlib.loads(archive.read("skl_support_info.sklsi"))
print(report["[description]"][1])
)");
    EXPECT_EQ(check.toStdString(),
              "info@support.example,help@support.example\n"
              "SKL Support Info\n"
              "info@support.example, help@support.example\n"
              "'skerrylink Support Info:\\n\\nDrops \"every\" ten minutes\\n\\n'\n"
              "['skl_support_info.sklsi'] skl_support_info.sklsi.zip\n"
              "Drops \"every\" ten minutes\n");
    // The mail program has read the whole message by now, so the send folder is already removed.
    EXPECT_TRUE(sendFolders().isEmpty());
}

// Without a sendmail program the user's mail program gets each value as one argument.
TEST_F(SendReportTest, WithoutSendmailTheMailProgramGetsEachValueAsOneArgument) {
    // /bin/false exits with 1 whatever it is given, so the report has to go through xdg-email
    // instead.
    settings("MailProgram=/bin/false\n");
    // Each argument is written with a "|" after it. The last command sets the exit status: the
    // seventh argument is the path after --attach, so the script succeeds only if the archive
    // exists while it runs.
    script("xdg-email",
           "for a in \"$@\"; do printf '%s|' \"$a\"; done > \"" + folder.filePath("argv") + "\"\ntest -f \"$7\"\n");
    appkit::ScriptedWindowResponder responder;
    window("Quote \" and \\ and\nnew line")->sendAction();
    EXPECT_TRUE(responder.sheets().isEmpty());
    QFile argv(folder.filePath("argv"));
    ASSERT_TRUE(argv.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(argv.readAll()).split('|');
    ASSERT_EQ(arguments.size(), 10);  // nine arguments, each ended by "|"
    EXPECT_EQ(arguments.mid(0, 4), (QStringList{"--utf8", "--subject", "SKL Support Info", "--body"}));
    // Quote, backslash and line break arrive unchanged, which would fail if the text went through
    // a shell or were split.
    EXPECT_EQ(arguments[4], "Quote \" and \\ and\nnew line");
    EXPECT_EQ(arguments[5], "--attach");
    EXPECT_TRUE(arguments[6].endsWith("/skl_support_info.sklsi.zip"));
    EXPECT_EQ(arguments.mid(7, 2), (QStringList{"info@support.example", "help@support.example"}));
    // The mail program may still read the archive; it stays until the next start.
    EXPECT_EQ(sendFolders().size(), 1);
}

TEST_F(SendReportTest, FailuresAreShownAndOfferSaving) {
    script("xdg-email", "exit 3\n");
    script("failing-zip", "exit 12\n");
    settings("MailProgram=/bin/false\n");
    appkit::ScriptedWindowResponder responder;
    // The answer is queued before sendAction(), because the alert is shown and answered inside
    // that call. Rejecting it declines the offer to save.
    responder.answer([](QWidget& sheet) { static_cast<QMessageBox&>(sheet).reject(); });
    // Both ways fail here, /bin/false and then the script with exit status 3, yet the user sees a
    // single alert.
    window("described")->sendAction();
    EXPECT_EQ(responder.sheets(), QStringList{"sendFailed"});
    EXPECT_TRUE(sendFolders().isEmpty());

    // Now the mail program would succeed and only the archiver fails, with status 12.
    settings("MailProgram=" + folder.filePath("bin/mail-recorder") +
             "\nArchiver=" + folder.filePath("bin/failing-zip") + "\n");
    script("mail-recorder", "cat > \"" + folder.filePath("sent") + "\"\n");
    responder.answer([](QWidget& sheet) { static_cast<QMessageBox&>(sheet).reject(); });
    window("described")->sendAction();
    // The responder is the same one, so its list still begins with the alert of the first round.
    EXPECT_EQ(responder.sheets(), (QStringList{"sendFailed", "archiveFailed"}));
    // The recorder would have created this file, so its absence shows that no mail is started
    // without an archive.
    EXPECT_FALSE(QFile::exists(folder.filePath("sent")));
    EXPECT_TRUE(sendFolders().isEmpty());
}

}  // namespace
