// The cell types: button, check, combo, date-time and numeric cells with the keypad.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdlib>

#include "grid_fixture.h"
#include "tabulon/grid_cell_button.h"
#include "tabulon/grid_cell_check.h"
#include "tabulon/grid_cell_combo.h"
#include "tabulon/grid_cell_datetime.h"
#include "tabulon/grid_cell_numeric.h"
#include "tabulon/inplace_edit.h"

using namespace tabulontest;
using Quarn::Grid::GetSysColor;

namespace {

// Calling the keyboard does nothing, so tests need no input method. Setting ready chooses between
// the keypad and the text editor for numeric cells.
class SilentTouch : public Quarn::Grid::TouchInput {
 public:
  bool ready = false;
  bool DigitizerReady() override { return ready; }
  bool AcquireKeyboard() override { return true; }
  void ToggleKeyboard(QWidget*) override {}
  void ReleaseKeyboard() override {}
};

// A grid inside a parent window that records what the cells report to the grid's owner.
class CellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Quarn::Grid::SetTouchInput(&touch);
    grid = new RecordingGrid(0, 0, 0, 0, &window);
    window.resize(400, 200);
    grid->setGeometry(0, 0, 400, 200);
    SetUpGrid(*grid, 5, 4, 400, 200);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    grid->setFocus();
  }
  // Pending deleteLater calls run before the default touch input comes back.
  void TearDown() override {
    Pump();
    Quarn::Grid::SetTouchInput(nullptr);
  }
  // Swaps the cell's type and returns it cast, or null when the created cell is not a Cell.
  template <class Cell>
  Cell* Make(int row, int col) {
    grid->SetCellType(row, col, RUNTIME_CLASS(Cell));
    return dynamic_cast<Cell*>(grid->GetCell(row, col));
  }
  // Keeps only the end-of-edit notices, in arrival order.
  std::vector<Notice> Ends(const std::vector<Notice>& all) {
    std::vector<Notice> out;
    for (const Notice& n : all)
      if (n.code == GVN_ENDLABELEDIT) out.push_back(n);
    return out;
  }
  SilentTouch touch;
  RecordingWindow window;
  RecordingGrid* grid = nullptr;
};

// ---- button ----

class LookRecordingButton : public CGridCellButton {
 public:
  static const CRuntimeClass runtimeClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
  std::vector<bool> looks;  // pressed at each paint
  bool Draw(QPainter* p, int r, int c, CRect rect, bool erase) override {
    looks.push_back(m_bPressed);
    return CGridCellButton::Draw(p, r, c, rect, erase);
  }
};
// The factory lets SetCellType build the recording button by its runtime class.
const CRuntimeClass LookRecordingButton::runtimeClass = {
    "LookRecordingButton", [] { return static_cast<CGridCellBase*>(new LookRecordingButton); }};

// Enabled case: the mouse press and release plus Edit paint pressed, released, pressed, released,
// and Edit returns true. Disabled case: nothing is painted and Edit returns false. In both cases
// the button is no longer editing when Edit returns.
TEST_F(CellTest, ButtonPressSequences) {
  struct Case {
    const char* name;
    bool enabled;
    bool readOnly;
    std::vector<bool> expected;  // looks painted after the first paint
    bool editResult;
  };
  const Case cases[] = {
      {"enabled", true, false, {true, false, true, false}, true},
      {"disabled", false, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = Make<LookRecordingButton>(2, 2);
    button->SetText(std::wstring(L"Go"));
    button->EnableWindow(c.enabled);
    grid->viewport()->repaint();  // stores the button's place
    button->looks.clear();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(150, 50));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(150, 50));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(button->Edit(2, 2, CRect{}, CPoint{}, IDC_INPLACE_CONTROL, VK_RETURN), c.editResult);
    const auto held = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(button->looks, c.expected);
    if (c.enabled) {
      // Edit returns only after the pressed look has been held for at least about 190 ms.
      EXPECT_GE(held, std::chrono::milliseconds(190));
    }
    EXPECT_FALSE(button->IsEditing());
  }
  // A read-only button ignores keys handed to it; an editable one reaches Edit through the grid.
  auto* button = Make<LookRecordingButton>(2, 2);
  grid->viewport()->repaint();
  grid->SetFocusCell(2, 2);
  button->looks.clear();
  button->SetState(button->GetState() | GVIS_READONLY);
  // The read-only button ignores the key. Once editable, the same key gives one pressed and one
  // released paint.
  button->OnKeyDown(VK_RETURN, 1, 0);
  EXPECT_TRUE(button->looks.empty());
  button->SetState(button->GetState() & ~GVIS_READONLY);
  button->OnKeyDown(VK_RETURN, 1, 0);
  EXPECT_EQ(button->looks, (std::vector<bool>{true, false}));
}

