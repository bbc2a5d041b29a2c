/*
 * Forwards the framework's events unchanged to App's static handlers and returns App's answer.
 */
#include "AppObject.h"

#include "App.h"

void AppObject::Event_Open() { App::Event_Open(); }

void AppObject::Event_Close() { App::Event_Close(); }

bool AppObject::Event_UnhandledException(const std::exception& error) { return App::Event_UnhandledException(error); }
