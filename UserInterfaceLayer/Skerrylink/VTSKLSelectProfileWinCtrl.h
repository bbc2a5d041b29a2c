#pragma once
// The window in which the user picks one of the profiles of the connected devices: one row per
// profile, "<provider> / <modem> (<protocol>)", 30 points high; the window follows the list.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

class VTSKLSelectProfileWinCtrl : public QDialog {
    Q_OBJECT
  public:
    explicit VTSKLSelectProfileWinCtrl(QWidget* parent = nullptr);

    void setProfiles(const QStringList& names) { profiles = names; }
    void updateDialog();
    void selectionChanged();
    // Makes the selected profile the default and ends the modal run.
    void selectProfile();
    void clearWindow() { done(QDialog::Accepted); }

    QListWidget* profilesMatrix;
    QPushButton* selectButton;

  private:
    QStringList profiles;
};