// Pixel (120, 50) lies on the button's outer top-left edge. It is light when raised and
// shadow-coloured after OnClickDown. Cell (3,2) is merged under (3,1), so (150, 70) shows only
// (3,1)'s background.
TEST_F(CellTest, ButtonLooksRaisedOrSunkenAndMergedButtonsDrawNothing) {
  auto* button = Make<CGridCellButton>(2, 2);
  button->SetText(std::wstring(L"&Go"));
  QImage img = Render(*grid);
  EXPECT_EQ(Pixel(img, 120, 50), GetSysColor(COLOR_3DLIGHT));  // raised: light outer top-left
  EXPECT_EQ(Pixel(img, 150, 45), GetSysColor(COLOR_BTNFACE));
  button->OnClickDown(CPoint{});
  img = Render(*grid);
  EXPECT_EQ(Pixel(img, 120, 50), GetSysColor(COLOR_BTNSHADOW));  // sunken
  auto* covered = Make<CGridCellButton>(3, 2);
  grid->MergeCells(3, 1, 3, 2);
  grid->GetCell(3, 1)->SetBackClr(RGB(1, 200, 2));
  img = Render(*grid);
  EXPECT_EQ(Pixel(img, 150, 70), RGB(1, 200, 2));
  (void)covered;
}

// ---- check ----

TEST(CheckCell, TextsSetTheCheckAndTheTextIsTheCheck) {
  // Only the exact text "1" checks the box: "1 ", "01" and "true" clear it. The stored text is
  // always normalised to "1" or "0".
  struct Case {
    const wchar_t* text;
    bool checked;
  };
  const Case cases[] = {{L"1", true},     {L"1 ", false}, {L"01", false},
                        {L"true", false}, {L"", false},   {L"0", false}};
  CGridCellCheck cell;
  for (const Case& c : cases) {
    cell.SetCheck(true);
    cell.SetText(std::wstring(c.text));
    EXPECT_EQ(cell.GetCheck(), c.checked)
        << "'" << QString::fromWCharArray(c.text).toStdString() << "'";
    EXPECT_STREQ(cell.GetText(), c.checked ? L"1" : L"0");
  }
}

