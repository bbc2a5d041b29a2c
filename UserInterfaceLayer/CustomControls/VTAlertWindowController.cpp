/*
 * Fills an alert window, shows it and reports its end to a delegate. Buttons and check box are
 * fitted to their captions first, widening the window where needed, and the text is set last
 * because its height depends on the final width. Button clicks run through endWithCode, which
 * takes the sheet or the free-window way according to alertType, set when the alert is shown. The
 * controller owns the window and schedules its own deletion once the alert has ended, so callers
 * must not delete it after showing.
 */
#include "VTAlertWindowController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include "ExceptionBoundary.h"
#include "Fonts.h"
#include "Selector.h"
#include "Sheet.h"
#include "VTAlertLayout.h"
#include "VTAlertWindow.h"
#include "WindowResponder.h"

namespace {

// Callers' titles are plain text: an "&" stays a character, not a mnemonic.
QString plainCaption(const QString& title) {
    // "Save & Quit" becomes "Save && Quit", which Qt draws with a single "&".
    QString caption = title;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// The buttons and the check box start hidden, and the add methods show those that are wanted. The
// check box is connected by clicked, not toggled, so setting its first state in code reports
// nothing to the delegate.
VTAlertWindowController::VTAlertWindowController() : window_(new VTAlertWindow), _delegate(this) {
    connect(window_->defaultButton, &QPushButton::clicked, this, &VTAlertWindowController::defaultAction);
    connect(window_->otherButton, &QPushButton::clicked, this, &VTAlertWindowController::otherAction);
    connect(window_->alternateButton, &QPushButton::clicked, this, &VTAlertWindowController::alternateAction);
    connect(window_->switchButton, &QCheckBox::clicked, this, &VTAlertWindowController::switchAction);
    for (QWidget* w : std::initializer_list<QWidget*>{window_->alternateButton, window_->otherButton,
                                                      window_->defaultButton, window_->switchButton})
        w->hide();
}

// The window is made without a Qt parent, so it is deleted here; if it has gone already, the
// QPointer is null and the delete does nothing.
VTAlertWindowController::~VTAlertWindowController() { delete window_; }

void VTAlertWindowController::setAlertContentSize(const QSize& size) {
    window_->setContentSize(size);
    window_->setMinimumSize(size);
}

// Widens the window by whole points and moves the right-anchored buttons along. deltaW keeps the
// latest widening, not the sum of them.
void VTAlertWindowController::growContentWidth(double by) {
    deltaW = by;
    setAlertContentSize(window_->size() + QSize(qRound(by), 0));
}

void VTAlertWindowController::setTitle(const QString& title, const QString& message) {
    QString text;
    if (!title.isEmpty() && !message.isEmpty())
        text = title + QStringLiteral("\n\n") + message;
    else if (!title.isEmpty())
        text = title;
    else if (!message.isEmpty())
        text = message;
    else
        appkit::raise(QStringLiteral("Invalid 'title' and 'message' parameters"));

    QTextEdit* view = window_->titleInfoTextField;
    view->setPlainText(text);
    // A screen reader names the alert by its title and reads the message as the text's name, as
    // it does a window and its label; a sheet has no title bar to carry either.
    window_->setAccessibleName(title.isEmpty() ? message : title);
    view->setAccessibleName(message.isEmpty() ? title : message);
    // A title that is given stands at the start of the text. For "Error" over "Disk full",
    // positions 0 to 5 turn bold and the rest, from 5 to the end, takes the small font. Without a
    // title the message keeps the view's own font.
    const qsizetype at = title.isEmpty() ? -1 : text.indexOf(title);
    if (at >= 0) {
        QTextCursor cursor(view->document());
        QTextCharFormat format;
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + title.size()), QTextCursor::KeepAnchor);
        format.setFont(appkit::boldSystemFont(appkit::ControlSize::Regular));
        cursor.setCharFormat(format);
        cursor.setPosition(int(at + title.size()));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        format.setFont(appkit::systemFont(appkit::ControlSize::Small));
        cursor.setCharFormat(format);
    }
    // Measured after the fonts are set, since they decide the height. If the view goes from 20 to
    // 52 points, the window grows from 130 to 162 and the bottom-anchored widgets move down by 32;
    // the view, anchored at the top, is not stretched a second time.
    const QRect old = view->geometry();
    view->resize(old.width(), window_->fittingTextHeight());
    setAlertContentSize(window_->size() + QSize(0, view->height() - old.height()));
}

