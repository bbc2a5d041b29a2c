/*
 * Joins the button to its window's group for the container and page, and gives screen readers a
 * radio button interface. The constructor registers a factory with Qt, which calls it when an
 * accessible interface is needed for an object.
 */
#include "RadioButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>

#include "Window.h"

namespace rb {

namespace {

// Qt describes every checkable button as a check box; screen readers must hear a radio
// button, with its caption, its chosen state and press as its action.
class AccessibleRadioButton : public QAccessibleWidget {
 public:
  explicit AccessibleRadioButton(RadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

  QString text(QAccessible::Text t) const override {
    // The name comes from Caption, the text as it was set; other texts stay with Qt.
    if (t == QAccessible::Name) return button()->Caption();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && button()->isEnabled()) button()->click();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The cast holds because the constructor accepts nothing but a RadioButton.
  RadioButton* button() const { return static_cast<RadioButton*>(widget()); }
};

QAccessibleInterface* radioButtonInterface(const QString&, QObject* object) {
  auto* button = qobject_cast<RadioButton*>(object);
  // Null for other objects lets Qt go on to its other factories.
  return button ? new AccessibleRadioButton(button) : nullptr;
}

}  // namespace

RadioButton::RadioButton(rb::Window& window, const ControlPlace& place, const QString& caption)
    : QRadioButton(&window.Content()), ToggleButton(*this, window, place, caption, false) {
  // A static initialiser runs once, so the factory is installed with the first button and not
  // again for later ones.
  static const bool installed = (QAccessible::installFactory(radioButtonInterface), true);
  (void)installed;
  // Qt's own exclusiveness works among buttons of one parent, and these share the window's content
  // widget; left on, it would tie separate groups together.
  setAutoExclusive(false);
  window.RadioGroup(place.container, place.page).addButton(this);
}

}  // namespace rb