// Trace, inner 10..110 with box 17 and margin 3: DT_CENTER gives left 10 + (100 - 17) / 2 = 51.
// DT_VCENTER gives top 20 + (30 - 17) / 2 = 26. A width of 20 or 23 (not more than 17 + 2 × 3)
// keeps the box at the left. A width of 24 gives 10 + 7 / 2 = 13.
TEST(CheckCell, PlacementIsAPureFunctionOfRectSizeMarginAndFormat) {
  struct Case {
    CRect inner;
    int size, margin;
    DWORD format;
    CRect box;
  };
  const Case cases[] = {
      {{10, 20, 110, 50}, 17, 3, 0, {10, 20, 27, 37}},
      {{10, 20, 110, 50}, 17, 3, DT_CENTER, {51, 20, 68, 37}},
      {{10, 20, 110, 50}, 17, 3, DT_VCENTER, {10, 26, 27, 43}},
      {{10, 20, 110, 50}, 17, 3, DT_CENTER | DT_VCENTER, {51, 26, 68, 43}},
      {{10, 20, 30, 50}, 17, 3, DT_CENTER, {10, 20, 27, 37}},  // narrower than box and margins
      {{10, 20, 33, 50}, 17, 3, DT_CENTER, {10, 20, 27, 37}},  // exactly box and margins: stays
      {{10, 20, 34, 50}, 17, 3, DT_CENTER, {13, 20, 30, 37}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CGridCellCheck::CheckPlacement(c.inner, c.size, c.margin, c.format), c.box);
}

// Edit never opens an editor here and returns false. Space and Return toggle the box. '0' clears
// it, '1' sets it, and other digits such as '5' keep its state but still report. 'a' neither
// changes nor reports. The report carries the new state as "1" or "0".
TEST_F(CellTest, CheckKeysToggleAndReportToTheOwner) {
  struct Case {
    UINT key;
    bool before;
    bool after;
    bool reported;
  };
  const Case cases[] = {{VK_SPACE, false, true, true}, {VK_RETURN, true, false, true},
                        {'0', true, false, true},      {'5', true, true, true},
                        {'1', false, true, true},      {'a', true, true, false}};
  auto* check = Make<CGridCellCheck>(2, 2);
  grid->SetFocusCell(2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    window.notices.clear();
    check->SetCheck(c.before);
    EXPECT_FALSE(check->Edit(2, 2, CRect{}, CPoint{}, IDC_INPLACE_CONTROL, c.key));
    EXPECT_EQ(check->GetCheck(), c.after);
    const auto ends = Ends(window.notices);
    ASSERT_EQ(ends.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(ends[0].text, c.after ? L"1" : L"0");
      EXPECT_EQ(ends[0].row, 2);
      EXPECT_EQ(ends[0].from, grid);
    }
  }
  // A disabled cell and a read-only cell both ignore Space without any report.
  check->EnableWindow(false);
  window.notices.clear();
  check->Edit(2, 2, CRect{}, CPoint{}, IDC_INPLACE_CONTROL, VK_SPACE);
  check->SetState(check->GetState());
  EXPECT_TRUE(window.notices.empty());
  check->EnableWindow(true);
  check->SetState(check->GetState() | GVIS_READONLY);
  check->Edit(2, 2, CRect{}, CPoint{}, IDC_INPLACE_CONTROL, VK_SPACE);
  EXPECT_TRUE(window.notices.empty());
}

// Clicking outside the box of a cell that is not the focus cell does not toggle it, but it makes
// the cell the focus cell. A second click anywhere in the focus cell then toggles it. A click
// inside the box toggles even when the focus is elsewhere. A disabled cell ignores both.
TEST_F(CellTest, CheckClicksToggleInTheBoxOrInTheFocusCell) {
  auto* check = Make<CGridCellCheck>(2, 2);
  grid->SetFocusCell(1, 1);
  Render(*grid);  // stores the inner rectangle: cell (120, 40)-(179, 59) less 3
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(170, 55));  // outside the box
  EXPECT_FALSE(check->GetCheck());
  EXPECT_TRUE(window.notices.empty());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(170, 55));  // now the focus cell
  EXPECT_TRUE(check->GetCheck());
  ASSERT_EQ(Ends(window.notices).size(), 1u);
  grid->SetFocusCell(1, 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(130, 50));  // inside the box
  EXPECT_FALSE(check->GetCheck());
  check->EnableWindow(false);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(130, 50));
  EXPECT_FALSE(check->GetCheck());
}

// The counted area covers the 20-pixel box. Unchecked there are no dark pixels, checked there are
// more than ten, and a disabled box is filled with COLOR_3DLIGHT while the cell beside it stays
// white.
TEST_F(CellTest, CheckDrawsMarkAndDisabledFill) {
  auto* check = Make<CGridCellCheck>(2, 2);
  check->SetCheckSize(20);
  auto dark = [](const QImage& img) {
    int n = 0;
    for (int x = 123; x < 145; ++x)
      for (int y = 43; y < 65 && y < img.height(); ++y) n += qGray(img.pixel(x, y)) < 60;
    return n;
  };
  EXPECT_EQ(dark(Render(*grid)), 0);
  check->SetCheck(true);
  EXPECT_GT(dark(Render(*grid)), 10);
  check->SetCheck(false);
  check->EnableWindow(false);
  const QImage img = Render(*grid);
  EXPECT_EQ(Pixel(img, 133, 50), GetSysColor(COLOR_3DLIGHT));  // inside the box
  EXPECT_EQ(Pixel(img, 170, 50), RGB(255, 255, 255));          // beside it
}

// ---- combo ----

