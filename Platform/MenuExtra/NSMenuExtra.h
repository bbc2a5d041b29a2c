#pragma once
// The menu-bar server's menu-extra base: an extra that the server loads from its bundle and
// shows on the extra's behalf as a status item, with the extra's picture (image), its menu and its
// length. Bundles declare kMenuExtraPluginIID; their principal object derives from this class.
#include "StatusItem.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class QMenu;

namespace menuextra {

inline constexpr const char* kMenuExtraPluginIID = "veltrane.VTSKLMenuExtra/1.0";

class NSMenuExtra : public QObject {
    Q_OBJECT
  public:
    NSMenuExtra();
    ~NSMenuExtra() override;

    // Makes this object the server's extra of the bundle: it shows in the status bar from now on.
    virtual bool initWithBundle(const QString& bundlePath);
    // Leaves the status bar; the object stays.
    void removeFromMenuBar();
    bool isInMenuBar() const { return item_ != nullptr; }
    const QString& bundlePath() const { return bundlePath_; }

    double length() const { return length_; }
    void setLength(double length) { length_ = length; }
    bool highlightMode() const { return highlightMode_; }
    void setHighlightMode(bool on) { highlightMode_ = on; }

    // What the status bar shows: the extra's view as drawn now; the extra says when it changed
    // with redraw().
    virtual QImage drawnView() = 0;
    virtual QMenu* menu() = 0;
    virtual QString toolTip() const { return QString(); }
    // A click on the item; the base opens the menu.
    virtual void mouseDown();
    void redraw();
    void popUpMenu(QMenu* menu);
    // The server's status item of this extra, or null outside the status bar.
    StatusItem* menuExtraItem() const { return item_.get(); }
    // The item redraw() and popUpMenu() go to: the server's one.
    virtual StatusItem* presentingItem() const { return menuExtraItem(); }

  private:
    QString bundlePath_;
    std::unique_ptr<StatusItem> item_;
    double length_ = 0;
    bool highlightMode_ = false;
};

}  // namespace menuextra
