#pragma once
// Tab panel: pages with captions; Value is the current page (0-based). Controls
// placed on a page show only while it is current. Change runs on every change.
#include <QTabWidget>
#include "Control.h"

namespace rb {

class TabPanel : public QTabWidget, public Control {
  Q_OBJECT
 public:
  TabPanel(rb::Window& window, const ControlPlace& place, const QStringList& captions);

  int PanelCount() const { return count(); }
  QString Caption(int page) const;
  void SetCaption(int page, const QString& caption);
  int Value() const { return currentIndex(); }
  // Out-of-range pages are ignored.
  void SetValue(int page);

  std::function<void()> Change;

 protected:
  bool ShowsPage(int page) const override;

 private:
  QStringList mCaptions;
  bool mFromCode = false;
};

}  // namespace rb
