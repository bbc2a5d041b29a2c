/*
 * Builds the preferences window in code and keeps its controls consistent while the user works in
 * it. The values themselves pass through the shared preferences manager, which fills the controls
 * when the window is activated and takes them over on OK. Clicks run small actions that enable or
 * disable dependent fields, and typing is handed to the manager for validation. OK is held back
 * while a ticked limit has no usable number, and closing the window in another way than by OK
 * counts as cancelling.
 */
#include "VTSKLPreferencesCtrl.h"

#include "Localized.h"
#include "VTSKLPreferencesManager.h"

#include <QCloseEvent>

namespace {
// Space in pixels between the panes and the row of buttons below them.
constexpr int kButtonGap = 6;

// Creates a named child at a fixed place. The object name lets a control be found by name; the tag
// is stored as a property when it is 0 or more, so an untagged control has none and tagOf gives
// -1.
template <class Control>
Control* make(QWidget* pane, const char* name, QRect geometry, int tag = -1) {
    auto* control = new Control(pane);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    if (tag >= 0) control->setProperty("tag", tag);
    return control;
}

// The title serves as the key for the translation and is shown as it is when there is no entry.
template <class Button>
Button* button(QWidget* pane, const char* name, const char* title, QRect geometry) {
    Button* b = make<Button>(pane, name, geometry);
    b->setText(SKLText::localized(QLatin1String(title)));
    return b;
}

// The choices are suggestions: the box is editable, so another number can be typed.
QComboBox* combo(QWidget* pane, const char* name, QRect geometry, int tag, QStringList choices) {
    auto* box = make<QComboBox>(pane, name, geometry, tag);
    box->setEditable(true);
    box->addItems(choices);
    // A number is typed as it stands: "1" never completes to a longer choice.
    box->setCompleter(nullptr);
    return box;
}

// The unit of the number field before it, as the user reads it.
void unit(QWidget* pane, const char* text, QRect geometry) {
    auto* label = make<QLabel>(pane, "", geometry);
    label->setText(SKLText::localized(QLatin1String(text)));
}

// The number a limit field reads; 0 for no number.
int numberIn(const QWidget* field) {
    // A field is either a combo box, read by its current text, or a line edit. Another kind of
    // widget must not be passed, since the second cast is not checked.
    const auto* box = qobject_cast<const QComboBox*>(field);
    const QString text = box ? box->currentText() : qobject_cast<const QLineEdit*>(field)->text();
    // toInt gives 0 for empty text, for text that is no number and for a number too large for an
    // int, so those count as no number.
    return text.trimmed().toInt();
}

// The panes share one parent and one position and start hidden, so that one can be shown at a
// time. A height must leave room for the lowest control: generalView's last field ends at 295 + 22
// = 317 of 330.
QWidget* pane(QWidget* parent, const char* name, int height) {
    auto* view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->resize(500, height);
    view->hide();
    return view;
}
}  // namespace

// Gives -1 for a null control as well as for one without a tag.
int VTSKLPreferencesCtrl::tagOf(const QWidget* control) {
    const QVariant tag = control ? control->property("tag") : QVariant();
    return tag.isValid() ? tag.toInt() : -1;
}

