// The grid's table accessibility: one interface for the grid (a table) and one per cell, made when
// first asked for and registered with Qt, so that events can name them.
#include "grid_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

namespace Quarn::Grid::detail {
namespace {

// The cell that shows (row, col): the top-left cell of its merged range, or itself.
CCellID Shown(const CGridCtrl& grid, int row, int col) {
  const CGridCellBase* cell = grid.GetCell(row, col);
  if (cell != nullptr && cell->IsMergeWithOthers()) return cell->GetMergeCellID();
  return CCellID(row, col);
}

// The text shown at (row, col), without the blanks that only indent it on screen.
QString ShownText(const CGridCtrl& grid, int row, int col) {
  const CCellID shown = Shown(grid, row, col);
  const CGridCellBase* cell = grid.GetCell(shown.row, shown.col);
  // A missing cell or a null text gives an empty string.
  if (cell == nullptr || cell->GetText() == nullptr) return {};
  // Only leading and trailing whitespace goes: "  Total " becomes "Total".
  return QString::fromWCharArray(cell->GetText()).trimmed();
}

class GridAccessible;

// Declared ahead so the header-cell lists of GridCellAccessible, defined after GridAccessible, can
// reach the table.
GridAccessible* TableOf(CGridCtrl* grid);

// One interface per grid cell, with no QObject of its own. GridAccessible::GridCell makes it and
// registers it with Qt, and the table deletes it again in ForgetCells.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  GridCellAccessible(CGridCtrl* grid, int row, int col) : m_grid(grid), m_row(row), m_col(col) {}

  CGridCtrl* Grid() const { return m_grid; }
  int Row() const { return m_row; }
  int Col() const { return m_col; }

  // Also false once rows or columns are removed and (m_row, m_col) no longer lies in the grid.
  bool isValid() const override { return m_grid != nullptr && m_grid->IsValid(m_row, m_col); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return m_grid != nullptr ? m_grid->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    // Qt answers through the installed factory, so the parent is the grid's GridAccessible.
    return m_grid != nullptr ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return ShownText(*m_grid, m_row, m_col);
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    CRect r;
    // GetCellRect gives viewport coordinates, which are mapped to the screen. A stale cell or a
    // failed lookup gives an empty rectangle.
    if (!isValid() || !m_grid->GetCellRect(m_row, m_col, &r)) return {};
    const QRect local = r.ToQRect();
    return QRect(m_grid->viewport()->mapToGlobal(local.topLeft()), local.size());
  }

  QAccessible::Role role() const override {
    if (!isValid()) return QAccessible::Cell;
    // Fixed rows are checked first, so a corner cell that lies in both a fixed row and a fixed
    // column is a column header. With one of each, (0,0) is a ColumnHeader and (3,0) a RowHeader.
    if (m_row < m_grid->GetFixedRowCount()) return QAccessible::ColumnHeader;
    if (m_col < m_grid->GetFixedColumnCount()) return QAccessible::RowHeader;
    return QAccessible::Cell;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    CRect r;
    m_grid->GetCellRect(m_row, m_col, &r);
    // A cell scrolled wholly out of the viewport is offscreen.
    s.offscreen = !r.ToQRect().intersects(m_grid->viewport()->rect());
    if (m_grid->IsCellFixed(m_row, m_col)) {
      // Fixed cells are read-only and are never reported as focusable or selectable.
      s.readOnly = true;
      return s;
    }
    const CCellID focus = m_grid->GetFocusCell();
    s.focusable = true;
    // The focus cell counts as focused only while the grid itself has keyboard focus.
    s.focused = m_grid->hasFocus() && focus.row == m_row && focus.col == m_col;
    s.selectable = true;
    s.selected = m_grid->IsCellSelected(m_row, m_col);
    s.readOnly = !m_grid->IsCellEditable(m_row, m_col);
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // Header cells are not cells of the table's body.
    if (t == QAccessible::TableCellInterface && isValid() && !m_grid->IsCellFixed(m_row, m_col)) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
  }

