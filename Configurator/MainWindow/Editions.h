#pragma once
// The build's edition, the program status it starts with, the speed-button pass and the
// main window's edition settings at start-up.
#include <QString>
#include <cstdint>

class Fenster6;

namespace Editions {

// 100 "StandardEdition", 200 "Quorvia Edition", 203 "Kessin Edition", 201 "Dalvaro
// Edition", 202 "Ombrel Edition" (tested in that order, letter case ignored), else 0.
int32_t getEdition();
// The edition name the build carries.
QString editionName();
void Make_ProgrammStatus();
// Shows, hides, enables and disables the speed buttons from the speed list and masks.
void CreateSpeedButtons(const QString& speedList, Fenster6& window, int32_t visAnd, int32_t visOr, int32_t enAnd,
                        int32_t enOr);
void switchTo_3G_EditionSettings();

}  // namespace Editions
