// The grid kit: cell state and editability, wide-string texts, the key hand-over, cell types,
// geometry, and the look of merged and fixed cells.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "grid_fixture.h"
#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

using namespace tabulontest;
using Quarn::Grid::GetSysColor;

namespace {

TEST(CellState, EveryStateByteAnswersItsBitTestsAndEditability) {
  CGridCtrl grid(2, 2);
  auto* cell = dynamic_cast<CGridCell*>(grid.GetCell(1, 1));
  ASSERT_NE(cell, nullptr);
  for (DWORD s = 0; s < 256; ++s) {
    SCOPED_TRACE(s);
    cell->SetState(s);
    EXPECT_EQ(cell->GetState(), s);
    EXPECT_EQ(cell->IsFocused(), (s & 0x01) != 0);
    EXPECT_EQ(cell->IsSelected(), (s & 0x02) != 0);
    EXPECT_EQ(cell->IsDropHighlighted(), (s & 0x04) != 0);
    EXPECT_EQ(cell->IsReadOnly(), (s & 0x08) != 0);
    EXPECT_EQ(cell->IsFixed(), (s & 0x10) != 0);
    EXPECT_EQ(cell->IsFixedRow(), (s & 0x20) != 0);
    EXPECT_EQ(cell->IsFixedCol(), (s & 0x40) != 0);
    EXPECT_EQ(cell->IsModified(), (s & 0x80) != 0);
    EXPECT_EQ(cell->IsEditable(), (s & 0x08) == 0);
    EXPECT_EQ(grid.IsCellEditable(1, 1), (s & 0x08) == 0);
  }
  grid.SetEditable(false);
  cell->SetState(0);
  EXPECT_FALSE(grid.IsCellEditable(1, 1));
}

TEST(CellText, WideAndPointerSettersStoreTheSame) {
  const std::wstring texts[] = {L"", L"abc", L"Grüße 23.5 °C", L"a\u00A0b", L"tab\tand\nnewline"};
  CGridCtrl grid(1, 2);
  for (const std::wstring& t : texts) {
    grid.GetCell(0, 0)->SetText(t);
    grid.GetCell(0, 1)->SetText(t.c_str());
    EXPECT_EQ(std::wstring(grid.GetCell(0, 0)->GetText()),
              std::wstring(grid.GetCell(0, 1)->GetText()));
    EXPECT_EQ(grid.GetItemText2(0, 0), t);
  }
  EXPECT_TRUE(grid.SetItemText(0, 0, std::wstring(L"x")));
  EXPECT_EQ(grid.GetItemText(0, 0), L"x");
  EXPECT_FALSE(grid.SetItemText(5, 0, std::wstring(L"x")));
  EXPECT_EQ(grid.GetItemText2(5, 0), L"");
  // Texts with an embedded NUL end at it, as the character-pointer setter sees them.
  grid.GetCell(0, 0)->SetText(std::wstring(L"ab\0cd", 5));
  EXPECT_EQ(grid.GetItemText2(0, 0), L"ab");
}

class EditRecordingCell : public CGridCell {
 public:
  static const CRuntimeClass runtimeClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
  static inline std::vector<UINT> keys;
  bool Edit(int, int, CRect, CPoint, UINT, UINT nChar) override {
    keys.push_back(nChar);
    return true;
  }
};
const CRuntimeClass EditRecordingCell::runtimeClass = {
    "EditRecordingCell", [] { return static_cast<CGridCellBase*>(new EditRecordingCell); }};

TEST(CellKeys, HostKeysReachTheFocusCellsEditOnlyWithAValidFocus) {
  CGridCtrl grid(3, 3, 1, 1);
  grid.SetDefaultCellType(RUNTIME_CLASS(EditRecordingCell));
  ASSERT_TRUE(grid.SetCellType(1, 1, RUNTIME_CLASS(EditRecordingCell)));
  ASSERT_TRUE(grid.SetCellType(2, 2, RUNTIME_CLASS(EditRecordingCell)));
  EditRecordingCell::keys.clear();
  grid.GetCell(1, 1)->OnKeyDown('a', 1, 0);  // no focus cell yet
  EXPECT_TRUE(EditRecordingCell::keys.empty());
  grid.SetFocusCell(2, 2);
  grid.GetCell(1, 1)->OnKeyDown('a', 1, 0);  // goes to the focus cell, not to the cell called
  grid.GetCell(1, 1)->OnChar('b', 1, 0);
  EXPECT_EQ(EditRecordingCell::keys, (std::vector<UINT>{'a', 'b'}));
  grid.SetItemState(2, 2, GVIS_READONLY);
  grid.GetCell(1, 1)->OnKeyDown('c', 1, 0);
  EXPECT_EQ(EditRecordingCell::keys.size(), 2u);
  // The base cell ignores keys.
  class Plain : public CGridCell {
   public:
    using CGridCell::CGridCell;
  } plain;
  plain.CGridCellBase::OnKeyDown('a', 1, 0);
}

TEST(CellTypes, ChangingACellsTypeKeepsItsTextColoursAndState) {
  CGridCtrl grid(3, 3, 1, 1);
  grid.SetItemText(1, 1, L"keep");
  grid.SetItemFgColour(1, 1, RGB(1, 2, 3));
  grid.SetItemState(1, 1, grid.GetItemState(1, 1) | GVIS_READONLY);
  ASSERT_TRUE(grid.SetCellType(1, 1, RUNTIME_CLASS(EditRecordingCell)));
  EXPECT_STREQ(grid.GetCell(1, 1)->GetRuntimeClass()->m_lpszClassName, "EditRecordingCell");
  EXPECT_EQ(grid.GetItemText(1, 1), L"keep");
  EXPECT_EQ(grid.GetCell(1, 1)->GetTextClr(), RGB(1, 2, 3));
  EXPECT_TRUE(grid.GetCell(1, 1)->IsReadOnly());
  EXPECT_FALSE(grid.SetCellType(9, 9, RUNTIME_CLASS(CGridCell)));
  EXPECT_EQ(grid.GetCell(1, 1)->GetGrid(), &grid);
}

TEST(GridSize, FixedFlagsFollowTheFixedCountsAndShrinkingDropsCells) {
  CGridCtrl grid(0, 0, 0, 0);
  grid.SetFixedColumnCount(1);
  grid.SetFixedRowCount(2);
  grid.SetColumnCount(10);
  grid.SetRowCount(25);
  EXPECT_EQ(grid.GetRowCount(), 25);
  EXPECT_EQ(grid.GetColumnCount(), 10);
  EXPECT_TRUE(grid.GetCell(0, 5)->IsFixedRow());
  EXPECT_TRUE(grid.GetCell(1, 5)->IsFixed());
  EXPECT_TRUE(grid.GetCell(7, 0)->IsFixedCol());
  EXPECT_FALSE(grid.GetCell(2, 1)->IsFixed());
  EXPECT_EQ(grid.GetCell(2, 1)->GetDefaultCell(), grid.GetDefaultCell(false, false));
  EXPECT_EQ(grid.GetCell(0, 0)->GetDefaultCell(), grid.GetDefaultCell(true, true));
  grid.SetFocusCell(20, 5);
  grid.SetRowCount(10);
  EXPECT_EQ(grid.GetCell(20, 5), nullptr);
  EXPECT_FALSE(grid.IsValid(grid.GetFocusCell()));
  grid.DeleteAllItems();
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(grid.GetFixedRowCount(), 0);
  EXPECT_EQ(grid.GetCell(0, 0), nullptr);
}

TEST(GridGeometry, CellRectsPointsAndMergedRanges) {
  RecordingGrid grid;
  SetUpGrid(grid, 5, 6, 200, 100);
  CRect r;
  ASSERT_TRUE(grid.GetCellRect(1, 2, &r));
  EXPECT_EQ(r, (CRect{120, 20, 179, 39}));
  EXPECT_EQ(grid.GetCellFromPt(CPoint{125, 25}), CCellID(1, 2));
  EXPECT_EQ(grid.GetCellFromPt(CPoint{5, 5}), CCellID(0, 0));
  EXPECT_EQ(grid.GetCellFromPt(CPoint{5, 5}, false), CCellID());
  ASSERT_TRUE(grid.MergeCells(0, 1, 0, 3));
  EXPECT_FALSE(grid.MergeCells(0, 2, 1, 2));  // overlaps the first block
  EXPECT_TRUE(grid.GetCell(0, 1)->IsMerged());
  EXPECT_TRUE(grid.GetCell(0, 2)->IsMergeWithOthers());
  EXPECT_FALSE(grid.GetCell(0, 1)->IsMergeWithOthers());
  ASSERT_TRUE(grid.GetCellRect(0, 3, &r));
  EXPECT_EQ(r, (CRect{60, 0, 239, 19}));
  // Scrolling moves scrolled columns only; the fixed column stays.
  grid.horizontalScrollBar()->setValue(30);
  ASSERT_TRUE(grid.GetCellRect(1, 2, &r));
  EXPECT_EQ(r.left, 90);
  ASSERT_TRUE(grid.GetCellRect(1, 0, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(grid.GetCellFromPt(CPoint{65, 25}), CCellID(1, 1));  // under the scrolled part
  grid.EnsureVisible(4, 5);
  ASSERT_TRUE(grid.GetCellRect(4, 5, &r));
  EXPECT_LE(r.right, grid.GetClientRect().right);
  EXPECT_LE(r.bottom, grid.GetClientRect().bottom);
  grid.EnsureVisible(1, 1);
  ASSERT_TRUE(grid.GetCellRect(1, 1, &r));
  EXPECT_EQ(r.left, 60);
}

// The overall-values layout in small: two fixed header rows, a fixed caption column, merged
// headers, coloured captions.
class GridLook : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpGrid(grid, 6, 7, 300, 120);
    grid.SetFixedRowCount(2);
    grid.MergeCells(0, 1, 0, 3);
    grid.GetCell(0, 1)->SetText(std::wstring(L"X"));
    grid.GetCell(0, 1)->SetFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    grid.GetCell(0, 1)->SetBackClr(RGB(255, 255, 255));
    for (int r = 2; r < 6; ++r) grid.GetCell(r, 0)->SetBackClr(kCaption);
    grid.GetCell(3, 2)->SetBackClr(kValue);
  }
  static constexpr COLORREF kCaption = RGB(225, 238, 249);
  static constexpr COLORREF kValue = RGB(10, 200, 30);
  RecordingGrid grid;
};

TEST_F(GridLook, MergedHeaderIsOneCellAndFixedCellsAreRaised) {
  const QImage img = Render(grid);
  const COLORREF line = grid.GetGridLineColor();
  // Row 2 has the grid line between columns 1 and 2 at x = 119; the merged header does not.
  EXPECT_EQ(Pixel(img, 119, 50), line);
  EXPECT_EQ(Pixel(img, 119, 5), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(img, 179, 5), RGB(255, 255, 255));
  // The header's "X" is drawn in the middle of the merged block (x 60..239), not of column 1.
  bool inkNearMiddle = false, inkInColumnOneMiddle = false;
  for (int x = 140; x < 160; ++x)
    for (int y = 3; y < 17; ++y) inkNearMiddle |= Pixel(img, x, y) != RGB(255, 255, 255);
  for (int x = 80; x < 100; ++x)
    for (int y = 3; y < 17; ++y) inkInColumnOneMiddle |= Pixel(img, x, y) != RGB(255, 255, 255);
  EXPECT_TRUE(inkNearMiddle);
  EXPECT_FALSE(inkInColumnOneMiddle);
  // Fixed cells: their own or the button-face colour, a dark right edge, and the light top edge
  // that the next row's cell draws over the previous one's bottom.
  EXPECT_EQ(Pixel(img, 30, 50), kCaption);
  EXPECT_EQ(Pixel(img, 30, 25), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Pixel(img, 130, 25), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Pixel(img, 59, 70), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(Pixel(img, 30, 59), GetSysColor(COLOR_3DHIGHLIGHT));
  EXPECT_EQ(Pixel(img, 30, 119), GetSysColor(COLOR_3DDKSHADOW));
  // Plain and coloured scrolled cells, with their grid lines.
  EXPECT_EQ(Pixel(img, 270, 50), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(img, 130, 70), kValue);
  EXPECT_EQ(Pixel(img, 150, 79), line);
}

TEST_F(GridLook, FixedRowsAndColumnsStayWhileTheRestScrolls) {
  grid.resize(300, 100);
  grid.horizontalScrollBar()->setValue(60);
  grid.verticalScrollBar()->setValue(20);
  const QImage img = Render(grid);
  EXPECT_EQ(Pixel(img, 30, 50), kCaption);                     // caption column frozen
  EXPECT_EQ(Pixel(img, 130, 25), GetSysColor(COLOR_BTNFACE));  // header row frozen
  // The coloured value cell (3, 2) moved up and left by the scroll.
  EXPECT_EQ(Pixel(img, 70, 50), kValue);
  EXPECT_NE(Pixel(img, 130, 70), kValue);
}

TEST_F(GridLook, FocusedAndSelectedCellsAndRedrawSwitch) {
  grid.SetFocusCell(4, 4);
  grid.SetSelectedRange(4, 4, 4, 5);
  QImage img = Render(grid);
  EXPECT_EQ(Pixel(img, 270, 90), GetSysColor(COLOR_HIGHLIGHT));  // (4, 4) x 240..299, y 80..99
  EXPECT_TRUE(grid.IsCellSelected(4, 5));
  EXPECT_TRUE(grid.GetCell(4, 4)->IsFocused());
  grid.SetFocusCell(2, 1);
  EXPECT_FALSE(grid.GetCell(4, 4)->IsFocused());
  grid.SetRedraw(false);
  EXPECT_FALSE(grid.RedrawCell(2, 1));
  grid.SetRedraw(true, true);
  EXPECT_TRUE(grid.RedrawCell(2, 1));
}

TEST(GridKeys, ArrowsTabAndTypedKeysOnTheGrid) {
  RecordingGrid grid;
  SetUpGrid(grid, 4, 4);
  grid.SetDefaultCellType(RUNTIME_CLASS(EditRecordingCell));
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < 4; ++c) grid.SetCellType(r, c, RUNTIME_CLASS(EditRecordingCell));
  grid.SetFocusCell(1, 1);
  struct Step {
    int key;
    CCellID after;
  };
  const Step steps[] = {{Qt::Key_Right, {1, 2}}, {Qt::Key_Down, {2, 2}}, {Qt::Key_Tab, {2, 3}},
                        {Qt::Key_Tab, {3, 1}},   {Qt::Key_Left, {3, 1}}, {Qt::Key_Up, {2, 1}},
                        {Qt::Key_End, {2, 3}},   {Qt::Key_Home, {2, 1}}};
  for (const Step& s : steps) {
    Press(&grid, s.key);
    EXPECT_EQ(grid.GetFocusCell(), s.after) << s.key;
  }
  EditRecordingCell::keys.clear();
  Press(&grid, Qt::Key_A, QStringLiteral("a"));
  Press(&grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(EditRecordingCell::keys, (std::vector<UINT>{'a', VK_RETURN}));
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(130, 70));
  EXPECT_EQ(EditRecordingCell::keys.back(), VK_LBUTTON);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
}

}  // namespace
