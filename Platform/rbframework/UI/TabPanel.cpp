#include "TabPanel.h"

#include <QTabBar>

#include "Window.h"

namespace rb {

TabPanel::TabPanel(rb::Window& window, const ControlPlace& place, const QStringList& captions)
    : QTabWidget(&window.Content()), Control(*this, window, place), mCaptions(captions) {
  // The pages stay empty: the controls "on" a page are the window's own, shown
  // while their page is current.
  for (const QString& caption : captions) addTab(new QWidget(this), PlainCaption(caption));
  connect(this, &QTabWidget::currentChanged, this, [this] {
    UpdateChildren();
    if (!mFromCode) Raise(Change, true);
  });
}

bool TabPanel::ShowsPage(int page) const { return page == currentIndex(); }

QString TabPanel::Caption(int page) const { return mCaptions.value(page); }

void TabPanel::SetCaption(int page, const QString& caption) {
  if (page < 0 || page >= count()) return;
  mCaptions[page] = caption;
  setTabText(page, PlainCaption(caption));
}

void TabPanel::SetValue(int page) {
  if (page < 0 || page >= count() || page == currentIndex()) return;
  mFromCode = true;
  setCurrentIndex(page);
  mFromCode = false;
  Raise(Change, false);
}

}  // namespace rb
