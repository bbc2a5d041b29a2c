#pragma once
// A fresh bundle-shaped Resources folder with its Specific folder in a temporary
// folder, wired into the program-wide folders; every module state back to its start
// values afterwards.
#include "App.h"
#include "Communication.h"
#include "ConfiguratorSettings.h"
#include "FolderItem.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "LocaleSource.h"
#include "WindowControls.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Resources/Specific")));
        GlobalsAndUtils::Ordner_Resources = rb::ClassicPath::FromPOSIX(resources(), true);
        GlobalsAndUtils::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific(), true);
        GlobalsAndUtils::CR = QStringLiteral("\r");
        GlobalsAndUtils::SK = QStringLiteral(";");
    }
    void TearDown() override {
        App::reset();
        GlobalsAndUtils::reset();
        GlobalDBProperties::reset();
        Communication::reset();
        ConfiguratorSettings::reset();
        LocaleSource::reset();
        WindowControls::reset();
    }

    QString resources() const { return dir.path() + QStringLiteral("/Resources"); }
    QString specific() const { return resources() + QStringLiteral("/Specific"); }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};