TEST(ComboCell, DropDownListTakesOnlyItsOptions) {
  // A drop-down list keeps its previous text, "A", for any text that is not an option. The match
  // is case-sensitive, so "b" is refused. A plain drop-down stores anything, and a list with no
  // options stores "" whatever is set.
  struct Case {
    DWORD style;
    const wchar_t* text;
    const wchar_t* stored;
  };
  const Case cases[] = {{CBS_DROPDOWNLIST, L"C", L"A"},
                        {CBS_DROPDOWNLIST, L"B", L"B"},
                        {CBS_DROPDOWNLIST, L"b", L"A"},
                        {CBS_DROPDOWN, L"C", L"C"}};
  for (const Case& c : cases) {
    CGridCellCombo cell;
    cell.SetOptions({L"A", L"B"});
    cell.SetText(L"A");
    cell.SetStyle(c.style);
    cell.SetText(std::wstring(c.text));
    EXPECT_STREQ(cell.GetText(), c.stored);
  }
  CGridCellCombo empty;
  empty.SetStyle(CBS_DROPDOWNLIST);
  empty.SetText(L"x");
  EXPECT_STREQ(empty.GetText(), L"");
}

// One 60-character option would be wider than 200, so the width stops at 200. Tab ends editing,
// and the cell is no longer editing once pending events run.
TEST_F(CellTest, ComboDropWidthIsCappedAt200) {
  auto* combo = Make<CGridCellCombo>(2, 2);
  combo->SetOptions({std::wstring(60, L'W'), L"B"});
  combo->SetText(std::wstring(L"B"));
  grid->SetFocusCell(2, 2);
  grid->OnEditCell(2, 2, CPoint{-1, -1}, VK_LBUTTON);
  auto* list = OpenEditor<CInPlaceList>(*grid);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetDropWidth(), 200);
  EXPECT_EQ(list->width(), 200);
  EXPECT_EQ(list->currentText(), QStringLiteral("B"));
  EXPECT_TRUE(combo->IsEditing());
  Press(list, Qt::Key_Tab, QStringLiteral("\t"));
  Pump();
  EXPECT_FALSE(combo->IsEditing());
}

// Typing 'T' opens the combo with "T" in its field. Escape reports the cell's former "One". Left
// from cursor 1 only moves the cursor to 0; a second Left at 0 ends editing.
TEST_F(CellTest, ComboEscapeRestoresBeforeReportingAndLeftAtZeroEnds) {
  auto* combo = Make<CGridCellCombo>(2, 2);
  combo->SetOptions({L"One", L"Two"});
  combo->SetText(std::wstring(L"One"));
  grid->SetFocusCell(2, 2);
  grid->OnEditCell(2, 2, CPoint{-1, -1}, 'T');
  auto* list = OpenEditor<CInPlaceList>(*grid);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->lineEdit()->text(), QStringLiteral("T"));
  Press(list, Qt::Key_Escape);
  Pump();
  auto ends = Ends(grid->notices);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].text, L"One");

  grid->notices.clear();
  grid->OnEditCell(2, 2, CPoint{-1, -1}, VK_LBUTTON);
  list = OpenEditor<CInPlaceList>(*grid);
  ASSERT_NE(list, nullptr);
  list->lineEdit()->setCursorPosition(1);
  Press(list, Qt::Key_Left);
  EXPECT_TRUE(Ends(grid->notices).empty());
  EXPECT_EQ(list->lineEdit()->cursorPosition(), 0);
  Press(list, Qt::Key_Left);
  Pump();
  EXPECT_EQ(Ends(grid->notices).size(), 1u);
}

// Opened by Return, the list is dropped at once. The Return press and the release of the opening
// key are both ignored. Only the next release ends editing, with VK_RETURN and an empty text.
TEST_F(CellTest, DropDownListOpensDroppedAndClosesOnTheSecondEnterRelease) {
  auto* combo = Make<CGridCellCombo>(2, 2);
  combo->SetOptions({L"A", L"B"});
  combo->SetStyle(CBS_DROPDOWNLIST);
  grid->SetFocusCell(2, 2);
  grid->OnEditCell(2, 2, CPoint{-1, -1}, VK_RETURN);
  auto* list = OpenEditor<CInPlaceList>(*grid);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->view()->isVisible());
  Press(list, Qt::Key_Return, QStringLiteral("\r"));  // swallowed, no action
  EXPECT_TRUE(Ends(grid->notices).empty());
  Release(list, Qt::Key_Return, QStringLiteral("\r"));  // the release of the opening key
  EXPECT_TRUE(Ends(grid->notices).empty());
  EXPECT_TRUE(list->IsKeyUpArmed());
  Release(list, Qt::Key_Return, QStringLiteral("\r"));
  Pump();
  const auto ends = Ends(grid->notices);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].key, VK_RETURN);
  EXPECT_EQ(ends[0].text, L"");  // no selection and no edit field: its own empty text
}

