/*
 * Ties an extra to its status item: redraw sends picture, tooltip and menu out to the item, and a
 * click comes back through mouseDown to open the menu.
 */
#include "NSMenuExtra.h"

#include <QMenu>

namespace menuextra {

NSMenuExtra::NSMenuExtra() = default;
NSMenuExtra::~NSMenuExtra() = default;

bool NSMenuExtra::initWithBundle(const QString& bundlePath) {
    bundlePath_ = bundlePath;
    // The new item stays hidden until a first redraw gives it a picture.
    item_ = std::make_unique<StatusItem>();
    connect(item_.get(), &StatusItem::activated, this, [this] { mouseDown(); });
    return true;
}

void NSMenuExtra::removeFromMenuBar() { item_.reset(); }

void NSMenuExtra::mouseDown() { popUpMenu(menu()); }

void NSMenuExtra::redraw() {
    StatusItem* item = presentingItem();
    if (!item) return;
    item->setImage(drawnView());
    item->setToolTip(toolTip());
    item->setMenu(menu());
}

void NSMenuExtra::popUpMenu(QMenu* menu) {
    if (StatusItem* item = presentingItem()) item->popUpStatusItemMenu(menu);
}

}  // namespace menuextra
