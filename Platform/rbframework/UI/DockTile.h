#pragma once
// The dock tile: the application's icon, shown as the icon of every window.
#include <memory>

namespace rb {

class Picture;

namespace DockTile {
void SetIcon(std::shared_ptr<Picture> picture);
std::shared_ptr<Picture> Icon();
}  // namespace DockTile

}  // namespace rb