// Pixel (170, 45) shows the button face only while an arrow is drawn. Making the cell read-only
// removes it, and so does a row height of 15, below the 17-pixel arrow height.
TEST_F(CellTest, ComboArrowOnlyOnEditableIdleCellsTallerThanTheScrollBar) {
  auto* combo = Make<CGridCellCombo>(2, 2);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(Pixel(Render(*grid), 170, 45), face);  // the arrow button at the top right
  combo->SetState(combo->GetState() | GVIS_READONLY);
  EXPECT_NE(Pixel(Render(*grid), 170, 45), face);
  combo->SetState(combo->GetState() & ~GVIS_READONLY);
  grid->SetRowHeight(2, 15);
  EXPECT_NE(Pixel(Render(*grid), 170, 45), face);
}

// ---- date and time ----

class DateTimeTest : public CellTest {
 protected:
  // TZ is forced to UTC so that local-time conversions agree with timegm in At. The clock is
  // installed before CellTest::SetUp so any cell built there already sees it. The earlier TZ is
  // kept for TearDown.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    savedTz = tz ? tz : "";
    hadTz = tz != nullptr;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    Quarn::Grid::SetNowSource(
        [] { return static_cast<std::time_t>(1717243200); });  // 2024-06-01 12:00:00
    CellTest::SetUp();
  }
  // Undoes SetUp in reverse order, and restores TZ or unsets it when it was absent.
  void TearDown() override {
    CellTest::TearDown();
    Quarn::Grid::SetNowSource(nullptr);
    if (hadTz)
      ::setenv("TZ", savedTz.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // Seconds since the epoch for a UTC date and time; timegm normalises out-of-range fields.
  static std::int64_t At(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<std::int64_t>(timegm(&tm));
  }
  std::string savedTz;
  bool hadTz = false;
};

// Dates alone parse to one second past midnight, and Feb 30 rolls over to Mar 1. A time alone
// takes the date of the clock. Incomplete or empty text and an unknown style (7) give the clock's
// time itself. Out-of-range fields, dates before 1970, trailing separators, and "24x" in the short
// format give no value.
TEST_F(DateTimeTest, ParseTable) {
  const std::int64_t now = 1717243200;
  struct Case {
    const wchar_t* text;
    DWORD style;
    std::optional<std::int64_t> time;
  };
  const Case cases[] = {
      {L"2024/02/30", DTS_LONGDATEFORMAT, At(2024, 3, 1, 0, 0, 1)},
      {L"//2024//1/5", DTS_LONGDATEFORMAT, At(2024, 1, 5, 0, 0, 1)},
      {L"2024x/1/5", DTS_LONGDATEFORMAT, At(2024, 1, 5, 0, 0, 1)},  // leading digits count
      {L"24/1/5", DTS_SHORTDATEFORMAT, At(2024, 1, 5, 0, 0, 1)},
      {L"7:05:09", DTS_TIMEFORMAT, At(2024, 6, 1, 7, 5, 9)},
      {L"2024/01", DTS_LONGDATEFORMAT, now},
      {L"", DTS_LONGDATEFORMAT, now},
      {L"1/2/3", 7, now},
      {L"1969/12/31", DTS_LONGDATEFORMAT, std::nullopt},
      {L"2024/13/01", DTS_LONGDATEFORMAT, std::nullopt},
      {L"2024/1/32", DTS_LONGDATEFORMAT, std::nullopt},
      {L"24x/1/5", DTS_SHORTDATEFORMAT, std::nullopt},
      {L"a/b/c", DTS_LONGDATEFORMAT, std::nullopt},
      {L"24:00:00", DTS_TIMEFORMAT, std::nullopt},
      {L"7:60:00", DTS_TIMEFORMAT, std::nullopt},
      {L"2024/1/5//", DTS_LONGDATEFORMAT, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto t = CGridCellDateTimeParse(c.text, c.style);
    ASSERT_EQ(t.has_value(), c.time.has_value()) << QString::fromWCharArray(c.text).toStdString();
    if (t) {
      EXPECT_EQ(t->GetTime(), *c.time) << QString::fromWCharArray(c.text).toStdString();
    }
  }
}

// A default cell has empty text in the long format, while one built with a style shows the clock's
// date. A valid text is stored exactly as typed while its time is normalised. An invalid text
// changes nothing. SetTime rewrites the text in the cell's format and drops fractional seconds.
TEST_F(DateTimeTest, CellKeepsItsTextAndTime) {
  CGridCellDateTime def;
  EXPECT_STREQ(def.GetText(), L"");
  EXPECT_EQ(def.GetDateTimeStyle(), DTS_LONGDATEFORMAT);

  CGridCellDateTime cell(DTS_LONGDATEFORMAT);
  EXPECT_STREQ(cell.GetText(), L"2024/06/01");
  EXPECT_EQ(cell.GetFormat(), 0x8825u);
  cell.SetText(std::wstring(L"2024/02/30"));
  EXPECT_STREQ(cell.GetText(), L"2024/02/30");
  EXPECT_EQ(cell.GetTime()->GetTime(), At(2024, 3, 1, 0, 0, 1));
  cell.SetText(std::wstring(L"2024/13/01"));  // not a time: nothing changes
  EXPECT_STREQ(cell.GetText(), L"2024/02/30");
  cell.SetTime(CTime(At(2024, 3, 1, 14, 0, 0)));
  EXPECT_STREQ(cell.GetText(), L"2024/03/01");
  cell.SetText(std::wstring(L"2024/03/01"));
  EXPECT_STREQ(cell.GetText(), L"2024/03/01");
  EXPECT_EQ(cell.GetTime()->GetTime(), At(2024, 3, 1, 0, 0, 1));

  CGridCellDateTime time(DTS_TIMEFORMAT);
  time.SetTime(CTime(At(2024, 6, 1, 8, 30, 15)));
  EXPECT_STREQ(time.GetText(), L"08:30:15");
  time.SetText(std::wstring(L"08:30:15"));
  EXPECT_EQ(time.GetTime()->GetTime(), At(2024, 6, 1, 8, 30, 15));
  time.SetTime(boost::posix_time::ptime(boost::gregorian::date(2023, 12, 24),
                                        boost::posix_time::time_duration(18, 5, 7, 900)));
  EXPECT_STREQ(time.GetText(), L"18:05:07");
  CGridCellDateTime shortDate(DTS_SHORTDATEFORMAT);
  shortDate.SetText(std::wstring(L"24/1/5"));
  EXPECT_EQ(shortDate.GetTime()->GetTime(), At(2024, 1, 5, 0, 0, 1));
}

// Unlike the combo, Escape here reports the value the picker was changed to (24/01/09), together
// with VK_ESCAPE.
TEST_F(DateTimeTest, PickerShowsTheCellsTimeAndEscapeKeepsItsValue) {
  auto* cell = Make<CGridCellDateTime>(2, 2);
  cell->Init(DTS_SHORTDATEFORMAT);
  cell->SetText(std::wstring(L"24/1/5"));
  grid->SetFocusCell(2, 2);
  grid->OnEditCell(2, 2, CPoint{-1, -1}, VK_LBUTTON);
  auto* picker = OpenEditor<CInPlaceDateTime>(*grid);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->text(), QStringLiteral("24/01/05"));
  picker->setDate(QDate(2024, 1, 9));
  Press(picker, Qt::Key_Escape, QString(QChar(27)));
  Pump();
  auto ends = Ends(grid->notices);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].text, L"24/01/09");
  EXPECT_EQ(ends[0].key, VK_ESCAPE);
  EXPECT_FALSE(cell->IsEditing());
  // Typing '2' starts editing with the '2' in the picker's first field.
  grid->notices.clear();
  grid->OnEditCell(2, 2, CPoint{-1, -1}, '2');
  picker = OpenEditor<CInPlaceDateTime>(*grid);
  ASSERT_NE(picker, nullptr);
  Pump();
  EXPECT_TRUE(picker->text().startsWith(QStringLiteral("2")));
  Press(picker, Qt::Key_Return, QStringLiteral("\r"));
  Pump();
  ends = Ends(grid->notices);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].key, VK_RETURN);
}

