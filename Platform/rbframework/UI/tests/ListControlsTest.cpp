// Rows of popup menus and list boxes: texts, tags, insertion and removal, the
// chosen row, headings, cells, scroll position, row height, sorting, the pointer's
// row, cell clicks and the help tag.
#include <QHeaderView>
#include <QtTest/QTest>

#include "SampleWindow.h"
#include "UiTestApp.h"

using namespace rbtest;

class ListControlsTest : public UiTest {};

TEST_F(ListControlsTest, PopupRowsKeepTheChosenRowAndRaiseChangeOnlyWhenItChanges) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* popup = w.Find<rb::PopupMenu>(QStringLiteral("PopupMenuActiveNetworkData"));
  // The sample popup comes with one row of its own. It is cleared before Change is set, so that
  // rows count from 0 and the clearing is not counted.
  popup->DeleteAllRows();
  int changes = 0;
  popup->Change = [&] { ++changes; };

  popup->AddRow(QStringLiteral("a"));
  popup->AddRow(QStringLiteral("b"));
  EXPECT_EQ(popup->ListIndex(), -1) << "adding rows chooses none";
  EXPECT_EQ(changes, 0);

  // A choice made by code raises Change too, here for the step from -1 to 1.
  popup->SetListIndex(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(popup->Text(), QStringLiteral("b"));
  // A row put in above the chosen one moves its index from 1 to 2. The same row "b" stays chosen,
  // so Change must not run.
  popup->InsertRow(0, QStringLiteral("first"));
  EXPECT_EQ(popup->ListIndex(), 2);
  EXPECT_EQ(popup->Text(), QStringLiteral("b"));
  EXPECT_EQ(changes, 1);

  // Reading a tag never set, or the tag or text of a row out of range, gives an invalid QVariant
  // or an empty string instead of failing.
  popup->SetRowTag(2, true);
  EXPECT_TRUE(popup->RowTag(2).toBool());
  EXPECT_FALSE(popup->RowTag(0).isValid());
  EXPECT_FALSE(popup->RowTag(9).isValid());
  EXPECT_EQ(popup->List(9), QString());

  // The reverse of the insertion: the index falls from 2 to 1 with "b" still chosen. Removing row
  // 1 then takes "b" itself, which leaves no choice and counts as a change.
  popup->RemoveRow(0);
  EXPECT_EQ(popup->ListIndex(), 1);
  EXPECT_EQ(changes, 1);
  popup->RemoveRow(1);
  EXPECT_EQ(popup->ListIndex(), -1) << "the chosen row went";
  EXPECT_EQ(changes, 2);
  // Both calls are out of range. The removal does nothing, and index 42 leaves the choice at -1,
  // where it already was, so Change stays at 2. Only "a" is left.
  popup->RemoveRow(5);
  popup->SetListIndex(42);
  EXPECT_EQ(popup->ListIndex(), -1);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(popup->ListCount(), 1);
}

TEST_F(ListControlsTest, PopupChoiceByTheUserRaisesChange) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* popup = w.Find<rb::PopupMenu>(QStringLiteral("PopupMenuActiveNetworkData"));
  // The popup already holds its sample row, so this one is row 1. Row 0 is chosen before the
  // handler is set, to keep that choice out of the count.
  popup->AddRow(QStringLiteral("second"));
  popup->SetListIndex(0);
  int changes = 0;
  popup->Change = [&] { ++changes; };
  popup->setCurrentIndex(1);  // what a choice in the open list does
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(popup->ListIndex(), 1);
}

