// DistributorStorage's application of the branding file to the main window, the dock
// tile and the preferred-operator list.
#include "App.h"
#include "Controls.h"
#include "DistributorStorage.h"
#include "DockTile.h"
#include "DrawBox.h"
#include "DrawIcon.h"
#include "GlobalsAndUtils.h"
#include "MainWindowControls.h"
#include "ModulUtils.h"
#include "MsgBox.h"
#include "Picture.h"
#include "appPreferences.h"
#include "mdl_networkselect.h"

namespace G = GlobalsAndUtils;
using MainWindowControls::control;

namespace {

// The maker's own lines of the About tab.
const QString kMakerCredit = QStringLiteral("Skerrylink Software");
const QString kMakerWeb = QStringLiteral("www.skerrylink.example");

// RGB 226, 0, 116, a magenta; editionLook uses it for both window strips and the button icon.
const QColor kEditionColour(0xE2, 0x00, 0x74);

rb::StaticText& label(const char* name) { return control<rb::StaticText>(QString::fromLatin1(name)); }

void hideLowerAboutBlock() {
    for (const char* name :
         {"StaticTextAboutTabAdress2Field1", "StaticTextAboutTabAdress2Field2", "StaticTextAboutTabAdress2Field3"})
        label(name).SetVisible(false);
}

// Scales and places a logo by the branding keys "<logo>_SCALE_*", "<logo>_X" and "<logo>_Y".
void showLogo(const DistributorStorage& s, const QString& logo, DrawIcon& icon, rb::Canvas& canvas) {
    // Each key is the logo name plus a suffix: "Distri_MainWindowLogo" reads
    // "Distri_MainWindowLogo_SCALE_CUT_X", a value logoFrame also uses for the frame's width.
    icon.AutoScaleFrame = s.onOff(logo + QStringLiteral("_SCALE_FRAME"));
    icon.AutoscaleImage = s.onOff(logo + QStringLiteral("_SCALE_IMAGE"));
    icon.cut = s.onOff(logo + QStringLiteral("_SCALE_CUT"));
    icon.cut_width = s.number(logo + QStringLiteral("_SCALE_CUT_X"));
    icon.cut_heigth = s.number(logo + QStringLiteral("_SCALE_CUT_Y"));
    canvas.SetLeft(s.number(logo + QStringLiteral("_X")));
    canvas.SetTop(s.number(logo + QStringLiteral("_Y")));
    // Comes last, once the scaling flags, the cut size and the canvas position are set.
    icon.ShowIcon();
}

void showAboutLogo(const DistributorStorage& s) {
    // Only a plain file name of the Specific folder is taken from the branding file.
    const rb::FolderItem file =
        ModulUtils::vtGetFolderItem(s.picturePath(QStringLiteral("Distri_AboutWindowLogoName")));
    // A missing file leaves the canvas as it is, whereas a file that does not open as a picture
    // hides it.
    if (file.IsNil()) return;
    auto& canvas = control<rb::Canvas>(QStringLiteral("CanvasImageAbout"));
    std::shared_ptr<rb::Picture> picture = rb::Picture::Open(file.POSIXPath());
    if (!picture) {
        canvas.SetVisible(false);
        return;
    }
    DrawIcon icon(picture, &canvas);
    showLogo(s, QStringLiteral("Distri_AboutWindowLogo"), icon, canvas);
}

// Takes the text from key itself, and the position and size from the same key with _X, _Y, _WIDTH
// and _HEIGHT appended.
void showTextBox(const DistributorStorage& s, const QString& key, rb::StaticText& box) {
    DrawBox drawBox(s.multiLanguageText(key), &box);
    drawBox.iX = s.number(key + QStringLiteral("_X"));
    drawBox.iY = s.number(key + QStringLiteral("_Y"));
    drawBox.iWidth = s.number(key + QStringLiteral("_WIDTH"));
    drawBox.iHeight = s.number(key + QStringLiteral("_HEIGHT"));
    drawBox.ShowBox();
}

// Moves the existing address lines to the second block of the About tab and gives the first block
// to the distributor. The logo name is the switch: without one the tab stays as it is, even if a
// distributor text exists.
void aboutTab(const DistributorStorage& s) {
    if (s.getValue(QStringLiteral("Distri_AboutWindowLogoName")).isEmpty()) return;
    label("StaticTextAboutTabAdress2Field1").SetText(QString());
    auto& createdBy = label("StaticTextCreatedBy");
    createdBy.SetText(kMakerCredit);
    createdBy.SetVisible(true);
    // Copied before the first block is overwritten further down; done later, the copy would pick
    // up the distributor's text or an empty line.
    label("StaticTextAboutTabAdress2Field2").SetText(label("StaticTextAboutTabAdress1Field2").Text());
    // A version text containing MARVESSA, in upper or lower case, shows the maker's web address;
    // otherwise the line comes from the first block.
    label("StaticTextAboutTabAdress2Field3")
        .SetText(App::getProgrammVersion().contains(QStringLiteral("MARVESSA"), Qt::CaseInsensitive)
                     ? kMakerWeb
                     : label("StaticTextAboutTabAdress1Field3").Text());
    label("StaticTextAboutTabAdress2Field2").SetLeft(100);
    for (const char* name :
         {"StaticTextAboutTabAdress2Field1", "StaticTextAboutTabAdress2Field2", "StaticTextAboutTabAdress2Field3"})
        label(name).SetVisible(true);
    showAboutLogo(s);
    label("StaticTextAboutTabAdress1Field1").SetText(QString());
    showTextBox(s, QStringLiteral("Distri_AboutText"), label("StaticTextAboutTabAdress1Field2"));
    label("StaticTextA1").SetText(G::texte(156));
    label("StaticTextAboutTabAdress1Field3").SetText(QString());
}

void mainLogo(const DistributorStorage& s) {
    // The canvas stays untouched when no logo is named; logoFrame still runs afterwards and reads
    // the same position keys.
    if (s.getValue(QStringLiteral("Distri_MainWindowLogoName")).isEmpty()) return;
    auto& canvas = control<rb::Canvas>(QStringLiteral("CanvasMainLogo"));
    DrawIcon icon(s.picturePath(QStringLiteral("Distri_MainWindowLogoName")), &canvas);
    showLogo(s, QStringLiteral("Distri_MainWindowLogo"), icon, canvas);
}

// Needs Mac OS X, a named icon and a file that opens as a picture; if one of these is lacking, the
// dock tile stays unchanged.
void dockTile(const DistributorStorage& s) {
    if (!G::MacOSX || s.getValue(QStringLiteral("Distri_DockIconName")).isEmpty()) return;
    const rb::FolderItem file = ModulUtils::vtGetFolderItem(s.picturePath(QStringLiteral("Distri_DockIconName")));
    if (file.IsNil()) return;
    const std::shared_ptr<rb::Picture> picture = rb::Picture::Open(file.POSIXPath());
    if (!picture) return;
    std::shared_ptr<rb::Picture> tile = rb::DockTile::Icon();
    // Works on a new picture made from the current icon, or on a 144 by 144 one when there is
    // none.
    tile = tile ? std::make_shared<rb::Picture>(tile->Image()) : std::make_shared<rb::Picture>(144, 144);
    tile->FillRect(Qt::transparent, 0, 0, 124, 124);
    // The offset of 20 plus the height of 124 gives 144, so the icon reaches the lower edge of a
    // newly made tile.
    tile->DrawPicture(*picture, 0, 20, 124, 124);
    rb::DockTile::SetIcon(tile);
}

// The look of preset edition 6605: coloured strips on the backdrop, the version text in two
// labels, and a coloured bevel button in place of the connect button.
void editionLook() {
    rb::Window& window = MainWindowControls::window();
    auto backdrop = std::make_shared<rb::Picture>(window.Width(), window.Height(), 16);
    backdrop->SetTransparent(1);
    window.SetBackdrop(backdrop);
    // 10 * 1.5 gives a strip 15 pixels high that starts at 3; the second strip is 10 high and ends
    // at the window's lower edge.
    backdrop->FillRect(kEditionColour, 0, 3, window.Width() + 10, static_cast<int>(10 * 1.5));
    backdrop->FillRect(kEditionColour, 0, window.Height() - 10, window.Width(), 10);
    label("StaticTextA1").SetText(App::getProgrammVersion());
    label("StaticTextProgrammversion").SetText(App::getProgrammVersion());
    auto icon = std::make_shared<rb::Picture>(200, 200, 16);
    icon->Fill(kEditionColour);
    auto& bevel = control<rb::BevelButton>(QStringLiteral("bevelButtonQVConnectLow"));
    bevel.SetIcon(icon);
    auto& connect = control<rb::PushButton>(QStringLiteral("PushButtonConnectLow"));
    connect.SetVisible(false);
    // Takes the place of the hidden push button with the same size, two pixels higher.
    bevel.SetBounds(QRect(connect.Left(), connect.Top() - 2, connect.Width(), connect.Height()));
    bevel.SetCaption(G::texte(397));
    bevel.SetVisible(true);
}

void supportTab(const DistributorStorage& s) {
    auto& countries = control<rb::PopupMenu>(QStringLiteral("PopupMenuDistriCountry"));
    // With the flag off there is no country choice, so the support lines are emptied and the menu
    // is hidden. As this runs after aboutTab, it also hides the lower address lines that aboutTab
    // may just have shown.
    if (!s.flag(QStringLiteral("Distri_SupportCountryDepant"))) {
        label("StaticTextSupportZ1").SetText(QString());
        label("StaticTextSupportZ2").SetText(QString());
        countries.SetVisible(false);
        hideLowerAboutBlock();
        return;
    }
    showTextBox(s, QStringLiteral("Distri_SupportCountryIntro"), label("StaticTextSupportZ1"));
    auto& second = label("StaticTextSupportZ2");
    second.SetWidth(0);
    second.SetVisible(false);
    countries.SetVisible(false);
    countries.SetEnabled(false);
    // The edition is compared as text; without appPreferences the normal look stays.
    if (App::appPreferences && QString::number(App::appPreferences->GetPresetEdition()) == QStringLiteral("6605"))
        editionLook();
    // The rows go into a menu that has just been hidden and disabled; index 0 then selects the
    // first one.
    for (const QString& row : s.supportCountries()) countries.AddRow(row);
    countries.SetListIndex(0);
    countries.Refresh();
}

void logoFrame(const DistributorStorage& s) {
    auto& frame = control<rb::GroupBox>(QStringLiteral("GroupBox1"));
    // Leaves two pixels on each side: for a logo at Y 50 cut to a height of 80, the frame starts
    // at 48 and is 84 high, so it ends at 132 against the logo's 130.
    frame.SetTop(s.number(QStringLiteral("Distri_MainWindowLogo_Y")) - 2);
    frame.SetLeft(s.number(QStringLiteral("Distri_MainWindowLogo_X")) - 2);
    frame.SetWidth(s.number(QStringLiteral("Distri_MainWindowLogo_SCALE_CUT_X")) + 4);
    frame.SetHeight(s.number(QStringLiteral("Distri_MainWindowLogo_SCALE_CUT_Y")) + 4);
    frame.Refresh();
}

void preferredOperators(const DistributorStorage& s) {
    if (!s.flag(QStringLiteral("Distri_NetworkPreferencesEnabled"))) return;
    QStringList preferred = s.networkPreferences();
    // Sorting needs at least two entries and an existing model; the restriction to preferred
    // networks below applies to shorter lists too.
    if (preferred.size() >= 2 && App::mdl_network)
        ModulUtils::sortNetworkArrayByList(App::mdl_network->NetArray, preferred);
    if (s.flag(QStringLiteral("Distri_NetworkPreferencesOnlyVisible"))) {
        App::mDistributorPreferencedNetworksOnly = true;
        App::mDistributorPreferencedNetworks = preferred;
    }
}

}  // namespace

