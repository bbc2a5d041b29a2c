/*
 * Offers two frequency band pairs as buttons; a click stores the pair's digit as text in
 * GlobalsAndUtils::OSBM and closes the window.
 */
#include "FensterRCBand.h"

#include "GlobalsAndUtils.h"
#include "PushButton.h"

FensterRCBand::FensterRCBand() : rb::Window(QStringLiteral("FensterRCBand")) {
    SetTitle(QStringLiteral("Band"));
    SetSize(300, 80);
    SetVisible(false);
    const auto button = [this](const char* name, int left, const char* caption, const char* band) {
        auto* b = new rb::PushButton(*this, {QString::fromLatin1(name), {left, 30, 120, 20}}, QString::fromLatin1(caption));
        b->SetTextSize(12);
        // Captures band as a bare pointer, which outlives the constructor because both callers
        // pass string literals.
        b->Action = [this, band] {
            GlobalsAndUtils::OSBM = QString::fromLatin1(band);
            Close();
        };
        return b;
    };
    ButtonRC1900900 = button("ButtonRC1900900", 20, "1900 / 900 MHz", "5");
    ButtonRC9001800 = button("ButtonRC9001800", 160, "900 / 1800 MHz", "4");
}
