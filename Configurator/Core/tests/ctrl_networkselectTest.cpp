/*
 * Checks which operator ids ctrl_networkselect accepts under a distributor's list, and how its
 * worker fills the rows from the operator database. The database test depends on order: the crypt
 * object is set before App::dbInit, Constructor comes before the worker starts, and the rows are
 * read only after waiting for it.
 */
#include "Crypt.h"
#include "StartFixture.h"
#include "ctrl_networkselect.h"

#include <QFileInfo>

namespace {

using ctrl_networkselectTest = StartFixture;

TEST_F(ctrl_networkselectTest, ValidityFollowsTheDistributorsPreferredOperators) {
    // Without preferred operators the id 26201 is accepted. Otherwise the first six characters
    // must equal a whole entry, so "262021 Vodafone" matches 262021, but 262021 does not match
    // 26202.
    const struct {
        QStringList preferred;
        const char* id;
        bool valid;
    } cases[] = {
        {{}, "26201", true},
        {{QStringLiteral("26202")}, "26201", false},
        {{QStringLiteral("26202")}, "262021", false},  // the first six characters count
        {{QStringLiteral("262021")}, "262021 Vodafone", true},
        {{QStringLiteral("26202")}, "", true},  // the leading number 0 is below 10
        {{QStringLiteral("26202")}, "7", true},
        {{QStringLiteral("26202")}, "26202345678901234", false},  // longer than 16
        {{QStringLiteral("262021")}, "262021", true},
    };
    for (const auto& c : cases) {
        App::mDistributorPreferencedNetworks = c.preferred;
        EXPECT_EQ(ctrl_networkselect::isAValidNetwork(QString::fromLatin1(c.id)), c.valid)
            << c.id << " " << c.preferred.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(ctrl_networkselectTest, WorkerFillsTheHiddenListOnce) {
    const QString shipped =
        QStringLiteral(SKL_BINARY_DIR "/bundles/SKLConfigurator.app/Contents/Resources/Specific/sklDB.db");
    if (!QFileInfo::exists(shipped)) GTEST_SKIP() << "the operator database is not built";
    ASSERT_TRUE(QFile::copy(shipped, specific() + QStringLiteral("/sklDB.db")));
    GlobalDBProperties::cryptObj = std::make_shared<const Crypt>();
    App::dbInit();
    ASSERT_TRUE(GlobalDBProperties::dbComm);
    ctrl_networkselect controller;
    controller.Constructor();
    EXPECT_TRUE(controller.rows().isEmpty());
    controller.runFetchConfigsThread();
    // The second start follows at once, while the first worker may still be running.
    controller.runFetchConfigsThread();
    controller.waitForFetchConfigs();
    const QStringList rows = controller.rows();
    ASSERT_GT(rows.size(), 100);
    // A row ends with a part in square brackets, set off by " - ".
    EXPECT_TRUE(rows.first().endsWith(QLatin1Char(']')));
    EXPECT_TRUE(rows.first().contains(QStringLiteral(" - [")));
}

TEST_F(ctrl_networkselectTest, WithoutADatabaseNoWorkerStarts) {
    ctrl_networkselect controller;
    controller.Constructor();
    controller.runFetchConfigsThread();
    // Waiting must also return when no worker was ever started.
    controller.waitForFetchConfigs();
    EXPECT_TRUE(controller.rows().isEmpty());
}

}  // namespace