  // Body cells count from the first row and column after the fixed ones.
  bool isSelected() const override { return isValid() && m_grid->IsCellSelected(m_row, m_col); }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override {
    // With one fixed column, grid column 3 is table column 2.
    return isValid() ? m_col - m_grid->GetFixedColumnCount() : -1;
  }
  int rowIndex() const override { return isValid() ? m_row - m_grid->GetFixedRowCount() : -1; }
  int columnExtent() const override {
    const CGridCellBase* cell = isValid() ? m_grid->GetCell(m_row, m_col) : nullptr;
    // The span of the merge range: minCol 2 and maxCol 4 give 3. Cells that are not merged span 1.
    return cell != nullptr && cell->IsMerged()
               ? cell->GetMergeRange().maxCol - cell->GetMergeRange().minCol + 1
               : 1;
  }
  int rowExtent() const override {
    const CGridCellBase* cell = isValid() ? m_grid->GetCell(m_row, m_col) : nullptr;
    return cell != nullptr && cell->IsMerged()
               ? cell->GetMergeRange().maxRow - cell->GetMergeRange().minRow + 1
               : 1;
  }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // A QPointer, so once the grid is destroyed the pointer reads null and isValid turns false.
  QPointer<CGridCtrl> m_grid;
  int m_row;
  int m_col;
};

// Qt's interface for the grid widget, made by GridFactory. It hands out cell interfaces through
// GridCell and keeps their registered ids in m_cells until destruction or a model change.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GridAccessible(CGridCtrl* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
  // The cell interfaces are deleted along with the table.
  ~GridAccessible() override { ForgetCells(); }

  CGridCtrl* Grid() const { return static_cast<CGridCtrl*>(widget()); }

