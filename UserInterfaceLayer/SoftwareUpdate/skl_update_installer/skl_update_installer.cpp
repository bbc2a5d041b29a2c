// skl_update_installer --sha256 <hex> --signature <hex> --version <version> <package>
// Installs an update package that the updater has downloaded and checked, with the rights it runs
// with (root through its polkit action). The updater's file belongs to the user, who could change
// it after that check, so the package is first copied into a folder of this program's own and the
// copy is checked again (SHA-256, Ed25519 signature with the installed update key, the version it
// holds is the offered one and newer than this suite's) before the installer, the setting
// SKL_UPDATE_INSTALLER split into words ("/usr/bin/dpkg -i" unless set; no shell), gets the copy.
// The copy is removed afterwards. Under pkexec the environment holds none of the settings.
// Exit: 0 installed; 1 wrong arguments; 2 the package is refused; 3 the installer failed. On
// failure the last line on standard error says why.
#include "PackageVerifier.h"
#include "PrivateCopy.h"
#include "PrivilegedRun.h"
#include "StandardFolders.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

enum Exit { kInstalled = 0, kUsage = 1, kRefused = 2, kInstallerFailed = 3 };

int fail(int code, const QString& why) {
    std::fprintf(stderr, "%s\n", why.toUtf8().constData());
    return code;
}

bool matches(const QString& text, const char* pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))).match(text).hasMatch();
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, QString> options;
    QString package;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if ((word == "--sha256" || word == "--signature" || word == "--version") && i + 1 < argc)
            options[word] = QString::fromUtf8(argv[++i]);
        else if (package.isEmpty() && !word.empty() && word[0] != '-')
            package = QString::fromUtf8(argv[i]);
        else
            return fail(kUsage, QStringLiteral("unknown argument %1").arg(QString::fromUtf8(argv[i])));
    }
    const PackageVerifier::Offer offer{options["--sha256"].toLatin1(),
                                       QByteArray::fromHex(options["--signature"].toLatin1()), options["--version"]};
    if (package.isEmpty() || !matches(options["--sha256"], "[0-9A-Fa-f]{64}") ||
        !matches(options["--signature"], "[0-9A-Fa-f]{128}") || !matches(offer.version, "[0-9][0-9A-Za-z.+~-]{0,63}"))
        return fail(kUsage,
                    QStringLiteral("usage: skl_update_installer --sha256 <hex> --signature <hex> --version <version> "
                                   "<package>"));

    PrivateCopy copy;
    std::string failure;
    if (!copy.make(package.toStdString(), &failure)) return fail(kRefused, QString::fromStdString(failure));
    QString why;
    if (!PackageVerifier::check(QString::fromStdString(copy.path()), offer, QStringLiteral(SKL_VERSION), &why))
        return fail(kRefused, why);

    const QStringList installer = QProcess::splitCommand(
        QString::fromStdString(fnd::environmentSetting("SKL_UPDATE_INSTALLER", "/usr/bin/dpkg -i")));
    std::vector<std::string> command;
    for (const QString& word : installer) command.push_back(word.toStdString());
    command.push_back(copy.path());
    std::fflush(stdout);
    if (installer.isEmpty() || !security::runProgram(command))
        return fail(kInstallerFailed, QStringLiteral("the installer %1 failed").arg(installer.value(0)));
    return kInstalled;
}