// Creates the controls and connects them, but loads no values; awakeFromNib brings in the manager.
// Panes come first, because the searches for radio buttons and line edits further down find just
// what exists by then.
VTSKLPreferencesCtrl::VTSKLPreferencesCtrl() {
    setObjectName(QStringLiteral("SKLPreferencesWindow"));
    setWindowTitle(SKLText::localized(QStringLiteral("Preferences")));
    auto* content = new QWidget;
    setCentralWidget(content);
    prefsTabView = new QWidget(content);
    prefsTabView->setObjectName(QStringLiteral("prefsTabView"));

    generalView = pane(prefsTabView, "generalView", 330);
    applicationStartsWhenQuestion = make<QLabel>(generalView, "applicationStartsWhenQuestion", {20, 10, 460, 20});
    // The text is later changed with device names given from outside, and plain text keeps these
    // from being read as markup.
    applicationStartsWhenQuestion->setTextFormat(Qt::PlainText);
    applicationStartsWhenQuestion->setText(SKLText::localized(QStringLiteral("Start Skerrylink when the device:")));
    whenPCCardInserted = button<QCheckBox>(generalView, "whenPCCardInserted", "is inserted", {40, 35, 400, 20});
    whenPCCardInAndSystemAwake = button<QCheckBox>(generalView, "whenPCCardInAndSystemAwake",
                                                   "is inserted and the system wakes up", {40, 60, 400, 20});
    showMainWinWhenAppStarts =
        button<QCheckBox>(generalView, "showMainWinWhenAppStarts", "Show the main window at start", {20, 90, 400, 20});
    connectAutomaticaly =
        button<QCheckBox>(generalView, "connectAutomaticaly", "Connect automatically", {20, 115, 400, 20});
    warnWhenClosingMainWin = button<QCheckBox>(generalView, "warnWhenClosingMainWin",
                                               "Warn me when closing main window", {20, 140, 400, 20});
    warnWhenConnAndRoaming = button<QCheckBox>(generalView, "warnWhenConnAndRoaming",
                                               "Warn me when connecting in roaming situation", {20, 165, 400, 20});
    showSKLStatusInMenuBar = button<QCheckBox>(generalView, "showSKLStatusInMenuBar",
                                               "Show Skerrylink status in the menu bar", {20, 190, 400, 20});
    showSKLWindowOnTop =
        button<QCheckBox>(generalView, "showSKLWindowOnTop", "Main window always on top", {20, 220, 400, 20});
    // Indented under the option above it, on which it depends: showSKLWindowOnTopSelect enables it
    // just while that one is ticked.
    makeSKLWindowTransparent = button<QCheckBox>(generalView, "makeSKLWindowTransparent",
                                                 "Transparent main window when inactive", {40, 245, 300, 20});
    alphaSlider = make<QSlider>(generalView, "alphaSlider", {60, 270, 200, 20});
    alphaSlider->setOrientation(Qt::Horizontal);
    alphaSlider->setRange(0, 100);
    // The tag is what tagOf gives for this field, which tells it apart from the other number
    // fields.
    inactiveTimeoutSecs = make<QLineEdit>(generalView, "inactiveTimeoutSecs", {60, 295, 80, 22}, 3001);

    advancedView = pane(prefsTabView, "advancedView", 150);
    flagOnIdleAfter = button<QCheckBox>(advancedView, "flagOnIdleAfter", "Disconnect when idle for", {20, 10, 250, 20});
    // The limit fields carry the tags 1000 to 1003 in the order of their rows.
    idleTime = combo(advancedView, "idleTime", {280, 8, 100, 24}, 1000, {"5", "10", "15", "30"});
    flagDropConnAfter = button<QCheckBox>(advancedView, "flagDropConnAfter", "Disconnect after", {20, 40, 250, 20});
    limitTime = combo(advancedView, "limitTime", {280, 38, 100, 24}, 1001, {"30", "60", "120"});
    flagBytesLimit = button<QCheckBox>(advancedView, "flagBytesLimit", "Disconnect at a volume of", {20, 70, 250, 20});
    limitBytes = make<QLineEdit>(advancedView, "limitBytes", {280, 68, 100, 22}, 1002);
    promptToMaintainConn =
        button<QCheckBox>(advancedView, "promptToMaintainConn", "Ask to keep the connection every", {20, 100, 250, 20});
    promptTime = combo(advancedView, "promptTime", {280, 98, 100, 24}, 1003, {"15", "30", "60"});
    unit(advancedView, "minutes", {390, 10, 100, 20});
    unit(advancedView, "minutes", {390, 40, 100, 20});
    unit(advancedView, "MB", {390, 70, 100, 20});
    unit(advancedView, "minutes", {390, 100, 100, 20});
    limitNote = make<QLabel>(advancedView, "limitNote", {20, 126, 470, 20});
    limitNote->setText(SKLText::localized(QStringLiteral("A limit needs a number of 1 or more.")));
    // Appears when limitWithoutNumber finds a ticked limit without a number.
    limitNote->hide();

    statisticView = pane(prefsTabView, "statisticView", 150);
    noPeriod = button<QRadioButton>(statisticView, "noPeriod", "No period", {20, 10, 300, 20});
    autoResetOn = button<QRadioButton>(statisticView, "autoResetOn", "Monthly, starting on day", {20, 40, 250, 20});
    dayOfMonth = combo(statisticView, "dayOfMonth", {280, 38, 80, 24}, 2001, {"1", "15"});
    otherPeriod = button<QRadioButton>(statisticView, "otherPeriod", "Every", {20, 70, 100, 20});
    numberOfDays = combo(statisticView, "numberOfDays", {130, 68, 80, 24}, 2002, {"1", "7", "30"});
    // A fixed choice, unlike the box before it, which is why it is made directly and not through
    // combo.
    atomOfPeriod = make<QComboBox>(statisticView, "atomOfPeriod", {220, 68, 100, 24});
    atomOfPeriod->addItems({SKLText::localized("days"), SKLText::localized("weeks"), SKLText::localized("months")});
    resetDate = make<QLineEdit>(statisticView, "resetDate", {330, 68, 100, 22});

    updateView = pane(prefsTabView, "updateView", 130);
    enableAutomaticChecksButton = button<QCheckBox>(updateView, "enableAutomaticChecksButton",
                                                    "Check for updates automatically", {20, 10, 400, 20});
    checkIntervalType30Button =
        button<QRadioButton>(updateView, "checkIntervalType30Button", "Every 30 days", {40, 35, 300, 20});
    checkIntervalType10Button =
        button<QRadioButton>(updateView, "checkIntervalType10Button", "Every 10 days", {40, 60, 300, 20});
    checkIntervalTypeOtherButton =
        button<QRadioButton>(updateView, "checkIntervalTypeOtherButton", "Every n days", {40, 85, 150, 20});
    checkIntervalOtherTextField = make<QLineEdit>(updateView, "checkIntervalOtherTextField", {200, 83, 60, 22});
    updateSourceNote = make<QLabel>(updateView, "updateSourceNote", {20, 110, 470, 20});
    updateSourceNote->setText(SKLText::localized(QStringLiteral("No update source is configured.")));
    updateSourceNote->hide();

    // Radio buttons with one parent exclude each other by default, and Qt then refuses to uncheck
    // the checked one by setChecked(false). The actions below set the states themselves and need
    // that to work.
    for (QRadioButton* radio : findChildren<QRadioButton*>()) radio->setAutoExclusive(false);
    // The three buttons start at y 0; placeButtons moves them below the pane.
    okButton = button<QPushButton>(content, "okButton", "OK", {410, 0, 80, 28});
    cancelButton = button<QPushButton>(content, "cancelButton", "Cancel", {320, 0, 80, 28});
    resetButton = button<QPushButton>(content, "resetButton", "Defaults", {10, 0, 100, 28});
    okButton->setDefault(true);

    connect(okButton, &QPushButton::clicked, this, &VTSKLPreferencesCtrl::prefsOK);
    connect(cancelButton, &QPushButton::clicked, this, &VTSKLPreferencesCtrl::prefsCancel);
    connect(resetButton, &QPushButton::clicked, this, &VTSKLPreferencesCtrl::resetDefaultPrefs);
    // clang-format off
    const std::pair<QAbstractButton*, void (VTSKLPreferencesCtrl::*)()> actions[] = {
        {flagBytesLimit, &VTSKLPreferencesCtrl::limitBytesAction},
        {flagDropConnAfter, &VTSKLPreferencesCtrl::limitTimeAction},
        {flagOnIdleAfter, &VTSKLPreferencesCtrl::onIdleAfter},
        {promptToMaintainConn, &VTSKLPreferencesCtrl::promptConnection},
        {autoResetOn, &VTSKLPreferencesCtrl::autoResetOnSelect},
        {otherPeriod, &VTSKLPreferencesCtrl::otherPeriodSelect},
        {noPeriod, &VTSKLPreferencesCtrl::noPeriodSelect},
        {showSKLWindowOnTop, &VTSKLPreferencesCtrl::showSKLWindowOnTopSelect},
        {makeSKLWindowTransparent, &VTSKLPreferencesCtrl::makeSKLWinTransparentSelect},
        {enableAutomaticChecksButton, &VTSKLPreferencesCtrl::enableAutomaticChecksSelect},
        {checkIntervalType30Button, &VTSKLPreferencesCtrl::updateInterval30Select},
        {checkIntervalType10Button, &VTSKLPreferencesCtrl::updateInterval10Select},
        {checkIntervalTypeOtherButton, &VTSKLPreferencesCtrl::updateIntervalOtherSelect},
    };
    // clang-format on
    for (const auto& [control, action] : actions) connect(control, &QAbstractButton::clicked, this, action);
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        // An editable combo box keeps its own line edit inside, which this search finds too. The
        // box is passed on in its place, because the box has the tag: typing in idleTime's editor
        // reports idleTime with tag 1000.
        QWidget* control = qobject_cast<QComboBox*>(field->parentWidget()) ? field->parentWidget() : field;
        // textEdited is sent for the user's typing and not for setText, so values filled in by
        // code are not validated here.
        connect(field, &QLineEdit::textEdited, this,
                [this, control](const QString& text) { controlTextDidChange(control, text); });
    }
}

