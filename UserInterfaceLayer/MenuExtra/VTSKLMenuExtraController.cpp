/*
 * Builds the menu once and turns what happens in it into calls on the delegate. Each entry keeps
 * its tag as the action's data, so it can be found without its localized title or its position.
 * Triggering an entry runs the small function stored with it; opening the menu first tells the
 * delegate and then enables or greys out the entries by its answers, and closing it reports the
 * end.
 */
#include "VTSKLMenuExtraController.h"

#include "VTBundleTexts.h"
#include "VTSKLMenuExtra.h"

#include <QAction>

VTSKLMenuExtraController::VTSKLMenuExtraController(QString ownBundlePath) : statusItemMenu(std::make_unique<QMenu>()) {
    statusItemMenu->setObjectName(QStringLiteral("statusItemMenu"));
    const VTBundleTexts texts(std::move(ownBundlePath));
    const auto add = [&](int tag, const char* title, bool checkable, auto action) {
        QAction* item = statusItemMenu->addAction(texts.localizedStringForKey(QString::fromLatin1(title)));
        item->setData(tag);
        item->setCheckable(checkable);
        // The delegate is read when the entry fires, not when it is built, so setDelegate may come
        // after construction; until then a click does nothing. With the menu as context, the
        // connection ends with it.
        QObject::connect(item, &QAction::triggered, statusItemMenu.get(), [this, item, action] {
            if (_delegate) action(*_delegate, item);
        });
    };
    add(kProcessTag, "Connect...", false, [](VTSKLMenuExtra& d, QAction*) { d.sklProcess(); });
    statusItemMenu->addSeparator();
    add(kShowTimeTag, "Show Connection Time", true, [](VTSKLMenuExtra& d, QAction* i) { d.sklShowTime(i); });
    add(kShowStatusTag, "Show Connection Status", true, [](VTSKLMenuExtra& d, QAction* i) { d.sklShowStatus(i); });
    add(kShowStatusWindowTag, "Show Status Window", true,
        [](VTSKLMenuExtra& d, QAction* i) { d.sklShowStatusWindow(i); });
    statusItemMenu->addSeparator();
    add(kOpenTag, "Open skerrylink", false, [](VTSKLMenuExtra& d, QAction*) { d.sklOpen(); });
    add(kConfigureTag, "Configure...", false, [](VTSKLMenuExtra& d, QAction*) { d.sklConfigure(); });
    QObject::connect(statusItemMenu.get(), &QMenu::aboutToShow, statusItemMenu.get(), [this] { menuNeedsUpdate(); });
    QObject::connect(statusItemMenu.get(), &QMenu::aboutToHide, statusItemMenu.get(), [this] { menuSessionEnded(); });
}

VTSKLMenuExtraController::~VTSKLMenuExtraController() = default;

// Separators are passed over because they carry no tag; an unknown tag gives null.
QAction* VTSKLMenuExtraController::itemWithTag(int tag) const {
    for (QAction* item : statusItemMenu->actions())
        if (!item->isSeparator() && item->data().toInt() == tag) return item;
    return nullptr;
}

// Without a delegate an entry is disabled.
bool VTSKLMenuExtraController::validateMenuItem(QAction* item) {
    return _delegate ? _delegate->sklValidateMenuItem(item) : false;
}

void VTSKLMenuExtraController::validateMenuItems() {
    for (QAction* item : statusItemMenu->actions())
        if (!item->isSeparator()) item->setEnabled(validateMenuItem(item));
}

// The delegate hears of the opening before it is asked about the entries, so its answers can rest
// on what it prepared there.
void VTSKLMenuExtraController::menuNeedsUpdate() {
    if (_delegate) _delegate->beginExtraMenu();
    validateMenuItems();
}

void VTSKLMenuExtraController::menuSessionEnded() {
    if (_delegate) _delegate->endExtraMenu();
}
