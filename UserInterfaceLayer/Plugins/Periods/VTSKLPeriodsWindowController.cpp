/*
 * Lays out two blocks of labels, the current period above the last one, and sends a snapshot's
 * four texts to one of them by period number. Clearing takes the same path with empty texts, so
 * both blocks start out and are reset through showTexts.
 */
#include "VTSKLPeriodsWindowController.h"

#include "VTSKLPluginTexts.h"

#include "Fonts.h"

VTSKLPeriodsWindowController::VTSKLPeriodsWindowController()
    : view(QStringLiteral("skl_periods_info"), QSize(220, 150), sklplugin::ownResources()) {
    periodTitle = view.addTitle("periodTitle", QRect(8, 4, 204, 16), QStringLiteral("Usage in this period"));
    // The lower block repeats the upper one 64 further down: 22, 38, 52 and 66 become 86, 102, 116
    // and 130. The last row ends at 144, inside the height of 150.
    currentPeriodTime = view.addField("currentPeriodTime", QRect(8, 22, 204, 14));
    // The pair holds the caption first and the figure second; the order in the tie must match.
    std::tie(currentUpTitle, currentPeriodUp) =
        view.addCaptionedField("currentUpTitle", "currentPeriodUp", 38, QStringLiteral("Up:"));
    std::tie(currentDownTitle, currentPeriodDown) =
        view.addCaptionedField("currentDownTitle", "currentPeriodDown", 52, QStringLiteral("Down:"));
    std::tie(currentTotalTitle, currentPeriodTotal) =
        view.addCaptionedField("currentTotalTitle", "currentPeriodTotal", 66, QStringLiteral("Total:"));
    lastPeriodTime = view.addField("lastPeriodTime", QRect(8, 86, 204, 14));
    std::tie(lastUpTitle, lastPeriodUp) =
        view.addCaptionedField("lastUpTitle", "lastPeriodUp", 102, QStringLiteral("Up:"));
    std::tie(lastDownTitle, lastPeriodDown) =
        view.addCaptionedField("lastDownTitle", "lastPeriodDown", 116, QStringLiteral("Down:"));
    std::tie(lastTotalTitle, lastPeriodTotal) =
        view.addCaptionedField("lastTotalTitle", "lastPeriodTotal", 130, QStringLiteral("Total:"));
    clearFields();
    // Set after addTitle, which gives the label the common 10-point font and would otherwise
    // replace the bold one.
    periodTitle->setFont(appkit::boldSystemFont(appkit::ControlSize::Small));
}

// Period 0 is the current one; other numbers go to the last period.
void VTSKLPeriodsWindowController::showTexts(const VTSKLSessionTexts& texts, int period) {
    if (period == 0) {
        setCurrentPeriodTimeString(texts.time);
        setCurrentPeriodUpString(texts.up);
        setCurrentPeriodDownString(texts.down);
        setCurrentPeriodTotalString(texts.total);
    } else {
        setLastPeriodTimeString(texts.time);
        setLastPeriodUpString(texts.up);
        setLastPeriodDownString(texts.down);
        setLastPeriodTotalString(texts.total);
    }
}

void VTSKLPeriodsWindowController::clearFields() {
    // A default-made set of texts has four empty strings, which blanks the whole block.
    showTexts({}, 0);
    showTexts({}, 1);
}
