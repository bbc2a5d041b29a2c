// Rows of popup menus and list boxes: texts, tags, insertion and removal, the
// chosen row, headings, cells and scroll position.
#include <QtTest/QTest>

#include "SampleWindow.h"
#include "UiTestApp.h"

using namespace rbtest;

class ListControlsTest : public UiTest {};

TEST_F(ListControlsTest, PopupRowsKeepTheChosenRowAndRaiseChangeOnlyWhenItChanges) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* popup = w.Find<rb::PopupMenu>(QStringLiteral("PopupMenuActiveNetworkData"));
  popup->DeleteAllRows();
  int changes = 0;
  popup->Change = [&] { ++changes; };

  popup->AddRow(QStringLiteral("a"));
  popup->AddRow(QStringLiteral("b"));
  EXPECT_EQ(popup->ListIndex(), -1) << "adding rows chooses none";
  EXPECT_EQ(changes, 0);

  popup->SetListIndex(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(popup->Text(), QStringLiteral("b"));
  popup->InsertRow(0, QStringLiteral("first"));
  EXPECT_EQ(popup->ListIndex(), 2);
  EXPECT_EQ(popup->Text(), QStringLiteral("b"));
  EXPECT_EQ(changes, 1);

  popup->SetRowTag(2, true);
  EXPECT_TRUE(popup->RowTag(2).toBool());
  EXPECT_FALSE(popup->RowTag(0).isValid());
  EXPECT_FALSE(popup->RowTag(9).isValid());
  EXPECT_EQ(popup->List(9), QString());

  popup->RemoveRow(0);
  EXPECT_EQ(popup->ListIndex(), 1);
  EXPECT_EQ(changes, 1);
  popup->RemoveRow(1);
  EXPECT_EQ(popup->ListIndex(), -1) << "the chosen row went";
  EXPECT_EQ(changes, 2);
  popup->RemoveRow(5);
  popup->SetListIndex(42);
  EXPECT_EQ(popup->ListIndex(), -1);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(popup->ListCount(), 1);
}

TEST_F(ListControlsTest, PopupChoiceByTheUserRaisesChange) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  auto* popup = w.Find<rb::PopupMenu>(QStringLiteral("PopupMenuActiveNetworkData"));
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
  list->SetHeading(0, QStringLiteral("<i>Protocol</i>"));
  EXPECT_TRUE(list->HasHeading());
  EXPECT_EQ(list->Heading(0), QStringLiteral("<i>Protocol</i>"));

  int changes = 0;
  list->Change = [&] { ++changes; };
  list->AddRow(QStringLiteral("GPRS"));
  list->AddRow(QStringList{"UMTS", "3G"});
  EXPECT_EQ(list->LastIndex(), 1);
  list->InsertRow(0, QStringLiteral("Auto"));
  EXPECT_EQ(list->ListCount(), 3);
  EXPECT_EQ(list->List(0), QStringLiteral("Auto"));
  EXPECT_EQ(list->Cell(2, 1), QStringLiteral("3G"));
  EXPECT_EQ(list->Cell(7, 0), QString());
  list->SetCell(0, 1, QStringLiteral("any"));
  list->SetCell(0, 9, QStringLiteral("ignored"));
  EXPECT_EQ(list->Cell(0, 1), QStringLiteral("any"));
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
  list->SetListIndex(1);
  EXPECT_EQ(changes, 1);
  list->RemoveRow(1);
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(changes, 2);
  list->DeleteAllRows();
  EXPECT_EQ(list->ListCount(), 0);
  EXPECT_EQ(changes, 2);
}

TEST_F(ListControlsTest, ListBoxScrollPositionMovesByRows) {
  SampleWindow& w = rb::Implicit<SampleWindow>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* list = w.Find<rb::ListBox>(QStringLiteral("ListBox1"));
  for (int i = 0; i < 40; ++i) list->AddRow(QStringLiteral("row %1").arg(i));
  EXPECT_EQ(list->ScrollPosition(), 0);
  list->SetScrollPosition(list->ScrollPosition() + 1);
  EXPECT_EQ(list->ScrollPosition(), 1);
  list->SetScrollPosition(-3);
  EXPECT_EQ(list->ScrollPosition(), 0);
}
