/*
 * Builds the widget tree the plug-in windows share: window, main view, content box and the labels
 * in it. PluginWindow owns the top widget and Qt parents own the rest, so returned label pointers
 * must not be used after it is gone. Titles and captioned figures go through addField, which gives
 * them their common look.
 */
#include "VTSKLPluginView.h"

#include "VTSKLPluginTexts.h"

#include <QVBoxLayout>

#include <syslog.h>

namespace sklplugin {

PluginWindow::PluginWindow(const QString& nibName, const QSize& size, const QString& resources)
    : resourcesFolder(resources), windowWidget(std::make_unique<QWidget>()) {
    windowWidget->setObjectName(nibName);
    windowWidget->resize(size);
    mainViewWidget = new QWidget(windowWidget.get());
    mainViewWidget->setObjectName(QStringLiteral("mainView"));
    mainViewWidget->setGeometry(QRect(QPoint(0, 0), size));
    contentBoxWidget = new VTBox(QRect(QPoint(0, 0), size), mainViewWidget);
    contentBoxWidget->setObjectName(QStringLiteral("contentBox"));
    contentBoxWidget->setBoxColor(Qt::white);
    contentBoxWidget->setBoxRadius(5.0f);
}

QLabel* PluginWindow::addField(const char* outlet, const QRect& frame, Qt::Alignment alignment) {
    auto* field = new QLabel(contentBoxWidget);
    field->setObjectName(QLatin1String(outlet));
    // Markup characters in a value are shown as they are and not interpreted as rich text.
    field->setTextFormat(Qt::PlainText);
    field->setGeometry(frame);
    // Callers choose the horizontal alignment; vertical centring is added here for the whole
    // window.
    field->setAlignment(alignment | Qt::AlignVCenter);
    QFont font = field->font();
    font.setPointSizeF(10);
    field->setFont(font);
    return field;
}

QLabel* PluginWindow::addTitle(const char* outlet, const QRect& frame, const QString& key) {
    QLabel* title = addField(outlet, frame);
    title->setText(localizedIn(resourcesFolder, key));
    return title;
}

// The caption covers 8 to 68 and the figure 70 to 212, which leaves a margin of 8 in a window 220
// wide.
std::pair<QLabel*, QLabel*> PluginWindow::addCaptionedField(const char* titleOutlet, const char* fieldOutlet, int top,
                                                            const QString& key) {
    QLabel* title = addTitle(titleOutlet, QRect(8, top, 60, 14), key);
    return {title, addField(fieldOutlet, QRect(70, top, 142, 14), Qt::AlignRight)};
}

void setTitledField(QLabel* field, QLabel* title, const QString& text) {
    if (title) title->setVisible(!text.isEmpty());
    field->setText(text);
}

// The text is passed as an argument to a fixed format, so percent signs in it are logged
// literally.
void logLine(const QString& line) { syslog(LOG_WARNING, "%s", line.toUtf8().constData()); }

}  // namespace sklplugin