void VTAlertWindowController::setIcon(const QImage& image) { window_->iconView->setPixmap(QPixmap::fromImage(image)); }

// Fits a right-hand button to its caption. Call it once for a button, the default before the
// other: buttonsOffsetW carries the growth of the first into the place of the second, and a
// repeated call would apply that shift again.
void VTAlertWindowController::confButton(QPushButton* button, const QString& title) {
    const QRectF old = button->geometry();
    const double previous = buttonsOffsetW;
    const double limit = window_->alternateButton->x();
    button->setText(plainCaption(title));
    button->show();
    const VTAlertLayout::RightButton placed =
        VTAlertLayout::rightButton(old, button->sizeHint().width(), previous, limit);
    buttonsOffsetW = placed.buttonsOffsetW;
    // The placed frame already counts in the widened window, where the button starts at the limit.
    // Widening moves this button too, so its geometry is set afterwards; the other way round it
    // would be shifted twice.
    if (placed.deltaW) growContentWidth(*placed.deltaW);
    button->setGeometry(placed.frame.toRect());
}

void VTAlertWindowController::addDefaultButtonWithTitle(const QString& title) {
    confButton(window_->defaultButton, title);
    window_->setKeyEquivalent(window_->defaultButton, Qt::Key_Return);
}

void VTAlertWindowController::addOtherButtonWithTitle(const QString& title) {
    confButton(window_->otherButton, title);
    window_->setKeyEquivalent(window_->otherButton, Qt::Key_Escape);
}

void VTAlertWindowController::addAlternateButtonWithTitle(const QString& title) {
    QPushButton* button = window_->alternateButton;
    const QRectF old = button->geometry();
    button->setText(plainCaption(title));
    button->show();
    // Needs the other button in its final place, as its left edge is the bound even when it is
    // hidden. With the other at 216 and a fitted width of 120, the right edge is 220, and 220 + 20
    // - 216 = 24 points of widening move the other button to 240.
    const VTAlertLayout::AlternateButton placed =
        VTAlertLayout::alternateButton(old, button->sizeHint().width(), window_->otherButton->x());
    button->setGeometry(placed.frame.toRect());
    if (placed.deltaW) growContentWidth(*placed.deltaW);
}

void VTAlertWindowController::addSwitchButtonWithTitle(const QString& title, bool state) {
    QCheckBox* box = window_->switchButton;
    box->setText(plainCaption(title));
    box->show();
    box->setChecked(state);
    // The box is fitted first and measured after. From 150 to 180 points the window widens by 30;
    // a box that did not grow gets its old width back.
    const int old = box->width();
    box->resize(box->sizeHint().width(), box->height());
    if (auto growth = VTAlertLayout::switchButtonGrowth(old, box->width()))
        growContentWidth(*growth);
    else
        box->resize(old, box->height());
}

void VTAlertWindowController::beginSheetModalForWindow(QWidget* parent, QObject* modalDelegate,
                                                       const QByteArray& didEndSelector, void* contextInfo) {
    _delegate = modalDelegate;
    _didEndSelector = didEndSelector;
    _ctx = contextInfo;
    // Type 0 makes endWithCode close the sheet, which was handed the delegate and selector here;
    // the copies kept above serve switchAction.
    alertType = 0;
    appkit::beginSheet(*window_, *parent, modalDelegate, didEndSelector, contextInfo);
}

