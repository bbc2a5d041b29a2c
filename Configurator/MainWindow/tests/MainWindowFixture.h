/*
 * Gives main-window tests a known starting state. SetUp points the global folders at the source
 * tree's resources and at a fresh temporary directory, sets the text separators, installs a
 * resource manager and registers the accessor through which control() later reaches the window.
 * Tests queue answers to modal windows in responder and read back written files with
 * readSpecific(). TearDown then removes the windows before resetting the module states.
 */
#pragma once
// The real main window offscreen, with the shipped English texts and a temporary
// Specific folder; every module state back to its start values afterwards.
#include "../../tests/TestApplication.h"
#include "App.h"
#include "CommitQueue.h"
#include "Controls.h"
#include "Fenster6.h"
#include "FolderItem.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "Menu.h"
#include "ScriptedResponder.h"
#include "WindowControls.h"
#include "klResourceManager.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class MainWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        configuratortest::app();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Specific")));
        GlobalsAndUtils::Ordner_Resources =
            rb::ClassicPath::FromPOSIX(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator"), true);
        GlobalsAndUtils::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific(), true);
        GlobalsAndUtils::CR = QStringLiteral("\r");
        GlobalsAndUtils::SK = QStringLiteral(";");
        GlobalsAndUtils::VTSystemFont = QStringLiteral("Geneva");
        App::mResourceManager = std::make_shared<klResourceManager>();
        Fenster6::provideAccessor();
    }
    void TearDown() override {
        // Windows go first and pending events are run, so that neither meets module states that
        // are already reset.
        rb::Window::DestroyAll();
        QApplication::processEvents();
        App::reset();
        GlobalsAndUtils::reset();
        GlobalDBProperties::reset();
        WindowControls::reset();
    }

    QString specific() const { return dir.path() + QStringLiteral("/Specific"); }
    QByteArray readSpecific(const QString& name) const {
        // Finishing the commit queue first keeps the read from missing a write still waiting
        // there. A file that cannot be opened gives the same empty array as an empty file.
        rb::CommitQueue::Finish();
        QFile f(specific() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    template <class T>
    static T& control(const char* name, int index = -1) {
        // A missing control throws with its name as the message, so a misspelt name ends the test
        // instead of dereferencing null.
        T* c = Fenster6::Get().Find<T>(QString::fromLatin1(name), index);
        if (!c) throw std::runtime_error(name);
        return *c;
    }

    rb::ScriptedResponder responder;
    QTemporaryDir dir;
};
