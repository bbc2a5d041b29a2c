#pragma once
// What the information plug-ins' windows share: a window whose main view holds a white rounded
// content box, value fields and title labels found by their outlet names, and the setter of a
// field whose title label shows only beside a text.
#include "VTBox.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <memory>
#include <tuple>
#include <utility>

namespace sklplugin {

// The window of a plug-in: `mainView` is what the host places on a surface; its `contentBox`
// is a white VTBox with a corner radius of 5.
class PluginWindow {
  public:
    // `resources`: the plug-in bundle's Resources folder, whose texts the title labels show.
    PluginWindow(const QString& nibName, const QSize& size, const QString& resources);

    QWidget* window() { return windowWidget.get(); }
    QWidget* mainView() const { return mainViewWidget; }
    VTBox* contentBox() const { return contentBoxWidget; }

    // A plain-text label named `outlet` in the content box at `frame`.
    QLabel* addField(const char* outlet, const QRect& frame, Qt::Alignment alignment = Qt::AlignLeft);
    // A field showing the localised text of `key`.
    QLabel* addTitle(const char* outlet, const QRect& frame, const QString& key);
    // A figure on the row at `top`: the caption `key` at the left, the figure right-aligned beside it.
    std::pair<QLabel*, QLabel*> addCaptionedField(const char* titleOutlet, const char* fieldOutlet, int top,
                                                  const QString& key);
    const QString& resources() const { return resourcesFolder; }

  private:
    QString resourcesFolder;
    std::unique_ptr<QWidget> windowWidget;
    QWidget* mainViewWidget;
    VTBox* contentBoxWidget;
};

// The field shows `text`; its title label (when given) is hidden while the text is empty.
void setTitledField(QLabel* field, QLabel* title, const QString& text);

// One line in the system log.
void logLine(const QString& line);

}  // namespace sklplugin
