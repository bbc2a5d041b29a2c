#pragma once
// The "Active Configuration" dialog: the network the device reports, the default profile's home
// network, connection type and device. A home network other than the reported one is shown in
// red, with Quit and Change.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class VTSKLSurfacesHost;

class VTSKLConfigDialogCtrl : public QDialog {
    Q_OBJECT
  public:
    explicit VTSKLConfigDialogCtrl(VTSKLSurfacesHost* host, QWidget* parent = nullptr);

    void awakeFromNib();
    void updateDialog();
    bool quits() const { return quitFlag; }

    QLabel *activeNetwork, *activeProvider;
    QPushButton *buttonChange, *buttonOK;
    QLabel *connectionSetting, *connectionType, *deviceName, *labelActiveNetwork, *labelActiveProvider,
        *labelConnectionSetting, *labelConnectionType, *labelDeviceName, *titleTextField;

  public slots:
    void VTSKLchangeConfiguration();
    void VTSKLcloseConfigDialog();
    void clearWindow();

  protected:
    bool event(QEvent* event) override;

  private:
    static void setColor(QLabel* label, Qt::GlobalColor color);
    // The text shortened to the field's width with an ellipsis; the tool tip holds it whole.
    static void setFitted(QLabel* field, const QString& text, const QString& toolTip);

    bool quitFlag = false;
    VTSKLSurfacesHost* host;
};