void DistributorStorage::showDistributorInfos() {
    try {
        if (!hasDistributor()) {
            control<rb::PopupMenu>(QStringLiteral("PopupMenuDistriCountry")).SetVisible(false);
            hideLowerAboutBlock();
            return;
        }
        // Hidden first, because aboutTab shows it again only when an About logo is named.
        label("StaticTextCreatedBy").SetVisible(false);
        aboutTab(*this);
        const QString title = getValue(QStringLiteral("Distri_ApplicationName"));
        if (!title.isEmpty()) MainWindowControls::window().SetTitle(title);
        mainLogo(*this);
        dockTile(*this);
        supportTab(*this);
        logoFrame(*this);
        preferredOperators(*this);
        MainWindowControls::window().Refresh();
    } catch (const std::exception&) {
        // A broken branding leaves the window as far as it got.
    }
}

// Returns false without showing anything when the branding has no name, so the caller can tell
// whether a box appeared.
bool DistributorStorage::showMessagebox() {
    const QString name = getValue(QStringLiteral("Distri_Name"));
    if (name.isEmpty()) return false;
    const QString link = getValue(QStringLiteral("Distri_Link"));
    QString message = G::texte(383) + G::CR + G::CR + QStringLiteral("     ") + name + G::CR + G::CR + link;
    // Replaced in the finished message, so a ^ in the name, the link or text 383 becomes a line
    // break: "A^B" shows on two lines.
    message.replace(QLatin1Char('^'), G::CR);
    rb::MsgBox(message);
    return true;
}
