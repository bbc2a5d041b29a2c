/*
 * Sets the program language and clears the state that App keeps in static members. A language
 * choice stores the code in Language, then passes the English name to the resource manager. Until
 * that manager exists only the code changes, so texts load on a later call.
 */
#include "App.h"

#include "Preferences.h"
#include "appPreferences.h"
#include "klLoger.h"
#include "klResourceManager.h"

#include "Application.h"

void App::setlanguage(int32_t index) {
    struct Choice {
        const char* code;
        const char* name;
    };
    static const Choice choices[] = {{"DE", "German"},  {"EN", "English"}, {"ES", "Spanish"},   {"FR", "French"},
                                     {"IT", "Italian"}, {"NL", "Dutch"},   {"PB", "Portuguese"}};
    // Index 4 picks choices[3], "FR"; 0, 8 or a negative index falls back to choices[1], "EN".
    const Choice& c = (index >= 1 && index <= 7) ? choices[index - 1] : choices[1];
    Language = QString::fromLatin1(c.code);
    if (mResourceManager) mResourceManager->Load(QString::fromLatin1(c.name));
}

QString App::GETLANGAUGE() { return Language; }

QString App::getProgrammVersion() {
    const rb::Application* application = rb::Application::Instance();
    return application ? application->LongVersion() : QString();
}

void App::reset() {
    // Each reset drops only App's share: an object with another owner lives on.
    Preferences.reset();
    appPreferences.reset();
    mResourceManager.reset();
    mRoamingLoger.reset();
    mPhone.reset();
    ConnectionInfos.reset();
    ConnectionInfo.reset();
    Xtension.reset();
    appGlobalSignaling.reset();
    mdl_network.reset();
    ctrl_network.reset();
    mStatusLine.clear();
    // A plain pointer, so the timer itself is not deleted here.
    mDeadlockTimer = nullptr;
    Language.clear();
    mStartTime = 0;
    mDistributorPreferencedNetworksOnly = false;
    mDistributorPreferencedNetworks.clear();
    quit_immediately = 0;
    bResetRoamcrestPending = false;
    bCommandKeyPressedAtStartTime = false;
}
