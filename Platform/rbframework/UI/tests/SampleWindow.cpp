/*
 * Builds a window with one or more controls of each kind from a table, for tests to look up by
 * name and act on. The constructor walks SampleRows() and hands each row to Make, which finds the
 * row's container in the window and creates the matching control. A container must therefore come
 * before the rows placed in it. The event overrides only record that they ran, so tests can check
 * how often and in what order. Constructing the window does not open it; that is left to the
 * caller.
 */
#include "SampleWindow.h"

namespace rbtest {

const std::vector<ControlRow>& SampleRows() {
  // Built on first use and shared by all windows. Bounds are left, top, width and height in that
  // order. Two radio buttons share a name and are told apart by their index, 17 and 18; -1 marks a
  // control outside such a set. In TabPanel1, page 0 is "Speed" and page 1 "Preferences", so
  // controls on different pages may have the same bounds, as "ButtonUebertragungsart1" with index
  // 17 and "CheckBoxAutoPIN" do.
  static const std::vector<ControlRow> rows = {
      {Kind::Label, "Label_Geraet", {20, 20, 120, 20}, -1, nullptr, -1, "Device:"},
      {Kind::Arrows, "ChasingArrows1", {150, 22, 16, 16}, 0},
      {Kind::Label, "StaticTextModemstatus", {175, 20, 200, 20}, -1, nullptr, -1, "<b>not bold</b> & plain"},
      {Kind::Progress, "ProgressBarSignalQuality", {175, 46, 200, 15}},
      {Kind::Triangle, "DisclosureTriangleMinimize", {15, 72, 12, 12}},
      {Kind::Line, "Separator1", {32, 76, 430, 4}},
      {Kind::Popup, "PopupMenuActiveNetworkData", {20, 90, 200, 22}, -1, nullptr, -1, "Active network"},
      {Kind::Push, "PushButtonConnectLow", {370, 320, 100, 23}, -1, nullptr, -1, "Connect"},
      {Kind::Bevel, "bevelButtonQVConnectLow", {260, 320, 100, 23}, -1, nullptr, -1, "Quick"},
      {Kind::Canvas, "CanvasMainLogo", {400, 20, 60, 60}},
      {Kind::Group, "GroupBox1", {396, 16, 68, 68}},
      {Kind::Tab, "TabPanel1", {15, 120, 450, 190}, -1, nullptr, -1, "Speed\rPreferences"},
      {Kind::Radio, "ButtonUebertragungsart1", {30, 160, 150, 20}, 17, "TabPanel1", 0, "GPRS"},
      {Kind::Radio, "ButtonUebertragungsart1", {30, 185, 150, 20}, 18, "TabPanel1", 0, "3G only"},
      {Kind::Radio, "ButtonExpertenModus", {30, 210, 150, 20}, -1, "TabPanel1", 0, "Expert"},
      {Kind::List, "ListBox1", {200, 160, 250, 120}, -1, "TabPanel1", 0},
      {Kind::Check, "CheckBoxAutoPIN", {30, 160, 150, 20}, -1, "TabPanel1", 1, "Auto PIN"},
      {Kind::Masked, "EditField1", {30, 190, 100, 22}, -1, "TabPanel1", 1},
      {Kind::Edit, "staticTextImei", {150, 190, 160, 22}, -1, "TabPanel1", 1},
      {Kind::MultiLine, "EditFieldTerminaloutput", {30, 220, 400, 70}, -1, "TabPanel1", 1},
      {Kind::Timer, "Timer1", {}},
  };
  return rows;
}

namespace {

void Make(SampleWindow& w, const ControlRow& row) {
  // Finds only controls made by earlier rows. A row with no container name is placed directly in
  // the window.
  rb::Control* container = row.container ? w.FindControl(row.container) : nullptr;
  const rb::ControlPlace place{row.name, row.bounds, row.index, container, row.page};
  // For a row with no text this is a null pointer, which fromUtf8 turns into an empty string.
  const QString text = QString::fromUtf8(row.text);
  switch (row.kind) {
  // The pointer from new is not kept here: each control is given the window on construction and is
  // found through it afterwards.
  case Kind::Label: new rb::StaticText(w, place, text); break;
  case Kind::Push: new rb::PushButton(w, place, text); break;
  case Kind::Bevel: new rb::BevelButton(w, place, text); break;
  case Kind::Check: new rb::CheckBox(w, place, text); break;
  case Kind::Radio: new rb::RadioButton(w, place, text); break;
  // The text is the popup's first row and not a caption, so the menu starts with one row.
  case Kind::Popup: new rb::PopupMenu(w, place, {text}); break;
  case Kind::List: new rb::ListBox(w, place, 2); break;
  case Kind::Edit: new rb::EditField(w, place); break;
  case Kind::Masked: new rb::EditField(w, place, rb::EditField::Kind::Masked); break;
  case Kind::MultiLine: new rb::EditField(w, place, rb::EditField::Kind::MultiLine); break;
  case Kind::Triangle: new rb::DisclosureTriangle(w, place); break;
  // The captions are parted by "\r", so "Speed\rPreferences" makes two pages.
  case Kind::Tab: new rb::TabPanel(w, place, text.split(QLatin1Char('\r'))); break;
  case Kind::Group: new rb::GroupBox(w, place); break;
  case Kind::Canvas: new rb::Canvas(w, place); break;
  case Kind::Progress: new rb::ProgressBar(w, place); break;
  case Kind::Arrows: new rb::ChasingArrows(w, place); break;
  case Kind::Line: new rb::Separator(w, place); break;
  case Kind::Timer: new rb::TimerControl(w, place); break;
  }
}

}  // namespace

SampleWindow::SampleWindow() : rb::Window(QStringLiteral("SampleWindow")) {
  SetTitle(QStringLiteral("Sample"));
  SetSize(480, 350);
  for (const ControlRow& row : SampleRows()) Make(*this, row);
}

void SampleWindow::Event_Open() {
  // The counter answers how often the window was opened; the list of events also keeps the order
  // among different events.
  ++opens;
  events.push_back(QStringLiteral("Open"));
}

void SampleWindow::Event_Activate() {
  ++activations;
  events.push_back(QStringLiteral("Activate"));
}

bool SampleWindow::Event_CancelClose(bool quitting) {
  // The text records whether the close came from quitting. Returning false does not cancel, so the
  // close goes ahead.
  events.push_back(quitting ? QStringLiteral("CancelClose(quitting)") : QStringLiteral("CancelClose"));
  return false;
}

void SampleWindow::Event_Close() { events.push_back(QStringLiteral("Close")); }

}  // namespace rbtest