  // The interface of the grid's cell (row, col), fixed rows and columns counted; made once.
  QAccessibleInterface* GridCell(int row, int col) const {
    if (!isValid() || !Grid()->IsValid(row, col)) return nullptr;
    const auto key = std::make_pair(row, col);
    if (const auto it = m_cells.find(key); it != m_cells.end()) {
      // A cached id whose interface Qt has already deleted yields null, and a new interface is
      // made.
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second)) return known;
    }
    auto* cell = new GridCellAccessible(Grid(), row, col);
    // Registering hands the interface to Qt and returns the id that later lookups and events go
    // by.
    m_cells[key] = QAccessible::registerAccessibleInterface(cell);
    return cell;
  }

  // ---- the grid as the parent of its cells, row by row, fixed rows and columns included ----

  int childCount() const override {
    // Every cell counts here, fixed ones included: 5 rows and 4 columns make 20 children.
    return isValid() ? Grid()->GetRowCount() * Grid()->GetColumnCount() : 0;
  }
  QAccessibleInterface* child(int index) const override {
    const int cols = isValid() ? Grid()->GetColumnCount() : 0;
    if (index < 0 || cols == 0 || index >= childCount()) return nullptr;
    // Children run row by row: with 4 columns, index 9 is cell (2,1).
    return GridCell(index / cols, index % cols);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
    if (cell == nullptr || cell->Grid() != Grid() || !cell->isValid()) return -1;
    return cell->Row() * Grid()->GetColumnCount() + cell->Col();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (!isValid()) return nullptr;
    // x and y are screen coordinates. They are mapped into the viewport, the same space
    // GetCellFromPt and rect() use.
    const QPoint local = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const CCellID id = Grid()->GetCellFromPt(CPoint{local.x(), local.y()});
    return id.IsValid() ? GridCell(id.row, id.col) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    if (!isValid()) return nullptr;
    const CCellID focus = Grid()->GetFocusCell();
    return Grid()->IsValid(focus) ? GridCell(focus.row, focus.col) : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // ---- the table: its body is what lies below the fixed rows and right of the fixed columns ----

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Only the body counts: 5 rows with 1 fixed row make 4 table rows.
  int rowCount() const override { return isValid() ? Grid()->GetRowCount() - FixedRows() : 0; }
  int columnCount() const override {
    return isValid() ? Grid()->GetColumnCount() - FixedCols() : 0;
  }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
    // Body coordinates become grid coordinates: with one fixed row and one fixed column, (0,0) is
    // grid cell (1,1).
    return GridCell(row + FixedRows(), column + FixedCols());
  }
  // The texts of the fixed cells above the column, or left of the row, one after the other.
  QString columnDescription(int column) const override {
    if (column < 0 || column >= columnCount()) return {};
    QStringList texts;
    for (int f = 0; f < FixedRows(); ++f)
      AddDistinct(texts, ShownText(*Grid(), f, column + FixedCols()));
    return texts.join(QLatin1Char(' '));
  }
  QString rowDescription(int row) const override {
    if (row < 0 || row >= rowCount()) return {};
    QStringList texts;
    for (int f = 0; f < FixedCols(); ++f)
      AddDistinct(texts, ShownText(*Grid(), row + FixedRows(), f));
    return texts.join(QLatin1Char(' '));
  }

  // Builds the whole list, making an interface for each selected body cell.
  int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    const CCellRange body = SelectedBody();
    if (!body.IsValid()) return cells;
    for (int r = body.minRow; r <= body.maxRow; ++r)
      for (int c = body.minCol; c <= body.maxCol; ++c) cells << GridCell(r, c);
    return cells;
  }
  QList<int> selectedColumns() const override {
    QList<int> columns;
    const CCellRange body = SelectedBody();
    // A column counts as selected only when the selection covers every body row. With 1 fixed row
    // and column, 10 rows and a selection of rows 1–9 and columns 2–3, the result is 1 and 2.
    if (!body.IsValid() || body.minRow != FixedRows() || body.maxRow != Grid()->GetRowCount() - 1)
      return columns;
    for (int c = body.minCol; c <= body.maxCol; ++c) columns << c - FixedCols();
    return columns;
  }
  QList<int> selectedRows() const override {
    QList<int> rows;
    const CCellRange body = SelectedBody();
    // The counterpart for rows: the selection must span every body column.
    if (!body.IsValid() || body.minCol != FixedCols() ||
        body.maxCol != Grid()->GetColumnCount() - 1)
      return rows;
    for (int r = body.minRow; r <= body.maxRow; ++r) rows << r - FixedRows();
    return rows;
  }
  int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
  bool isRowSelected(int row) const override { return selectedRows().contains(row); }
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    // Replaces the whole selection with the full body row.
    Grid()->SetSelectedRange(row + FixedRows(), FixedCols(), row + FixedRows(),
                             Grid()->GetColumnCount() - 1);
    return true;
  }
  bool selectColumn(int column) override {
    if (column < 0 || column >= columnCount()) return false;
    Grid()->SetSelectedRange(FixedRows(), column + FixedCols(), Grid()->GetRowCount() - 1,
                             column + FixedCols());
    return true;
  }
  bool unselectRow(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    const CCellRange range = Grid()->GetSelectedRange();
    // Clears the entire selection, not just this row, whenever the row lies inside the selected
    // range. It returns true even when nothing was cleared.
    if (range.IsValid() && range.minRow <= row + FixedRows() && row + FixedRows() <= range.maxRow)
      Grid()->ClearSelection();
    return true;
  }
  bool unselectColumn(int column) override {
    if (column < 0 || column >= columnCount()) return false;
    const CCellRange range = Grid()->GetSelectedRange();
    // As for rows: any overlap of the column with the selected range clears the whole selection.
    if (range.IsValid() && range.minCol <= column + FixedCols() &&
        column + FixedCols() <= range.maxCol) {
      Grid()->ClearSelection();
    }
    return true;
  }

  // After a change of shape, a cached (row, col) may name a different cell, so every cell
  // interface is dropped and made afresh on demand.
  void modelChange(QAccessibleTableModelChangeEvent*) override { ForgetCells(); }

 private:
  int FixedRows() const { return Grid()->GetFixedRowCount(); }
  int FixedCols() const { return Grid()->GetFixedColumnCount(); }

  // The selected range within the body, or an invalid range.
  CCellRange SelectedBody() const {
    if (!isValid()) return CCellRange();
    const CCellRange range = Grid()->GetSelectedRange();
    if (!range.IsValid()) return range;
    // Clamps the selection to the body and the grid. With one fixed row and column, rows 0–3 and
    // columns 0–2 become 1–3 and 1–2; a selection lying only in fixed cells gives an invalid
    // range.
    const CCellRange body(std::max(range.minRow, FixedRows()), std::max(range.minCol, FixedCols()),
                          std::min(range.maxRow, Grid()->GetRowCount() - 1),
                          std::min(range.maxCol, Grid()->GetColumnCount() - 1));
    return body.minRow <= body.maxRow && body.minCol <= body.maxCol ? body : CCellRange();
  }

  static void AddDistinct(QStringList& texts, const QString& text) {
    // Only the last text is compared, so a repeat that is not adjacent stays. Empty texts are
    // dropped.
    if (!text.isEmpty() && (texts.isEmpty() || texts.back() != text)) texts << text;
  }

  void ForgetCells() {
    // Deleting the interfaces invalidates every cell pointer handed out before.
    for (const auto& [key, id] : m_cells) QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
  }

  // Keyed by grid coordinates, fixed rows and columns counted. It is mutable because the const
  // GridCell fills it.
  mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

GridAccessible* TableOf(CGridCtrl* grid) {
  // Null when Qt's interface for the grid is not a GridAccessible, for instance before
  // InstallGridAccessibility.
  return dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid));
}

