#pragma once
// The custom-controls library's own bundle: its pictures (SKL_VTCUSTOMCONTROLS_RESOURCES, else
// the framework beside the library in the installed suite, else the folder the build lays out).
#include <QImage>
#include <QString>

namespace VTCustomControlsBundle {

QImage imageNamed(const QString& name);

}  // namespace VTCustomControlsBundle