// ---- numbers and the keypad ----

TEST(Keypad, StrToIntExpTable) {
  // The mantissa is cut to an integer before the exponent applies. So "1.9" gives 1, "1.5e1" gives
  // 1 × 10 = 10, and "5e-1" gives 0.5, stored as 0. Empty text and "abc" give 0. Anything outside
  // the int range gives no value, and StrToIntExp then returns 0. 2147483647 passes and 2147483648
  // does not.
  struct Case {
    const wchar_t* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {L"", 0.0},
      {L"12", 12.0},
      {L"1e+3", 1000.0},
      {L"2e+3", 2000.0},
      {L"2E3", 2000.0},
      {L"-7", -7.0},
      {L"1.9", 1.0},
      {L"1.5e1", 10.0},
      {L"5e-1", 0.0},
      {L"abc", 0.0},
      {L"3e9", std::nullopt},
      {L"1e+20", std::nullopt},
      {L"-3e9", std::nullopt},
      {L"1e400", std::nullopt},
      {L"2147483647", 2147483647.0},
      {L"-2147483648", -2147483648.0},
      {L"2147483648", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto v = CInPlaceCellNumber::EvaluateIntExp(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << QString::fromWCharArray(c.text).toStdString();
    if (v) {
      EXPECT_EQ(*v, *c.value);
      EXPECT_EQ(CInPlaceCellNumber::StrToIntExp(c.text), static_cast<int>(*c.value));
    } else {
      EXPECT_EQ(CInPlaceCellNumber::StrToIntExp(c.text), 0);
    }
  }
}

class KeypadTest : public CellTest {
 protected:
  // Builds a pad for cell (2,2) with inclusive bounds and shows it. The pad is closed through its
  // Enter or Cancel keys, not deleted here.
  CInPlaceCellNumber* IntegerPad(int value, UINT first, int lo = INT_MIN, int hi = INT_MAX) {
    auto* pad = new CInPlaceCellNumber(grid, value, L"", IDC_INPLACE_CONTROL, 2, 2, first, lo, hi);
    pad->ShowInput();
    return pad;
  }
  CInPlaceCellNumber* DoublePad(double value, UINT first, std::uint8_t decimals = 8) {
    auto* pad = new CInPlaceCellNumber(grid, value, L"", IDC_INPLACE_CONTROL, 2, 2, first, -DBL_MAX,
                                       DBL_MAX, decimals);
    pad->ShowInput();
    return pad;
  }
  // Sets the field, puts the cursor at its end, then clicks each keypad key in turn.
  void Type(CInPlaceCellNumber* pad, const QString& field, std::initializer_list<UINT> keys) {
    pad->Field()->setText(field);
    pad->Field()->end(false);
    for (UINT k : keys) pad->OnItemClicked(k);
  }
};

// The sign key flips the leading sign, or the exponent's sign once there is an exponent ("1e5"
// becomes "1e-5"). The dot is added once, only on a double pad, and "" becomes "0.". The exponent
// key adds "e+" once, and "" becomes "1e+". The cursor always ends after the text.
TEST_F(KeypadTest, SignDotAndExponentKeys) {
  struct Case {
    bool isDouble;
    const char* before;
    UINT key;
    const char* after;
  };
  const Case cases[] = {
      {true, "12", kIdSign, "-12"},     {true, "-12", kIdSign, "12"},
      {true, "+12", kIdSign, "-12"},    {true, "1e+5", kIdSign, "1e-5"},
      {true, "1e5", kIdSign, "1e-5"},   {true, "1e-5", kIdSign, "1e+5"},
      {true, "", kIdDot, "0."},         {true, "3", kIdDot, "3."},
      {true, "3.1", kIdDot, "3.1"},     {false, "3", kIdDot, "3"},
      {true, "", kIdExp, "1e+"},        {true, "2", kIdExp, "2e+"},
      {true, "2e+1", kIdExp, "2e+1"},   {false, "", kIdSign, "-"},
      {true, "1", kIdDigit0 + 4, "14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " key " << c.key);
    CInPlaceCellNumber* pad = c.isDouble ? DoublePad(0, VK_LBUTTON) : IntegerPad(0, VK_LBUTTON);
    Type(pad, QString::fromLatin1(c.before), {c.key});
    EXPECT_EQ(pad->Field()->text().toStdString(), c.after);
    EXPECT_EQ(pad->Field()->cursorPosition(), static_cast<int>(std::string(c.after).size()));
    pad->Field()->setText(QStringLiteral("0"));
    pad->OnItemClicked(kIdCancel);
    Pump();
  }
}

// Integer bounds are inclusive, and "2e+3" is reported as typed, not as 2000. Doubles allow 8
// decimals, and trailing zeros do not count against that. A refused value sends no report and
// leaves the pad open; Cancel then restores the cell's "123" and still reports nothing.
TEST_F(KeypadTest, ValueChecksAndWhatEnterAndEscapeReport) {
  struct Case {
    bool isDouble;
    int lo, hi;
    const char* field;
    bool accepted;
  };
  const Case cases[] = {
      {false, 0, 5, "7", false},
      {false, 0, 5, "5", true},
      {false, 0, 5, "-1", false},
      {false, INT_MIN, INT_MAX, "3e9", false},
      {false, INT_MIN, INT_MAX, "2e+3", true},
      {true, 0, 0, "1.123456789", false},
      {true, 0, 0, "1.12345678", true},
      {true, 0, 0, "1.1234567800", true},
      {true, 0, 0, "2.", true},
  };
  grid->GetCell(2, 2)->SetText(std::wstring(L"123"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    grid->notices.clear();
    CInPlaceCellNumber* pad =
        c.isDouble ? DoublePad(0, VK_LBUTTON) : IntegerPad(0, VK_LBUTTON, c.lo, c.hi);
    Type(pad, QString::fromLatin1(c.field), {kIdEnter});
    Pump();
    const auto ends = Ends(grid->notices);
    ASSERT_EQ(ends.size(), c.accepted ? 1u : 0u);
    if (c.accepted) {
      EXPECT_EQ(QString::fromStdWString(ends[0].text).toStdString(), c.field);
      continue;
    }
    pad->OnItemClicked(kIdCancel);  // Escape: the starting text, no report
    EXPECT_EQ(pad->Field()->text(), QStringLiteral("123"));
    Pump();
    EXPECT_TRUE(Ends(grid->notices).empty());
  }
}

// With a digitizer, a typed 7 opens the keypad holding "7", with the dot hidden and 0 stretched to
// the dot's right edge. Enter reports "72" with '7', the key that opened editing. After the
// pending events run, the pad is gone. Without a digitizer, a right-aligned cell opens the text
// editor right-aligned.
TEST_F(KeypadTest, OpenedByATypedDigitOnATouchMachine) {
  touch.ready = true;
  Make<CGridCellInteger>(2, 2)->SetText(std::wstring(L"123"));
  grid->SetFocusCell(2, 2);
  Press(grid, Qt::Key_7, QStringLiteral("7"));
  auto* pad = grid->findChild<CInPlaceCellNumber*>();
  ASSERT_NE(pad, nullptr);
  EXPECT_TRUE(pad->isVisible());
  EXPECT_EQ(pad->Field()->text(), QStringLiteral("7"));
  EXPECT_EQ(pad->Field()->cursorPosition(), 1);
  EXPECT_FALSE(pad->Key(kIdDot)->isVisible());
  EXPECT_EQ(pad->Key(kIdDigit0)->geometry().right(), pad->Key(kIdDot)->geometry().right());
  EXPECT_TRUE(grid->GetCell(2, 2)->IsEditing());
  pad->OnItemClicked(kIdDigit0 + 2);
  pad->OnItemClicked(kIdEnter);
  Pump();
  const auto ends = Ends(grid->notices);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].text, L"72");
  EXPECT_EQ(ends[0].key, '7');
  EXPECT_FALSE(grid->GetCell(2, 2)->IsEditing());
  EXPECT_EQ(grid->findChild<CInPlaceCellNumber*>(), nullptr);

  // A double cell shows its value trimmed, all selected; without a digitizer the text editor opens.
  Make<CGridCellDouble>(2, 3)->SetText(std::wstring(L"2.5"));
  grid->SetFocusCell(2, 3);
  grid->OnEditCell(2, 3, CPoint{-1, -1}, VK_LBUTTON);
  pad = grid->findChild<CInPlaceCellNumber*>();
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->Field()->text(), QStringLiteral("2.5"));
  EXPECT_EQ(pad->Field()->selectedText(), QStringLiteral("2.5"));
  EXPECT_TRUE(pad->Key(kIdDot)->isVisible());
  pad->OnItemClicked(kIdCancel);
  Pump();
  touch.ready = false;
  grid->GetCell(2, 3)->SetFormat(DT_RIGHT);
  grid->OnEditCell(2, 3, CPoint{-1, -1}, VK_LBUTTON);
  auto* edit = OpenEditor<CInPlaceEdit>(*grid);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
  Press(edit, Qt::Key_Escape);
}

}  // namespace
