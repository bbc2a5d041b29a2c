#pragma once
// A fresh bundle-shaped Resources folder with its Specific folder in a temporary folder,
// wired into the program-wide folders.
#include "FolderItem.h"
#include "GlobalsAndUtils.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class ResourcesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Resources/Specific")));
        GlobalsAndUtils::Ordner_Resources = rb::ClassicPath::FromPOSIX(resources(), true);
        GlobalsAndUtils::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific(), true);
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
