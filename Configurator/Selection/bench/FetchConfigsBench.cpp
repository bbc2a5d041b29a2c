// Fills the settings table from an operator database (the shipped one unless a path is
// given) and prints the rows, the total time and the longest slice, that is the longest
// time the event loop was kept from other work.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "App.h"
#include "Crypt.h"
#include "FolderItem.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "ctrl_networkselect.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString database =
        argc > 1 ? QString::fromLocal8Bit(argv[1])
                 : QStringLiteral(SKL_BINARY_DIR "/bundles/SKLConfigurator.app/Contents/Resources/Specific/sklDB.db");
    QTemporaryDir specific;
    if (!specific.isValid() || !QFile::copy(database, specific.filePath(QStringLiteral("sklDB.db")))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
        return 1;
    }
    GlobalsAndUtils::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific.path(), true);
    GlobalDBProperties::cryptObj = std::make_shared<const Crypt>();
    App::dbInit();
    if (!GlobalDBProperties::dbComm) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(database));
        return 1;
    }

    ctrl_networkselect controller;
    controller.Constructor();
    // A zero-time ticker runs between the loader's slices; the longest gap between its
    // ticks is the longest slice.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (controller.listAlreadyFilled) application.quit();
    });
    clock.start();
    controller.runFetchConfigsThread();
    ticker.start();
    application.exec();
    const qint64 total = clock.nsecsElapsed();
    std::printf("rows %d\ntotal %.1f ms\nlongest slice %.2f ms\n", controller.table().ListCount(), total / 1e6,
                longest / 1e6);
    return controller.listAlreadyFilled ? 0 : 1;
}