std::function<void(QAccessibleEvent*)>& Sink() {
  // Empty until SetAccessibleEventSink sets it; while empty, events go to Qt.
  static std::function<void(QAccessibleEvent*)> sink;
  return sink;
}

void Tell(QAccessibleEvent* event) {
  // With a sink installed, the sink gets the event instead of Qt. A model change reaches the table
  // first, so the sink's queries see fresh cells.
  if (Sink()) {
    // Qt's accessibility lets a table follow its new shape before anyone hears of it; so here.
    if (event->type() == QAccessible::TableModelChanged) {
      if (QAccessibleInterface* iface = event->accessibleInterface();
          iface && iface->tableInterface()) {
        iface->tableInterface()->modelChange(static_cast<QAccessibleTableModelChangeEvent*>(event));
      }
    }
    Sink()(event);
    return;
  }
  QAccessible::updateAccessibility(event);
}

QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const {
  QList<QAccessibleInterface*> headers;
  GridAccessible* table = isValid() ? TableOf(m_grid) : nullptr;
  if (table == nullptr) return headers;
  // For each fixed row, the cell shown above this column: merged headers resolve to their top-left
  // cell and are listed once.
  for (int f = 0; f < m_grid->GetFixedRowCount(); ++f) {
    const CCellID shown = Shown(*m_grid, f, m_col);
    QAccessibleInterface* header = table->GridCell(shown.row, shown.col);
    if (header != nullptr && !headers.contains(header)) headers << header;
  }
  return headers;
}

QList<QAccessibleInterface*> GridCellAccessible::rowHeaderCells() const {
  QList<QAccessibleInterface*> headers;
  GridAccessible* table = isValid() ? TableOf(m_grid) : nullptr;
  if (table == nullptr) return headers;
  // The row counterpart, walking the fixed columns to the left.
  for (int f = 0; f < m_grid->GetFixedColumnCount(); ++f) {
    const CCellID shown = Shown(*m_grid, m_row, f);
    QAccessibleInterface* header = table->GridCell(shown.row, shown.col);
    if (header != nullptr && !headers.contains(header)) headers << header;
  }
  return headers;
}

QAccessibleInterface* GridFactory(const QString&, QObject* object) {
  // The grid has no meta-object of its own, so its class name is its base's; ask its type.
  if (auto* grid = dynamic_cast<CGridCtrl*>(object)) return new GridAccessible(grid);
  // Any other object gets null from this factory.
  return nullptr;
}

}  // namespace

void InstallGridAccessibility() {
  // The static's one-time initialisation installs the factory only once, however often this is
  // called.
  static const bool installed = [] {
    QAccessible::installFactory(&GridFactory);
    return true;
  }();
  (void)installed;
}

bool AccessibleEventsWanted() {
  return Sink() || QAccessible::isActive();
}

void NotifyCellTextChanged(CGridCtrl* grid, int row, int col) {
  if (!AccessibleEventsWanted()) return;
  GridAccessible* table = TableOf(grid);
  // Looks up or makes the cell's interface; an invalid (row, col) sends nothing.
  QAccessibleInterface* cell = table != nullptr ? table->GridCell(row, col) : nullptr;
  if (cell == nullptr) return;
  // NameChanged, because a cell's text is reported as its Name.
  QAccessibleEvent event(cell, QAccessible::NameChanged);
  Tell(&event);
}

void NotifyFocusCell(CGridCtrl* grid, int row, int col) {
  // Nothing is sent without grid focus, in keeping with the cell's focused state.
  if (!AccessibleEventsWanted() || !grid->hasFocus()) return;
  GridAccessible* table = TableOf(grid);
  QAccessibleInterface* cell = table != nullptr ? table->GridCell(row, col) : nullptr;
  if (cell == nullptr) return;
  QAccessibleEvent event(cell, QAccessible::Focus);
  Tell(&event);
}

void NotifyTableReset(CGridCtrl* grid) {
  if (!AccessibleEventsWanted()) return;
  // Addressed to the grid itself. Through Tell, a sink's path drops the cached cells before the
  // sink hears of the reset.
  QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
  Tell(&event);
}

}  // namespace Quarn::Grid::detail

namespace Quarn::Grid {

void SetAccessibleEventSink(std::function<void(QAccessibleEvent*)> sink) {
  // Replaces any earlier sink; an empty function sends events to Qt again.
  detail::Sink() = std::move(sink);
}

}  // namespace Quarn::Grid
