#pragma once
// The menu of the menu-bar item ("skl_menu_extra"): its items by tag, each action and each
// validation passed to the item; the menu's opening and closing reported to it.
#include <QMenu>
#include <QString>

#include <memory>

class QAction;
class VTSKLMenuExtra;

class VTSKLMenuExtraController {
  public:
    enum Tag : int {
        kProcessTag = 9000,
        kShowTimeTag = 9001,
        kShowStatusTag = 9002,
        kShowStatusWindowTag = 9003,
        kOpenTag = 9004,
        kConfigureTag = 9010,
    };

    explicit VTSKLMenuExtraController(QString ownBundlePath);
    ~VTSKLMenuExtraController();

    void setDelegate(VTSKLMenuExtra* delegate) { _delegate = delegate; }
    QMenu* menu() const { return statusItemMenu.get(); }
    QAction* itemWithTag(int tag) const;
    // Runs the delegate's validation on every item, as the menu does before it shows.
    void validateMenuItems();
    bool validateMenuItem(QAction* item);

  private:
    void menuNeedsUpdate();
    void menuSessionEnded();

    std::unique_ptr<QMenu> statusItemMenu;
    VTSKLMenuExtra* _delegate = nullptr;
};
