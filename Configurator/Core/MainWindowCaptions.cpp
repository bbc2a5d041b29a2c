/*
 * Writes the texts of the current language into the main window, its tabs, labels, buttons and the
 * File menu. Each control is looked up by name and each text by its number through texte(), so a
 * second run simply overwrites the first. VTSystemFont must be set beforehand, which
 * Make_Startsettings does. A missing control raises NilObjectException and ends the run, with the
 * captions set up to that point left in place.
 */
#include "MainWindowCaptions.h"

#include "Controls.h"
#include "GlobalsAndUtils.h"
#include "MainWindowControls.h"
#include "Menu.h"

namespace GlobalsAndUtils {

namespace {

using MainWindowControls::control;

// A label's text from a localised text, then the font of this system.
void labelText(const char* name, const QString& text) {
    auto& label = control<rb::StaticText>(QString::fromLatin1(name));
    label.SetText(text);
    label.SetTextFont(VTSystemFont);
}

template <class T>
void captionText(const char* name, const QString& text, bool font, int index = -1) {
    // The index tells apart the radio buttons that share the name ButtonUebertragungsart1;
    // controls looked up by name alone pass the default -1.
    auto& c = control<T>(QString::fromLatin1(name), index);
    c.SetCaption(text);
    if (font) c.SetTextFont(VTSystemFont);
}

void fontOnly(const char* name, int index = -1) {
    // Looks the control up as the base type rb::Control, so one helper serves both static texts
    // and radio buttons.
    control<rb::Control>(QString::fromLatin1(name), index).SetTextFont(VTSystemFont);
}

}  // namespace

void Make_Caption_TextFont() {
    // Window and tabs.
    MainWindowControls::window().SetTitle(texte(1));
    auto& tabs = control<rb::TabPanel>(QStringLiteral("TabPanel1"));
    // Tab positions count from 0, and the text numbers are not consecutive: tab 1 takes 153, not
    // 152.
    tabs.SetCaption(0, texte(151));
    tabs.SetCaption(1, texte(153));
    tabs.SetCaption(2, texte(154));
    tabs.SetCaption(3, texte(155));

    // Status area.
    labelText("Label_Geraet", texte(2));
    labelText("Label_Protokoll", texte(3));
    labelText("Label_Signalqualitaet", texte(6));
    labelText("Label_ConnectionSettings", texte(385));
    // Open_Main_Window hides this label at start-up; it is shown again here, once it has its
    // localised text.
    control<rb::StaticText>(QStringLiteral("Label_ConnectionSettings")).SetVisible(true);
    labelText("StaticTextActiveNetwork", texte(386));

    // Preferences tab.
    labelText("StaticTextAutoPIN", texte(10));
    labelText("StaticTextOperatorSelect", texte(129));
    labelText("StaticTextVPN", texte(358));

    // Buttons of the two layouts.
    captionText<rb::PushButton>("PushButtonCloseLow", texte(319), true);
    captionText<rb::PushButton>("PushButtonConnectHigh", texte(397), true);
    captionText<rb::PushButton>("PushButtonConnectLow", texte(397), true);

    // Support tab.
    labelText("StaticTextSupportZ1", texte(138));
    labelText("StaticTextSupportZ2", texte(139));
    labelText("Label_Firmwareversion", texte(140));
    labelText("Label_Programmversion", texte(141));
    labelText("Label_Port", texte(142));

    // Speed tab: the bearer headings keep their English expansions in every language.
    labelText("Label_GPRS", QStringLiteral("GPRS (") + texte(144) + QStringLiteral(" General Packet Radio System)"));
    labelText("Label_HSCSD",
              QStringLiteral("HSCSD (") + texte(145) + QStringLiteral(" High Speed Circuit Switched Data)"));
    labelText("Label_GSM",
              QStringLiteral("GSM (") + texte(146) + QStringLiteral(" Global System for Mobile communication)"));
    // These buttons are members 5, 6, 0, 18 and 19 of one control set, so a wrong index would
    // relabel a different transmission choice without an error.
    captionText<rb::RadioButton>("ButtonUebertragungsart1", QStringLiteral("HSCSD ") + texte(147), true, 5);
    captionText<rb::RadioButton>("ButtonUebertragungsart1", QStringLiteral("HSCSD ") + texte(148), true, 6);
    captionText<rb::RadioButton>("ButtonExpertenModus", texte(149), true);
    captionText<rb::RadioButton>("ButtonUebertragungsart1", texte(150), true, 0);
    captionText<rb::RadioButton>("ButtonUebertragungsart1", texte(800), true, 18);
    captionText<rb::RadioButton>("ButtonUebertragungsart1", texte(802), true, 19);

    // About tab.
    labelText("StaticTextA1", texte(156));
    labelText("StaticTextCreatedBy", texte(157));
    labelText("StaticTextAboutTabAdress1Field1", texte(158));
    labelText("StaticTextAboutTabAdress1Field3", texte(159));

    // Values of the status area, fonts without text, texts without font.
    labelText("StaticTextModemstatus", texte(30));
    fontOnly("StaticTextProtokoll");
    fontOnly("StaticTextSendeQualitaet");
    // Takes over the left edge of the modem status so that both values line up in one column,
    // wherever the window layout puts the first.
    control<rb::StaticText>(QStringLiteral("StaticTextConnectionSettingsData"))
        .SetLeft(control<rb::StaticText>(QStringLiteral("StaticTextModemstatus")).Left());
    // Member 17 gets the font alone; its caption is left as it is.
    fontOnly("ButtonUebertragungsart1", 17);
    // Set directly instead of through labelText, which would change the font as well.
    control<rb::StaticText>(QStringLiteral("StaticTextRoamingPref")).SetText(texte(379));
    captionText<rb::PushButton>("pushButtonSelectNetwork", texte(449), false);
    captionText<rb::PushButton>("ButtonVPNEdit", texte(359), false);
    rb::MenuItem* file = Menu::Get().FindItem(QStringLiteral("MainMenuFile"));
    // FindItem reports a missing item as a null pointer, so it is turned into the same exception
    // that a missing control raises.
    if (!file) throw rb::NilObjectException(QStringLiteral("MainMenuFile"));
    file->SetText(texte(365));
}

}  // namespace GlobalsAndUtils