// Has to run again whenever the height of prefsTabView changes. The x positions stay; with a
// height of 150 the buttons move to y 156.
void VTSKLPreferencesCtrl::placeButtons() {
    for (QPushButton* b : {okButton, cancelButton, resetButton}) b->move(b->x(), prefsTabView->height() + kButtonGap);
}

// The toolbar is set up before the preferences are shown. The constructor does not call this, so
// whoever creates the window must.
void VTSKLPreferencesCtrl::awakeFromNib() {
    VTSKLPreferencesManager& manager = VTSKLPreferencesManager::getInstance();
    manager.setToolbar(this);
    manager.showPrefs(this);
}

// Replaces each occurrence of the device's word in the current question: "device" and "card" turn
// "when the device:" into "when the card:". If either name is empty the question stays. A second
// call works on the text the first one left, so the word must still be in it.
void VTSKLPreferencesCtrl::customizeQuestion_ApplicationStartWhen(const QString& device, const QString& vendorDevice) {
    if (device.isEmpty() || vendorDevice.isEmpty()) return;
    applicationStartsWhenQuestion->setText(applicationStartsWhenQuestion->text().replace(device, vendorDevice));
}

void VTSKLPreferencesCtrl::controlTextDidChange(QWidget* control, const QString& text) {
    VTSKLPreferencesManager::getInstance().validatePreferenceValue(text, control);
    // The note is checked again just while it is shown: typing a number can take it away, but a
    // field still being filled does not bring it up.
    if (limitNote->isVisible()) limitWithoutNumber();
}

