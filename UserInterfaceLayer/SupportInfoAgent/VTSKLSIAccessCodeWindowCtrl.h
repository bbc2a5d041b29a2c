#pragma once
// The access-code sheet: a secret field whose OK is enabled once it holds a character, and Cancel,
// which leaves the code empty.
#include <QDialog>

class QLineEdit;
class QPushButton;

class VTSKLSIAccessCodeWindowCtrl : public QDialog {
    Q_OBJECT
  public:
    explicit VTSKLSIAccessCodeWindowCtrl(QWidget* parent = nullptr);
    // The typed code after OK; empty after Cancel.
    QString accessCode() const;

  private:
    QLineEdit* accessCodeTextField;
    QPushButton* accessCodeOkButton;
};
