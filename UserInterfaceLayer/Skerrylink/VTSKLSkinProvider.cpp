/*
 * Reads the skin from the application repository by path and applies it to the controller's
 * widgets. A picture takes two steps: the repository gives a resource name, and the bundle gives
 * the image of that name. A missing or unusable value comes through as none, an empty string or a
 * null image, and the widget then keeps what it has. Nothing is cached, so each call looks its
 * values up again.
 */
#include "VTSKLSkinProvider.h"

#include "ImageNamed.h"
#include "Localized.h"
#include "StandardFolders.h"
#include "VTException.h"
#include "VTIconViewManager.h"
#include "VTSKLAppRepository.h"
#include "VTSKLController.h"
#include "VTSKLWindow.h"

#include <QPalette>

namespace {
constexpr const char* kSkin = "/skerrylink/Skin/MainWindow/";

// The repository's value under the skin's key, or none (also without a repository).
std::optional<fnd::PlistValue> skinValue(const char* key) {
    try {
        return VTAppRepository().getRepositoryValueForPath(QString(kSkin) + key);
    } catch (const fnd::VTException&) {
        return std::nullopt;
    }
}

QString skinText(const char* key) {
    const std::optional<fnd::PlistValue> value = skinValue(key);
    // A value of another type counts as missing, so callers have only the empty string to test
    // for.
    return value && value->isString() ? QString::fromStdString(value->stringValue()) : QString();
}

QImage skinImage(const char* key) {
    const QString name = skinText(key);
    if (name.isEmpty()) return {};
    return appkit::imageNamed(fnd::Bundle::withIdentifier(fnd::environmentSetting("SKL_ID", "veltrane.skerrylink")),
                              name);
}

void setButtonImage(VTSKLController* controller, const char* key) {
    const QImage image = skinImage(key);
    // Without a picture the present icon stays: a skin with only a Connect picture keeps showing
    // it after updateDisconnectButton.
    if (!image.isNull()) controller->getConnectButton()->setIcon(QIcon(QPixmap::fromImage(image)));
}
}  // namespace

void VTSKLSkinProvider::setupSkin(VTSKLController* controller) const {
    VTSKLWindow* window = controller->getMainWindow();
    const QImage background = skinImage("Background/ResourceName");
    if (!background.isNull()) {
        QPalette palette = window->palette();
        // The picture is stretched to the window's size at this moment, one pixel taller: a
        // 400x300 window gets 400x301. The window therefore needs its size before setupSkin runs.
        palette.setBrush(QPalette::Window, QBrush(background.scaled(window->width(), window->height() + 1)));
        window->setPalette(palette);
    }
    // The flat, bold style depends on the Connect picture, because a button without one still
    // needs its ordinary frame.
    if (!skinImage("[Dis]Connect Button/Connect/Background/ResourceName").isNull()) {
        QPushButton* button = controller->getConnectButton();
        button->setFlat(true);
        QFont font = button->font();
        font.setBold(true);
        const std::optional<fnd::PlistValue> size = skinValue("[Dis]Connect Button/FontSize");
        // QFont accepts only point sizes above zero, so 0, a negative number or a text leaves the
        // size as it was.
        if (size && size->isNumber() && size->intValue() > 0) font.setPointSize(int(size->intValue()));
        button->setFont(font);
    }
    updateConnectButton(controller);
    controller->getChangeProfileButton()->setToolTip(SKLText::localized("Change profile..."));
    const QImage title = skinImage("SKLTitleLogo/ResourceName");
    if (!title.isNull()) controller->sklTitleLogoImageView()->setPixmap(QPixmap::fromImage(title));
    const std::optional<fnd::PlistValue> hidden = skinValue("ApplicationLogoImageView/Hidden");
    // Without the key, or with false, the animated logo stays and the maker's logo is not even
    // looked up.
    if (!hidden || !hidden->boolValue()) return;
    controller->logoManager()->setEnabled(false);
    const QImage oem = skinImage("SKLOEMLogo/ResourceName");
    if (!oem.isNull()) {
        QLabel* view = controller->sklOEMLogoImageView();
        view->setScaledContents(true);
        view->setPixmap(QPixmap::fromImage(oem));
        view->show();
    }
    // This also runs when no maker's picture was found; the animated logo is hidden either way.
    controller->logoManager()->setHidden(true);
}

void VTSKLSkinProvider::updateConnectButton(VTSKLController* controller) const {
    setButtonImage(controller, "[Dis]Connect Button/Connect/Background/ResourceName");
}

void VTSKLSkinProvider::updateDisconnectButton(VTSKLController* controller) const {
    setButtonImage(controller, "[Dis]Connect Button/Disconnect/Background/ResourceName");
}