void VTAlertWindowController::showAlertWindowWithDelegate(QObject* delegate, const QByteArray& didEndSelector,
                                                          void* contextInfo) {
    _delegate = delegate;
    _didEndSelector = didEndSelector;
    _ctx = contextInfo;
    // For a free window nobody else holds the did-end selector, so endWithCode calls the delegate
    // itself.
    alertType = 1;
    appkit::WindowResponder::current().presentWindow(*window_);
}

void VTAlertWindowController::switchAction() {
    appkit::perform(_delegate, _switchSelector, Q_ARG(QCheckBox*, window_->switchButton), Q_ARG(void*, _ctx));
}

void VTAlertWindowController::endWithCode(int returnCode) {
    // Deletion is deferred, so a second click or call could still arrive; it must not report
    // another end.
    if (ended) return;
    ended = true;
    window_->hide();
    if (alertType == 0)
        appkit::endSheet(*window_, returnCode);
    else
        appkit::perform(_delegate, _didEndSelector, Q_ARG(QWidget*, window_.data()), Q_ARG(int, returnCode),
                        Q_ARG(void*, _ctx));
    // This usually runs inside the clicked signal of a button that the window owns. Deleting at
    // once would destroy the button during its own signal, so deletion waits for the event loop.
    // The delegate must not keep the window pointer beyond that.
    deleteLater();
}

VTAlertWindowController* VTAlertWindowController::build(const QString& title, const QString& defaultButton,
                                                        const QString& alternateButton, const QString& otherButton,
                                                        const QString& optionButton, const QByteArray& optionSelector,
                                                        bool optionState, const QImage& icon, const QString& msg) {
    auto* controller = new VTAlertWindowController;
    try {
        // The order matters: default before other for the offsets, alternate after both because it
        // measures against the other button, and the text last, when the width is settled. With
        // both texts empty, setTitle raises and the half-built controller is deleted below.
        if (!optionButton.isEmpty()) controller->addSwitchButtonWithTitle(optionButton, optionState);
        controller->addDefaultButtonWithTitle(defaultButton.isEmpty() ? QStringLiteral("OK") : defaultButton);
        if (!alternateButton.isEmpty()) controller->addOtherButtonWithTitle(alternateButton);
        if (!otherButton.isEmpty()) controller->addAlternateButtonWithTitle(otherButton);
        controller->setTitle(title, msg);
    } catch (...) {
        delete controller;  // never shown, so nothing else will end it
        throw;
    }
    if (!icon.isNull()) controller->setIcon(icon);
    controller->setSwitchSelector(optionSelector);
    return controller;
}

// An exception from build passes to the caller before anything is shown. Keep the returned pointer
// in a QPointer if it is needed later, as the controller deletes itself.
VTAlertWindowController* VTAlertWindowController::vtBeginAlertSheetForWindow(
    QWidget* parent, const QString& title, const QString& defaultButton, const QString& alternateButton,
    const QString& otherButton, const QString& optionButton, QObject* modalDelegate, const QByteArray& didEndSelector,
    const QByteArray& optionSelector, bool optionState, void* contextInfo, const QImage& icon, const QString& msg) {
    VTAlertWindowController* controller =
        build(title, defaultButton, alternateButton, otherButton, optionButton, optionSelector, optionState, icon, msg);
    controller->beginSheetModalForWindow(parent, modalDelegate, didEndSelector, contextInfo);
    return controller;
}

VTAlertWindowController* VTAlertWindowController::vtShowAlertWindowWithTitle(
    const QString& title, const QString& defaultButton, const QString& alternateButton, const QString& otherButton,
    const QString& optionButton, QObject* modalDelegate, const QByteArray& didEndSelector,
    const QByteArray& optionSelector, bool optionState, void* contextInfo, const QImage& icon, const QString& msg) {
    VTAlertWindowController* controller =
        build(title, defaultButton, alternateButton, otherButton, optionButton, optionSelector, optionState, icon, msg);
    controller->window()->setWindowTitle(QString());
    controller->showAlertWindowWithDelegate(modalDelegate, didEndSelector, contextInfo);
    return controller;
}
