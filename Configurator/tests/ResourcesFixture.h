#pragma once
// A fresh bundle-shaped Resources folder with its Specific folder in a temporary folder,
// wired into the program-wide folders. The test's own reads and writes of its files come after
// the program's writes are committed, and so does the removal of the folder.
#include "CommitQueue.h"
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

    void TearDown() override { rb::CommitQueue::Finish(); }

    QString resources() const { return dir.path() + QStringLiteral("/Resources"); }
    QString specific() const { return resources() + QStringLiteral("/Specific"); }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        rb::CommitQueue::Finish();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        rb::CommitQueue::Finish();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};
