#pragma once
// The alert's window, built in code: icon, text view, the alternate button at the left, the
// other and default buttons at the right, the option check box. Each widget is named after
// the controller's outlet. Widgets keep their distance to the edges they are anchored to when
// the content size changes; Return and Escape push the button that has them as key equivalent.
#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

class VTAlertWindow : public QDialog {
    Q_OBJECT
  public:
    VTAlertWindow();

    QPushButton* alternateButton;
    QPushButton* otherButton;
    QPushButton* defaultButton;
    QLabel* iconView;
    QCheckBox* switchButton;
    QTextEdit* titleInfoTextField;

    // The content size; the widgets follow the edges they are anchored to.
    void setContentSize(const QSize& size);
    void setKeyEquivalent(QPushButton* button, int key);
    // The height the text view needs for its text at its width.
    int fittingTextHeight() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The alert ends by its buttons only.
    void reject() override {}

  private:
    QHash<int, QPushButton*> keyEquivalents;
    QHash<QWidget*, Qt::Edges> anchors;
};