// Gives the first ticked limit whose number is below 1, or nullptr, and shows or hides the note to
// match. With idleTime at "10" and limitBytes empty, both ticked, the result is limitBytes. The
// interval for asking to keep the connection is not part of this check.
QWidget* VTSKLPreferencesCtrl::limitWithoutNumber() {
    const std::pair<QCheckBox*, QWidget*> limits[] = {
        {flagOnIdleAfter, idleTime}, {flagDropConnAfter, limitTime}, {flagBytesLimit, limitBytes}};
    QWidget* wanting = nullptr;
    // Once a field is found the rest are skipped, so the focus goes to the topmost one.
    for (const auto& [flag, field] : limits)
        if (!wanting && flag->isChecked() && numberIn(field) < 1) wanting = field;
    limitNote->setVisible(wanting != nullptr);
    return wanting;
}

void VTSKLPreferencesCtrl::prefsOK() {
    // A ticked limit without a number would set no limit: the window stays open and says so.
    if (QWidget* field = limitWithoutNumber()) {
        field->setFocus();
        return;
    }
    // The manager reads the controls while the window is still open.
    VTSKLPreferencesManager::getInstance().processPrefs(this);
    // Must be set before close(), which calls closeEvent before it returns; otherwise the values
    // just taken over would be followed by a cancel.
    closingByButton = true;
    close();
}

void VTSKLPreferencesCtrl::prefsCancel() {
    VTSKLPreferencesManager::getInstance().cancelPrefs();
    // Set so that closeEvent does not cancel a second time.
    closingByButton = true;
    close();
}

void VTSKLPreferencesCtrl::closeEvent(QCloseEvent* event) {
    // Reached without the flag when the window is closed by its frame or by other code, which is
    // then treated like Cancel.
    if (!closingByButton) VTSKLPreferencesManager::getInstance().cancelPrefs();
    // Reset for the next time this same window is opened and closed.
    closingByButton = false;
    event->accept();
}

bool VTSKLPreferencesCtrl::event(QEvent* event) {
    // Values are loaded each time the window becomes active, not just when it is first shown. The
    // event still goes on to the base class, which does its own work with it.
    if (event->type() == QEvent::WindowActivate) VTSKLPreferencesManager::getInstance().loadValues(this);
    return QMainWindow::event(event);
}

// Leaves the window open, so the user can still choose OK or Cancel afterwards.
void VTSKLPreferencesCtrl::resetDefaultPrefs() { VTSKLPreferencesManager::getInstance().resetDefaultPrefs(this); }

// The field follows its check box, and the note follows at once: ticking the box over an empty
// field shows it, and unticking hides it unless another limit lacks its number.
void VTSKLPreferencesCtrl::limitBytesAction() {
    limitBytes->setEnabled(flagBytesLimit->isChecked());
    limitWithoutNumber();
}
void VTSKLPreferencesCtrl::limitTimeAction() {
    limitTime->setEnabled(flagDropConnAfter->isChecked());
    limitWithoutNumber();
}
void VTSKLPreferencesCtrl::onIdleAfter() {
    idleTime->setEnabled(flagOnIdleAfter->isChecked());
    limitWithoutNumber();
}
// Does not look at the note, as this interval is not among the limits that limitWithoutNumber
// checks.
void VTSKLPreferencesCtrl::promptConnection() { promptTime->setEnabled(promptToMaintainConn->isChecked()); }

