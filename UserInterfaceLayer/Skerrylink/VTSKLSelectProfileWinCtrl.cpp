/*
 * Lists the given profiles and makes the chosen one the default. The caller sets the names and
 * then calls updateDialog, which builds the rows and fits the window to them. A row's number is
 * its index in the name list, so new names need another updateDialog before the user picks.
 */
#include "VTSKLSelectProfileWinCtrl.h"

#include "Localized.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

namespace {
constexpr int kRowHeight = 30;
}

VTSKLSelectProfileWinCtrl::VTSKLSelectProfileWinCtrl(QWidget* parent)
    : QDialog(parent), profilesMatrix(new QListWidget(this)), selectButton(new QPushButton(this)) {
    setObjectName("sklSelectProfileWindow");
    setWindowTitle(SKLText::localized("Select profile"));
    profilesMatrix->setObjectName("profilesMatrix");
    profilesMatrix->setGeometry(20, 20, 360, kRowHeight);
    selectButton->setObjectName("selectButton");
    selectButton->setText(SKLText::localized("Select"));
    connect(profilesMatrix, &QListWidget::itemSelectionChanged, this, &VTSKLSelectProfileWinCtrl::selectionChanged);
    connect(selectButton, &QPushButton::clicked, this, &VTSKLSelectProfileWinCtrl::selectProfile);
    resize(400, 20 + kRowHeight + 60);
}

void VTSKLSelectProfileWinCtrl::updateDialog() {
    const QRect frame = profilesMatrix->geometry();
    profilesMatrix->clear();
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    for (const QString& name : profiles) {
        VTSKLProfile* p = store->open(name);
        // One arg() call with all three strings fills the markers in a single pass, so a "%2"
        // inside a network name stays as it is. A missing value leaves its place empty.
        const QString title = QStringLiteral("%1 / %2 (%3)")
                                  .arg(p->getNetwork().value_or(QString()), p->getModemName().value_or(QString()),
                                       p->getProtocol().value_or(QString()));
        p->close();
        auto* row = new QListWidgetItem(title, profilesMatrix);
        row->setToolTip(title);
        row->setSizeHint(QSize(frame.width(), kRowHeight));
    }
    const int height = int(profiles.size()) * kRowHeight;
    // The window grows by the list's growth. On the first run with three profiles the list goes
    // from 30 to 90 and the window from 110 to 170; the button then starts at 20 + 90 + 16 = 126.
    resize(width(), this->height() + height - frame.height());
    setMinimumSize(size());
    profilesMatrix->setGeometry(frame.x(), frame.y(), frame.width(), height);
    selectButton->setGeometry(width() - 120, frame.y() + height + 16, 100, 28);
    profilesMatrix->clearSelection();
    // Disabled directly, as clearing an empty selection sends no itemSelectionChanged.
    selectButton->setEnabled(false);
}

void VTSKLSelectProfileWinCtrl::selectionChanged() { selectButton->setEnabled(profilesMatrix->currentRow() >= 0); }

void VTSKLSelectProfileWinCtrl::selectProfile() {
    const int row = profilesMatrix->currentRow();
    // The upper bound matters when setProfiles has shortened the list since the rows were built.
    // The dialog closes as accepted even if no row was chosen.
    if (row >= 0 && row < profiles.size()) VTSKLProfilesManager::getInstance()->changeDefault(profiles[row]);
    clearWindow();
}
