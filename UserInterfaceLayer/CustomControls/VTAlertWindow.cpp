/*
 * Lays out the alert's widgets at fixed positions and afterwards moves them by differences:
 * setContentSize compares the new size with the current one and shifts or stretches each anchored
 * widget accordingly. The constructor therefore has to give the window its drawn size and the
 * widgets their places before any such change. Key presses are looked up in a table from key to
 * button, and a hit goes out as an ordinary click.
 */
#include "VTAlertWindow.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtMath>

namespace {
// The window's layout as drawn: content 420 x 130 points.
constexpr QSize kContent(420, 130);
}  // namespace

VTAlertWindow::VTAlertWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      alternateButton(new QPushButton(this)),
      otherButton(new QPushButton(this)),
      defaultButton(new QPushButton(this)),
      iconView(new QLabel(this)),
      switchButton(new QCheckBox(this)),
      titleInfoTextField(new QTextEdit(this)) {
    setObjectName(QStringLiteral("vt_custom_alert_win"));
    alternateButton->setObjectName(QStringLiteral("alternateButton"));
    otherButton->setObjectName(QStringLiteral("otherButton"));
    defaultButton->setObjectName(QStringLiteral("defaultButton"));
    iconView->setObjectName(QStringLiteral("iconView"));
    switchButton->setObjectName(QStringLiteral("switchButton"));
    titleInfoTextField->setObjectName(QStringLiteral("titleInfoTextField"));

    resize(kContent);
    iconView->setGeometry(20, 16, 64, 64);
    iconView->setScaledContents(true);
    titleInfoTextField->setGeometry(100, 16, 300, 20);
    titleInfoTextField->setReadOnly(true);
    titleInfoTextField->setFocusPolicy(Qt::NoFocus);  // the keys belong to the buttons
    titleInfoTextField->setFrameShape(QFrame::NoFrame);
    titleInfoTextField->setAcceptRichText(false);
    titleInfoTextField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    titleInfoTextField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    titleInfoTextField->viewport()->setAutoFillBackground(false);
    // With no margin, frame or scroll bars, the document's height is the height the view needs.
    titleInfoTextField->document()->setDocumentMargin(0);
    switchButton->setGeometry(100, 56, 150, 22);
    alternateButton->setGeometry(100, 86, 90, 30);
    otherButton->setGeometry(216, 86, 90, 30);
    defaultButton->setGeometry(314, 86, 90, 30);
    // A push button in a dialog would otherwise take Return for itself while it has the focus;
    // this way the key reaches keyPressEvent and its table.
    for (QPushButton* button : {alternateButton, otherButton, defaultButton}) button->setAutoDefault(false);

    anchors = {{titleInfoTextField, Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge},
               {switchButton, Qt::LeftEdge | Qt::BottomEdge},
               {alternateButton, Qt::LeftEdge | Qt::BottomEdge},
               {otherButton, Qt::RightEdge | Qt::BottomEdge},
               {defaultButton, Qt::RightEdge | Qt::BottomEdge}};
}

void VTAlertWindow::setContentSize(const QSize& size) {
    // The differences come from the current size, so the resize has to stay last. Going from 420
    // to 450 wide gives dx = 30: the text view, held at both sides, grows from 300 to 330, the
    // default button moves from x 314 to 344, and the alternate button stays at 100. The icon is
    // not in the table and keeps its place.
    const int dx = size.width() - width(), dy = size.height() - height();
    for (auto it = anchors.cbegin(); it != anchors.cend(); ++it) {
        QRect frame = it.key()->geometry();
        const Qt::Edges edges = it.value();
        if (edges & Qt::RightEdge) {
            if (edges & Qt::LeftEdge)
                frame.setWidth(frame.width() + dx);
            else
                frame.translate(dx, 0);
        }
        if (edges & Qt::BottomEdge) {
            if (edges & Qt::TopEdge)
                frame.setHeight(frame.height() + dy);
            else
                frame.translate(0, dy);
        }
        it.key()->setGeometry(frame);
    }
    resize(size);
}

void VTAlertWindow::setKeyEquivalent(QPushButton* button, int key) { keyEquivalents.insert(key, button); }

int VTAlertWindow::fittingTextHeight() const {
    QTextDocument* document = titleInfoTextField->document();
    // The text wraps at the view's present width, so widen the view before asking; the height is
    // rounded up to keep the last line whole.
    document->setTextWidth(titleInfoTextField->width());
    return qCeil(document->size().height());
}

void VTAlertWindow::keyPressEvent(QKeyEvent* event) {
    // Enter on the keypad counts as Return and carries the keypad modifier, which the test below
    // ignores. Any other modifier, or a hidden or disabled button, leaves the key to QDialog.
    const int key = event->key() == Qt::Key_Enter ? Qt::Key_Return : event->key();
    QPushButton* button = keyEquivalents.value(key);
    if (button && button->isVisible() && button->isEnabled() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