// The three period actions each set the whole group, since the buttons do not exclude each other
// on their own. What does not belong to the chosen kind is disabled but keeps its value.
void VTSKLPreferencesCtrl::autoResetOnSelect() {
    // A click on a button that is already checked would switch it off here, because automatic
    // exclusion is off. Setting it again keeps one choice in the group.
    autoResetOn->setChecked(true);
    otherPeriod->setChecked(false);
    noPeriod->setChecked(false);
    dayOfMonth->setEnabled(true);
    for (QWidget* w :
         {static_cast<QWidget*>(numberOfDays), static_cast<QWidget*>(atomOfPeriod), static_cast<QWidget*>(resetDate)})
        w->setEnabled(false);
}

// The counterpart for a period of a number of days, weeks or months: those fields and the date
// open, the day of the month closes.
void VTSKLPreferencesCtrl::otherPeriodSelect() {
    otherPeriod->setChecked(true);
    noPeriod->setChecked(false);
    autoResetOn->setChecked(false);
    dayOfMonth->setEnabled(false);
    for (QWidget* w :
         {static_cast<QWidget*>(numberOfDays), static_cast<QWidget*>(atomOfPeriod), static_cast<QWidget*>(resetDate)})
        w->setEnabled(true);
}

// Without a period there is nothing to fill in, so the fields of both other kinds are disabled.
void VTSKLPreferencesCtrl::noPeriodSelect() {
    noPeriod->setChecked(true);
    autoResetOn->setChecked(false);
    otherPeriod->setChecked(false);
    for (QWidget* w : {static_cast<QWidget*>(dayOfMonth), static_cast<QWidget*>(numberOfDays),
                       static_cast<QWidget*>(atomOfPeriod), static_cast<QWidget*>(resetDate)})
        w->setEnabled(false);
}

// The slider and the timeout need both options. Switching this one off disables the transparency
// box without unticking it, so switching it on again brings the two fields back as they were.
void VTSKLPreferencesCtrl::showSKLWindowOnTopSelect() {
    const bool on = showSKLWindowOnTop->isChecked();
    makeSKLWindowTransparent->setEnabled(on);
    alphaSlider->setEnabled(on && makeSKLWindowTransparent->isChecked());
    inactiveTimeoutSecs->setEnabled(on && makeSKLWindowTransparent->isChecked());
}

// Does not ask for the window on top: this box can be clicked just while it is enabled, and that
// depends on the other option.
void VTSKLPreferencesCtrl::makeSKLWinTransparentSelect() {
    alphaSlider->setEnabled(makeSKLWindowTransparent->isChecked());
    inactiveTimeoutSecs->setEnabled(makeSKLWindowTransparent->isChecked());
}

void VTSKLPreferencesCtrl::enableAutomaticChecksSelect() {
    const bool on = enableAutomaticChecksButton->isChecked();
    for (QRadioButton* b : {checkIntervalType30Button, checkIntervalType10Button, checkIntervalTypeOtherButton})
        b->setEnabled(on);
    // The number of days needs both the automatic checks and the choice of another interval, so
    // turning the checks on does not open it for 30 or 10 days.
    checkIntervalOtherTextField->setEnabled(on && checkIntervalTypeOtherButton->isChecked());
}

// The interval types passed to the manager are 0 for 30 days, 1 for 10 days and 2 for a number of
// the user's own. The two fixed ones empty the number field, so no old number stays beside them.
void VTSKLPreferencesCtrl::updateInterval30Select() {
    VTSKLPreferencesManager::selectIntervalType(0, this);
    checkIntervalOtherTextField->clear();
    checkIntervalOtherTextField->setEnabled(false);
}

void VTSKLPreferencesCtrl::updateInterval10Select() {
    VTSKLPreferencesManager::selectIntervalType(1, this);
    checkIntervalOtherTextField->clear();
    checkIntervalOtherTextField->setEnabled(false);
}

// Opens the field but puts no number in it; after a fixed interval was chosen it is empty, and the
// user has to type one.
void VTSKLPreferencesCtrl::updateIntervalOtherSelect() {
    VTSKLPreferencesManager::selectIntervalType(2, this);
    checkIntervalOtherTextField->setEnabled(true);
}