TEST_F(ListControlsTest, ListBoxCellsTagsHeadingsAndSelection) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* list = w.Find<rb::ListBox>(QStringLiteral("ListBox1"));
  EXPECT_FALSE(list->HasHeading());
  // Giving a column a heading also turns the heading row on. The text comes back with its tags as
  // given.
  list->SetHeading(0, QStringLiteral("<i>Protocol</i>"));
  EXPECT_TRUE(list->HasHeading());
  EXPECT_EQ(list->Heading(0), QStringLiteral("<i>Protocol</i>"));

  int changes = 0;
  list->Change = [&] { ++changes; };
  list->AddRow(QStringLiteral("GPRS"));
  // A string list fills the cells from the left, while a single string fills the first column
  // only.
  list->AddRow(QStringList{"UMTS", "3G"});
  EXPECT_EQ(list->LastIndex(), 1);
  // Inserting at 0 pushes "GPRS" to row 1 and "UMTS" to row 2, which is why "3G" is read from cell
  // (2, 1) below.
  list->InsertRow(0, QStringLiteral("Auto"));
  EXPECT_EQ(list->ListCount(), 3);
  EXPECT_EQ(list->List(0), QStringLiteral("Auto"));
  EXPECT_EQ(list->Cell(2, 1), QStringLiteral("3G"));
  EXPECT_EQ(list->Cell(7, 0), QString());
  list->SetCell(0, 1, QStringLiteral("any"));
  // Column 9 does not exist, so the write is dropped. Reading outside the rows, as with row 7
  // above, gives an empty string.
  list->SetCell(0, 9, QStringLiteral("ignored"));
  EXPECT_EQ(list->Cell(0, 1), QStringLiteral("any"));
  // Row tags and cell tags are kept apart: row 1 holds 17 for itself and "t" for its second cell,
  // and neither replaces the other.
  list->SetRowTag(1, 17);
  list->SetCellTag(1, 1, QStringLiteral("t"));
  EXPECT_EQ(list->RowTag(1).toInt(), 17);
  EXPECT_EQ(list->CellTag(1, 1).toString(), QStringLiteral("t"));
  EXPECT_FALSE(list->RowTag(5).isValid());
  EXPECT_EQ(changes, 0);

  list->SetListIndex(1);
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_TRUE(list->Selected(1));
  EXPECT_EQ(changes, 1);
  // Choosing the row that is already chosen is no change.
  list->SetListIndex(1);
  EXPECT_EQ(changes, 1);
  // Removing the chosen row clears the choice and raises Change. The DeleteAllRows that follows
  // finds no row chosen and raises nothing.
  list->RemoveRow(1);
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(changes, 2);
  list->DeleteAllRows();
  EXPECT_EQ(list->ListCount(), 0);
  EXPECT_EQ(changes, 2);
}

TEST_F(ListControlsTest, ListBoxScrollPositionMovesByRows) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  // The scroll range depends on the laid-out height of the list, so the window has to be on screen
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* list = w.Find<rb::ListBox>(QStringLiteral("ListBox1"));
  // 40 rows are far more than a list 120 pixels high can show, so there is room to scroll.
  for (int i = 0; i < 40; ++i) list->AddRow(QStringLiteral("row %1").arg(i));
  EXPECT_EQ(list->ScrollPosition(), 0);
  list->SetScrollPosition(list->ScrollPosition() + 1);
  EXPECT_EQ(list->ScrollPosition(), 1);
  // A negative position is clamped to the first row.
  list->SetScrollPosition(-3);
  EXPECT_EQ(list->ScrollPosition(), 0);
}

namespace {
// Sends a mouse move with no button held straight to the widget, wherever the real pointer is.
// sendEvent delivers it before returning, so the caller can check the result on its next line.
void moveOver(QWidget& widget, const QPoint& at) {
  QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &move);
}
}  // namespace

TEST_F(ListControlsTest, ListBoxRowUnderThePointerFollowsRowHeightHeadingAndScrolling) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* list = w.Find<rb::ListBox>(QStringLiteral("ListBox1"));
  list->SetDefaultRowHeight(17);
  for (int i = 0; i < 20; ++i) list->AddRow(QStringLiteral("row %1").arg(i));
  // Where the rows begin without a heading, measured in the list's own coordinates. The loop
  // compares against it to see how far the heading pushes the rows down.
  const int top = list->viewport()->mapTo(list, QPoint(0, 0)).y();
  EXPECT_EQ(list->visualItemRect(list->topLevelItem(1)).height(), 17);

  struct Case {
    bool heading;
    int scroll;
    int y;  // below the top of the rows
    int row;
  };
  // The expected row is the scroll position plus y divided by the row height of 17. At scroll 3, y
  // 5 is still in row 3; at scroll 4, y 20 is one row further, row 5. With no scrolling, y 16 is
  // the last pixel of row 0 and y 17 the first of row 1. A y of -1 lies in the heading and belongs
  // to no row.
  const Case cases[] = {
      {false, 0, 0, 0}, {false, 0, 16, 0}, {false, 0, 17, 1}, {false, 3, 5, 3},
      {true, 0, 0, 0},  {true, 0, 35, 2},  {true, 4, 20, 5},  {true, 4, -1, -1},
  };
  for (const Case& c : cases) {
    list->SetHasHeading(c.heading);
    list->SetScrollPosition(c.scroll);
    // Read again in each round, because switching the heading on moves the viewport down.
    // RowFromXY counts from the corner of the list, not of the viewport.
    const int rowsTop = list->viewport()->mapTo(list, QPoint(0, 0)).y();
    EXPECT_EQ(rowsTop - top, c.heading ? 17 : 0) << "the heading is one row high";
    EXPECT_EQ(list->RowFromXY(10, rowsTop + c.y), c.row) << c.heading << " " << c.scroll << " " << c.y;
  }
  list->SetHasHeading(true);
  list->DeleteAllRows();
  // A single row covers y 0 to 16, so y 20 is below it. An x left of the list gives -1 as well,
  // even at the height of a row.
  list->AddRow(QStringLiteral("only"));
  const int rowsTop = list->viewport()->mapTo(list, QPoint(0, 0)).y();
  EXPECT_EQ(list->RowFromXY(10, rowsTop + 20), -1) << "the blank area below the last row";
  EXPECT_EQ(list->RowFromXY(-5, rowsTop + 2), -1);
}

