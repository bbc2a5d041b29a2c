/*
 * Asks for a code in a modal-style dialog built wholly in the constructor. The text field's
 * changes drive the OK button, the button box ends the dialog, and accessCode reads the outcome
 * afterwards, so it is to be called once the dialog has finished.
 */
#include "VTSKLSIAccessCodeWindowCtrl.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "VTSKLSupportInfoTextFormat.h"

VTSKLSIAccessCodeWindowCtrl::VTSKLSIAccessCodeWindowCtrl(QWidget* parent) : QDialog(parent) {
    setObjectName("support_info_access_win");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(VTSKLSupportInfoTextFormat::localized("Access code:"), this));
    accessCodeTextField = new QLineEdit(this);
    accessCodeTextField->setObjectName("accessCodeTextField");
    accessCodeTextField->setEchoMode(QLineEdit::Password);
    layout->addWidget(accessCodeTextField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    accessCodeOkButton = buttons->button(QDialogButtonBox::Ok);
    accessCodeOkButton->setObjectName("accessCodeOkButton");
    // textChanged does not fire for the initially empty field, so the button must start out
    // disabled.
    accessCodeOkButton->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("accessCodeCancelButton");
    layout->addWidget(buttons);
    connect(accessCodeTextField, &QLineEdit::textChanged, this,
            [this](const QString& text) { accessCodeOkButton->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString VTSKLSIAccessCodeWindowCtrl::accessCode() const {
    // The field keeps its text after Cancel, so the dialog's result decides whether it is handed
    // out.
    return result() == QDialog::Accepted ? accessCodeTextField->text() : QString();
}
