// The grid through Qt's accessibility, as a screen reader reads it: a table whose body cells carry
// their texts with their row and column headers (the fixed rows and columns, merged headers
// once), the focus cell, and the events that tell of changed texts, a moved focus and a new shape.
#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tabulon/grid_cell_check.h"
#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

namespace {

QString Name(QAccessibleInterface* iface) {
  return iface != nullptr ? iface->text(QAccessible::Name) : QString("<none>");
}

QStringList Names(const QList<QAccessibleInterface*>& ifaces) {
  QStringList names;
  for (QAccessibleInterface* i : ifaces) names << Name(i);
  return names;
}

// Two header rows (an axis over three columns, then what each column holds), one header column of
// row names, two rows of values; the texts carry the indents the program puts before them.
class AccessibleGrid : public ::testing::Test {
 protected:
  AccessibleGrid() : grid_(4, 4, 2, 1) {
    grid_.resize(400, 200);
    grid_.SetItemText(0, 0, L" Item");
    grid_.SetItemText(0, 1, L"X");
    grid_.MergeCells(0, 1, 0, 3);
    const wchar_t* columns[] = {L" Filter", L"Value", L" Unit"};
    for (int c = 0; c < 3; ++c) grid_.SetItemText(1, 1 + c, std::wstring(columns[c]));
    grid_.SetItemText(2, 0, L"  Acceleration RMS");
    grid_.SetItemText(3, 0, L"  Velocity RMS");
    const wchar_t* values[2][3] = {{L" 10-1000Hz", L"0.52 ", L" g"},
                                   {L" 10-1000Hz", L"3.10 ", L" mm/s"}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) grid_.SetItemText(2 + r, 1 + c, std::wstring(values[r][c]));
  }
  QAccessibleInterface* Table() { return QAccessible::queryAccessibleInterface(&grid_); }

  CGridCtrl grid_;
};

TEST_F(AccessibleGrid, IsATableOfItsBodyWithHeadersFromTheFixedCells) {
  QAccessibleInterface* iface = Table();
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Table);
  QAccessibleTableInterface* table = iface->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->columnCount(), 3);
  EXPECT_EQ(table->columnDescription(1), "X Value");
  EXPECT_EQ(table->rowDescription(1), "Velocity RMS");

  const QStringList expected[2] = {{"10-1000Hz", "0.52", "g"}, {"10-1000Hz", "3.10", "mm/s"}};
  const QStringList columnHeaders[3] = {{"X", "Filter"}, {"X", "Value"}, {"X", "Unit"}};
  const QString rowHeaders[2] = {"Acceleration RMS", "Velocity RMS"};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
      QAccessibleInterface* cell = table->cellAt(r, c);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->role(), QAccessible::Cell);
      EXPECT_EQ(Name(cell), expected[r][c]);
      EXPECT_EQ(cell->parent(), iface);
      // The cell is the same child the table lists at its place in the whole grid.
      EXPECT_EQ(iface->child(iface->indexOfChild(cell)), cell);
      EXPECT_EQ(iface->indexOfChild(cell), (r + 2) * 4 + (c + 1));
      QAccessibleTableCellInterface* place = cell->tableCellInterface();
      ASSERT_NE(place, nullptr);
      EXPECT_EQ(place->rowIndex(), r);
      EXPECT_EQ(place->columnIndex(), c);
      EXPECT_EQ(Names(place->columnHeaderCells()), columnHeaders[c]);
      EXPECT_EQ(Names(place->rowHeaderCells()), QStringList{rowHeaders[r]});
      EXPECT_EQ(place->table(), iface);
    }
  }
  // The merged axis header is one header spanning its three columns.
  QAccessibleInterface* axis =
      table->cellAt(0, 0)->tableCellInterface()->columnHeaderCells().first();
  EXPECT_EQ(axis, table->cellAt(0, 2)->tableCellInterface()->columnHeaderCells().first());
  EXPECT_EQ(axis->role(), QAccessible::ColumnHeader);
  EXPECT_EQ(iface->child(2 * 4 + 0)->role(), QAccessible::RowHeader);
  EXPECT_EQ(iface->childCount(), 16);
  EXPECT_EQ(table->cellAt(2, 0), nullptr);
}

