// App's status line, the label the main window's layouts move it between, and the
// debug alert.
#include "App.h"
#include "StaticText.h"

void App::setStatusLine(rb::StaticText* label) {
    const QString text = mStatusLine ? mStatusLine->Text() : QString();
    mStatusLine = label;
    if (mStatusLine) mStatusLine->SetText(text);
}

rb::StaticText* App::getStatusLine() { return mStatusLine.data(); }

void App::displayStatus(const QString& text) {
    if (mStatusLine) mStatusLine->SetText(text);
}

bool App::allert(bool show, const QString& text) {
    // Switched off for the whole run.
    (void)show;
    (void)text;
    return true;
}
