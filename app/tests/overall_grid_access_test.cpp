// The overall grid as a screen reader reads it: every value of a read, in both unit systems, with
// its row header (the quantity) and its column headers (the axis and "Value"), through Qt's
// accessibility.
#include <QAccessible>
#include <QFont>

#include <gtest/gtest.h>

#include <kmxlink/kmxlink.h>
#include <tabulon/grid_ctrl.h>

#include <vector>

#include "core/name_tables.h"
#include "core/overall_values.h"
#include "ui/dialog_parts.h"
#include "ui/overall_grid.h"

namespace {

using namespace kmx::app;

QStringList Names(const QList<QAccessibleInterface*>& cells) {
  QStringList names;
  for (QAccessibleInterface* cell : cells) names << cell->text(QAccessible::Name);
  return names;
}

// Builds a fresh grid for each unit system, because the set of channels with a row depends on the
// unit system.
TEST(OverallGridAccess, EveryValueIsReadWithItsQuantityAxisAndColumn) {
  std::vector<float> values(KMX_OVERALL_VALUE_COUNT);
  // Every value differs (0.25, 1.25, 2.25, ...), so a cell that shows another channel's text
  // cannot match.
  for (int i = 0; i < KMX_OVERALL_VALUE_COUNT; ++i) values[i] = 0.25f + static_cast<float>(i);
  const SYSTEMTIME at{2026, 2, 2, 3, 14, 5, 9, 987};
  for (int unitSystem : {0, 1}) {
    SCOPED_TRACE(unitSystem == 1 ? "metric" : "imperial");
    CGridCtrl grid;
    grid.resize(1000, 700);
    BuildOverallGrid(grid, unitSystem, QFont(QStringLiteral("Arial"), 10));
    const OverallTexts texts = MakeOverallTexts(values, at, unitSystem);
    ASSERT_TRUE(ShowOverallValues(grid, texts, unitSystem));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(iface, nullptr);
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    // The accessible table counts only data rows and one column fewer than the grid, so grid row r
    // is table row r - kOverallHeaderRows.
    EXPECT_EQ(table->rowCount(), kOverallDataRows);
    EXPECT_EQ(table->columnCount(), kOverallGridColumns - 1);
    int read = 0;
    for (std::size_t k = 0; k < OverallChannelTable.size(); ++k) {
      const int row = OverallRow(OverallChannelTable[k], unitSystem);
      // OverallRow is negative for a channel that has no row in this unit system, and that channel
      // is skipped.
      if (row < 0) continue;
      // Row names lie in one block of kOverallRowsPerUnitSystem per unit system, counted from the
      // first data row.
      const QString quantity = QText(OverallRowNames[static_cast<std::size_t>(
          unitSystem * kOverallRowsPerUnitSystem + row - kOverallHeaderRows)]);
      for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(testing::Message() << "row " << row << " axis " << a);
        // The three axis values of a row sit in table columns 1, 4 and 7, that is 1 + 3a.
        QAccessibleInterface* cell = table->cellAt(row - kOverallHeaderRows, 1 + 3 * a);
        ASSERT_NE(cell, nullptr);
        // The grid text may carry padding, so the accessible name is compared with the trimmed
        // text.
        EXPECT_EQ(cell->text(QAccessible::Name), QText(texts.values[k][a]).trimmed());
        EXPECT_FALSE(cell->text(QAccessible::Name).isEmpty());
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(Names(place->rowHeaderCells()), QStringList{quantity});
        EXPECT_EQ(Names(place->columnHeaderCells()), (QStringList{QText(AxisNames[a]), "Value"}));
        EXPECT_TRUE(cell->state().readOnly);
        ++read;
      }
    }
    // Three cells are read for each channel with a row: 19 channels give 57 in imperial and 23
    // give 69 in metric.
    EXPECT_EQ(read, unitSystem == 1 ? 69 : 57);
  }
}

}  // namespace
