/*
 * Holds one picture for the whole process and installs it as Qt's window icon; a null picture
 * installs an empty icon.
 */
#include "DockTile.h"

#include <QApplication>
#include <QIcon>

#include "Picture.h"

namespace rb::DockTile {

namespace {
// Created on first use, so it does not depend on the order in which statics are initialised.
std::shared_ptr<Picture>& Current() {
  static std::shared_ptr<Picture> icon;
  return icon;
}
}  // namespace

void SetIcon(std::shared_ptr<Picture> picture) {
  Current() = std::move(picture);
  QApplication::setWindowIcon(Current() ? QIcon(Current()->Shown()) : QIcon());
}

std::shared_ptr<Picture> Icon() { return Current(); }

}  // namespace rb::DockTile
