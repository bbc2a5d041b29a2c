/*
 * Rewrites a text in two passes, line breaks first and device name second, and returns it as the
 * answer to event 1. For edition 6606, "<Modem_Name><p>" becomes "Y128" and a carriage return.
 */
#include "Plugin_PARSE_TEXT_RESOURCES.h"

#include "App.h"
#include "GlobalsAndUtils.h"
#include "PluginEvents.h"
#include "Text.h"
#include "appPreferences.h"

namespace {

// Preset editions that ship for one device name their own name for it.
QString deviceNameOfEdition(int32_t edition) {
    // Editions not listed use Modem_Name as it stands at the call, so the same text can come out
    // differently once that global changes.
    switch (edition) {
    case 6606: return QStringLiteral("Y128");
    case 6605: return QStringLiteral("Lumaro Card GPRS/UMTS");
    case 6603: return QStringLiteral("Marvessa Tidelink Card 3G");
    default: return GlobalsAndUtils::Modem_Name;
    }
}

}  // namespace

rb::Variant Plugin_PARSE_TEXT_RESOURCES::GetSignal(int32_t event, const rb::Variant& value) {
    if (event != 1) return {};
    // The break is the single character 13, not a line feed.
    QString text = rb::ReplaceAll(value.StringValue(), QStringLiteral("<p>"), QString(QChar(13)));
    if (App::appPreferences)
        text = rb::ReplaceAll(text, QStringLiteral("<Modem_Name>"),
                              deviceNameOfEdition(App::appPreferences->GetPresetEdition()));
    return text;
}

void Plugin_PARSE_TEXT_RESOURCES::Register(PluginEvents& bus) { bus.RegisterOnEvent(1, shared_from_this()); }