TEST_F(AccessibleGrid, FocusCellAndSelection) {
  QAccessibleTableInterface* table = Table()->tableInterface();
  EXPECT_EQ(Table()->focusChild(), nullptr);
  grid_.SetFocusCell(3, 2);
  grid_.SetSelectedRange(3, 2, 3, 2);
  EXPECT_EQ(Table()->focusChild(), table->cellAt(1, 1));
  EXPECT_TRUE(table->cellAt(1, 1)->state().selected);
  EXPECT_FALSE(table->cellAt(0, 1)->state().selected);
  EXPECT_EQ(table->selectedCellCount(), 1);
  // A read-only cell says so.
  grid_.SetItemState(2, 2, grid_.GetItemState(2, 2) | GVIS_READONLY);
  EXPECT_TRUE(table->cellAt(0, 1)->state().readOnly);
  EXPECT_FALSE(table->cellAt(0, 0)->state().readOnly);
  EXPECT_TRUE(table->selectRow(0));
  EXPECT_EQ(table->selectedRows(), QList<int>{0});
}

// Events as the grid hands them to assistive technology (a receiver stands in for it: no platform
// plugin of a test run turns Qt's accessibility on, and Qt drops events while it is off).
struct HeardEvent {
  QAccessible::Event type;
  QAccessibleInterface* iface;
  QString name;
};
std::vector<HeardEvent> g_heard;

void Record(QAccessibleEvent* event) {
  QAccessibleInterface* iface = event->accessibleInterface();
  g_heard.push_back({event->type(), iface, Name(iface)});
}

class GridEvents : public AccessibleGrid {
 protected:
  GridEvents() {
    g_heard.clear();
    Quarn::Grid::SetAccessibleEventSink(&Record);
  }
  ~GridEvents() override { Quarn::Grid::SetAccessibleEventSink({}); }
  static std::vector<HeardEvent> Heard(QAccessible::Event type) {
    std::vector<HeardEvent> matching;
    for (const HeardEvent& h : g_heard)
      if (h.type == type) matching.push_back(h);
    return matching;
  }
};

TEST_F(GridEvents, ANewTextIsToldForItsCellOnlyWhenItChanges) {
  QAccessibleInterface* cell = Table()->tableInterface()->cellAt(0, 1);
  grid_.SetItemText(2, 2, L"0.61 ");
  ASSERT_EQ(Heard(QAccessible::NameChanged).size(), 1u);
  EXPECT_EQ(Heard(QAccessible::NameChanged)[0].iface, cell);
  EXPECT_EQ(Heard(QAccessible::NameChanged)[0].name, "0.61");
  // Through the cell, as the program writes its grid; the same text again tells nothing.
  grid_.GetCell(2, 2)->SetText(std::wstring(L"0.61 "));
  EXPECT_EQ(Heard(QAccessible::NameChanged).size(), 1u);
  grid_.GetCell(3, 2)->SetText(std::wstring(L"2.95 "));
  ASSERT_EQ(Heard(QAccessible::NameChanged).size(), 2u);
  EXPECT_EQ(Heard(QAccessible::NameChanged)[1].iface, Table()->tableInterface()->cellAt(1, 1));
  // A cell type that keeps its text in its own way tells as well.
  ASSERT_TRUE(grid_.SetCellType(3, 3, RUNTIME_CLASS(CGridCellCheck)));
  static_cast<CGridCellCheck*>(grid_.GetCell(3, 3))->SetCheck(true);
  ASSERT_EQ(Heard(QAccessible::NameChanged).size(), 3u);
  EXPECT_EQ(Heard(QAccessible::NameChanged)[2].name, "1");
}

TEST_F(GridEvents, TheFocusCellIsToldWhileTheGridHasTheFocus) {
  grid_.show();
  QApplication::setActiveWindow(&grid_);
  grid_.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid_.hasFocus(); }, 2000));
  g_heard.clear();
  grid_.SetFocusCell(2, 3);
  ASSERT_EQ(Heard(QAccessible::Focus).size(), 1u);
  EXPECT_EQ(Heard(QAccessible::Focus)[0].iface, Table()->tableInterface()->cellAt(0, 2));
  EXPECT_TRUE(Table()->tableInterface()->cellAt(0, 2)->state().focused);
}

TEST_F(GridEvents, ANewShapeIsToldAndTheTableFollowsIt) {
  QAccessibleTableInterface* table = Table()->tableInterface();
  ASSERT_NE(table->cellAt(1, 2), nullptr);
  grid_.SetRowCount(3);
  EXPECT_FALSE(Heard(QAccessible::TableModelChanged).empty());
  EXPECT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->cellAt(1, 2), nullptr);
  EXPECT_EQ(Name(table->cellAt(0, 1)), "0.52");
}

}  // namespace