TEST_F(ListControlsTest, ListBoxSortsByItsColumnIgnoringCaseAndKeepsTagsAndTheChosenRow) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* list = w.Find<rb::ListBox>(QStringLiteral("ListBox1"));
  list->SetColumnCount(2);
  // The second column gets 4, 3, 2, 1, so that sorting by it gives another order than the names
  // do. Each row's tag repeats its name, which shows later whether tags travel with their rows.
  const QStringList texts{"delta", "Bravo", "alpha", "Charlie"};
  for (int i = 0; i < texts.size(); ++i) {
    list->AddRow(QStringList{texts[i], QString::number(texts.size() - i)});
    list->SetRowTag(i, texts[i]);
  }
  list->SetListIndex(1);
  int changes = 0;
  list->Change = [&] { ++changes; };
  list->Sort();
  EXPECT_EQ(list->List(0), QStringLiteral("delta")) << "no sort column: the order stays";
  // Ignoring case puts "alpha" first; a plain comparison would put the capitals "Bravo" and
  // "Charlie" before it. "Bravo" happens to stay at index 1.
  list->SetSortedColumn(0);
  list->Sort();
  for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(list->RowTag(i).toString(), list->List(i));
  EXPECT_EQ((QStringList{list->List(0), list->List(1), list->List(2), list->List(3)}),
            (QStringList{"alpha", "Bravo", "Charlie", "delta"}));
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_EQ(list->List(list->ListIndex()), QStringLiteral("Bravo"));
  // By the numbers the order is Charlie, alpha, Bravo, delta. The chosen "Bravo" goes from index 1
  // to 2, so the index has to follow the row, without raising Change.
  list->SetSortedColumn(1);
  list->Sort();
  EXPECT_EQ(list->List(0), QStringLiteral("Charlie"));
  EXPECT_EQ(list->List(list->ListIndex()), QStringLiteral("Bravo"));
  EXPECT_EQ(changes, 0) << "the chosen row is the same row";
}

TEST_F(ListControlsTest, ListBoxReportsPointerMovesAndCellClicksAndShowsItsHelpTagAsPlainText) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* list = w.Find<rb::ListBox>(QStringLiteral("ListBox1"));
  list->SetHeading(0, QStringLiteral("name"));
  for (int i = 0; i < 3; ++i) list->AddRow(QStringLiteral("row %1").arg(i));
  QList<QPoint> moves;
  // The rows and the heading are separate widgets, but both report positions relative to the list,
  // so the expected points add each widget's offset.
  list->MouseMove = [&](int x, int y) { moves << QPoint(x, y); };
  moveOver(*list->viewport(), QPoint(7, 3));
  moveOver(*list->header(), QPoint(5, 2));
  const QPoint rows = list->viewport()->mapTo(list, QPoint(0, 0));
  const QPoint heading = list->header()->mapTo(list, QPoint(0, 0));
  EXPECT_EQ(moves, (QList<QPoint>{rows + QPoint(7, 3), heading + QPoint(5, 2)}));

  // Qt shows a tool tip that looks like markup as rich text. The tag is therefore escaped for the
  // tool tip, while HelpTag() returns it as given.
  list->SetHelpTag(QStringLiteral("<b>A&B</b>"));
  EXPECT_EQ(list->HelpTag(), QStringLiteral("<b>A&B</b>"));
  EXPECT_TRUE(list->toolTip().contains(QStringLiteral("&lt;b&gt;A&amp;B&lt;/b&gt;"))) << list->toolTip().toStdString();
  // An empty tag leaves the tool tip truly empty, so that Qt shows none.
  list->SetHelpTag(QString());
  EXPECT_TRUE(list->toolTip().isEmpty());

  QList<QList<int>> clicks;
  bool keep = true;
  // Returning true means the click is handled and the list must not select the row; false lets the
  // selection go on.
  list->CellClick = [&](int row, int column, int x, int y) {
    clicks << QList<int>{row, column, x, y};
    return keep;
  };
  // The handler gets x and y relative to the clicked cell. A click 4 right and 3 down from the
  // corner of row 1 arrives as {1, 0, 4, 3}.
  const QRect second = list->visualItemRect(list->topLevelItem(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.topLeft() + QPoint(4, 3));
  EXPECT_EQ(list->ListIndex(), -1) << "a handled click selects nothing";
  keep = false;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.topLeft() + QPoint(6, 2));
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_EQ(clicks, (QList<QList<int>>{{1, 0, 4, 3}, {1, 0, 6, 2}}));
  const QRect below(0, list->visualItemRect(list->topLevelItem(2)).bottom() + 10, 5, 5);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below.topLeft());
  EXPECT_EQ(clicks.size(), 2) << "no cell below the last row";
}
