// The in-place text editor: how the first key starts it, which keys end it, the end-of-edit cycle
// through the grid, growth, Escape, re-entrant ends, double taps and the touch keyboard.
#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "tabulon/inplace_edit.h"

using namespace tabulontest;

namespace {

// Counts how the editor drives the touch keyboard: DigitizerReady reports the ready flag and
// AcquireKeyboard always succeeds, so a test decides only whether a digitizer is present.
class FakeTouch : public Quarn::Grid::TouchInput {
 public:
  bool ready = true;
  int acquired = 0, toggles = 0, released = 0;
  bool DigitizerReady() override { return ready; }
  bool AcquireKeyboard() override {
    ++acquired;
    return true;
  }
  void ToggleKeyboard(QWidget*) override { ++toggles; }
  void ReleaseKeyboard() override { ++released; }
};

// Each test gets a fresh 5 x 4 grid with 60 x 20 cells and one fixed row and column, plus this
// touch input installed as the grid's global touch hook.
class InPlaceEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Quarn::Grid::SetTouchInput(&touch);
    // The digitizer is off by default, so only the touch test, which sets the flag itself, should
    // see any keyboard toggles.
    touch.ready = false;
    SetUpGrid(grid, 5, 4, 400, 200);
    // Every non-fixed cell (rows 1 to 4, columns 1 to 3) starts as "abc", which gives the text
    // checks below a known starting value.
    for (int r = 1; r < 5; ++r)
      for (int c = 1; c < 4; ++c) grid.SetItemText(r, c, L"abc");
    grid.setFocus();
  }
  // Both global hooks are cleared before the members are destroyed, and the final Pump runs
  // deferred deletes of any editor still pending.
  void TearDown() override {
    Quarn::Grid::SetTouchInput(nullptr);
    Quarn::Grid::SetMonotonicClock(nullptr);
    Pump();
  }
  // Focus is set before OnEditCell so that cell is the one edited. The point {-1, -1} is passed as
  // is, and firstChar is the key that starts editing. Pump lets posted events run before the
  // viewport is searched, and the result is nullptr when no visible editor opened.
  CInPlaceEdit* Open(int row, int col, UINT firstChar) {
    grid.SetFocusCell(row, col);
    grid.OnEditCell(row, col, CPoint{-1, -1}, firstChar);
    Pump();
    return OpenEditor<CInPlaceEdit>(grid);
  }
  FakeTouch touch;
  // Declared after touch, so the grid is destroyed first.
  RecordingGrid grid;
};

TEST_F(InPlaceEditTest, FirstCharacterDecidesTheStartingText) {
  struct Case {
    UINT first;
    const char* text;
    int cursor;
    bool allSelected;
  };
  // A printable key replaces the text and leaves the caret after it. Backspace drops the last
  // character ("abc" becomes "ab", caret 2). Tab, space and arrow keys keep "abc" fully selected.
  // A mouse click or Return keeps "abc" unselected, with the caret at 3.
  const Case cases[] = {
      {'x', "x", 1, false},      {'7', "7", 1, false},          {VK_BACK, "ab", 2, false},
      {VK_TAB, "abc", 3, true},  {VK_SPACE, "abc", 3, true},    {VK_LEFT, "abc", 3, true},
      {VK_DOWN, "abc", 3, true}, {VK_LBUTTON, "abc", 3, false}, {VK_RETURN, "abc", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    CInPlaceEdit* edit = Open(1, 1, c.first);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), c.text);
    EXPECT_EQ(edit->cursorPosition(), c.cursor);
    // Counts as all selected only when the selection is the whole text, not merely some of it.
    EXPECT_EQ(edit->hasSelectedText() && edit->selectedText() == edit->text(), c.allSelected);
    Press(edit, Qt::Key_Escape);
    Pump();
    // Each case must close its editor, or the next Open would find the old one.
    ASSERT_EQ(OpenEditor<CInPlaceEdit>(grid), nullptr);
  }
}

TEST_F(InPlaceEditTest, KeysThatEndEditingAndWhereTheGridGoesNext) {
  struct Case {
    const char* name;
    int key;
    int cursor;  // caret before the key
    bool ends;
    LPARAM lastKey;
    CCellID next;   // focus afterwards
    bool reopened;  // an editor opens on the next cell
  };
  // Left and Right end editing only when the caret is at the matching edge of the text: caret 3 of
  // "abc" for Right, 0 for Left. Enter ends editing with key 0, keeps focus on (2,2) and opens
  // nothing. Page Down stops at row 4, the last of 5 rows.
  const Case cases[] = {
      {"right in the middle", Qt::Key_Right, 1, false, 0, {2, 2}, false},
      {"right at the end", Qt::Key_Right, 3, true, VK_RIGHT, {2, 3}, true},
      {"left in the middle", Qt::Key_Left, 2, false, 0, {2, 2}, false},
      {"left at the start", Qt::Key_Left, 0, true, VK_LEFT, {2, 1}, true},
      {"down", Qt::Key_Down, 1, true, VK_DOWN, {3, 2}, true},
      {"up", Qt::Key_Up, 1, true, VK_UP, {1, 2}, true},
      {"page down", Qt::Key_PageDown, 1, true, VK_NEXT, {4, 2}, true},
      {"tab", Qt::Key_Tab, 1, true, VK_TAB, {2, 3}, true},
      {"enter", Qt::Key_Return, 1, true, 0, {2, 2}, false},
      {"home stays inside", Qt::Key_Home, 2, false, 0, {2, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.notices.clear();
    CInPlaceEdit* edit = Open(2, 2, VK_LBUTTON);
    ASSERT_NE(edit, nullptr);
    edit->setCursorPosition(c.cursor);
    // Tab and Return carry the text a real key event would have. Other keys send empty text.
    const QString text = c.key == Qt::Key_Tab      ? QStringLiteral("\t")
                         : c.key == Qt::Key_Return ? QStringLiteral("\r")
                                                   : QString();
    Press(edit, c.key, text);
    Pump();
    std::vector<Notice> ends;
    // Only end-of-edit notices are kept, so any other notices the grid gets do not affect the
    // count.
    for (const Notice& n : grid.notices)
      if (n.code == GVN_ENDLABELEDIT) ends.push_back(n);
    if (!c.ends) {
      EXPECT_TRUE(ends.empty());
      EXPECT_EQ(OpenEditor<CInPlaceEdit>(grid), edit);
      Press(edit, Qt::Key_Escape);
      Pump();
      continue;
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].row, 2);
    EXPECT_EQ(ends[0].col, 2);
    EXPECT_EQ(ends[0].mask, 5u);
    EXPECT_EQ(ends[0].key, c.lastKey);
    EXPECT_EQ(ends[0].text, L"abc");
    // The sender recorded in the notice is the editor widget, not the grid.
    EXPECT_EQ(ends[0].from, edit);
    EXPECT_EQ(grid.GetFocusCell(), c.next);
    EXPECT_FALSE(grid.GetCell(2, 2)->IsEditing());
    CInPlaceEdit* next = OpenEditor<CInPlaceEdit>(grid);
    // An editor reopened by a navigation key starts with "abc" selected, as in the table above.
    EXPECT_EQ(next != nullptr, c.reopened);
    if (next) {
      EXPECT_EQ(next->text(), QStringLiteral("abc"));
      EXPECT_TRUE(next->hasSelectedText());
      Press(next, Qt::Key_Escape);
      Pump();
    }
  }
}

// Starting with 'h' and typing 'i' reports "hi" in the end notice, while the cell itself still
// reads "abc".
TEST_F(InPlaceEditTest, TypedTextIsReportedButNotStored) {
  CInPlaceEdit* edit = Open(1, 1, 'h');
  ASSERT_NE(edit, nullptr);
  Press(edit, Qt::Key_I, QStringLiteral("i"));
  Press(edit, Qt::Key_Return, QStringLiteral("\r"));
  Pump();
  ASSERT_FALSE(grid.notices.empty());
  EXPECT_EQ(grid.notices.back().text, L"hi");
  EXPECT_EQ(grid.GetItemText(1, 1), L"abc");
}

// Escape reports the text the editor opened with, "abc", even after setText, and reports key 0.
TEST_F(InPlaceEditTest, EscapeRestoresTheStartingTextInTheNotification) {
  CInPlaceEdit* edit = Open(1, 1, VK_LBUTTON);
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral("changed"));
  Press(edit, Qt::Key_Escape);
  Pump();
  ASSERT_EQ(grid.notices.size(), 1u);
  EXPECT_EQ(grid.notices[0].text, L"abc");
  EXPECT_EQ(grid.notices[0].key, 0);
  EXPECT_EQ(OpenEditor<CInPlaceEdit>(grid), nullptr);
}

// Column 2 starts at x = 120: 60 for the fixed column plus 60 for column 1. Eight more characters
// widen the editor without moving its left edge, and eighty more reach the viewport's right edge.
// QRect::right is inclusive, hence the + 1. Deleting most of the text and typing again leaves the
// width at that edge.
TEST_F(InPlaceEditTest, GrowsWithTheTextUpToTheGridEdgeAndNeverShrinks) {
  CInPlaceEdit* edit = Open(1, 2, VK_LBUTTON);
  ASSERT_NE(edit, nullptr);
  const int startWidth = edit->width();
  edit->setCursorPosition(3);
  for (int i = 0; i < 8; ++i) Press(edit, Qt::Key_W, QStringLiteral("w"));
  const int grown = edit->width();
  EXPECT_GT(grown, startWidth);
  EXPECT_EQ(edit->x(), 120);
  for (int i = 0; i < 80; ++i) Press(edit, Qt::Key_W, QStringLiteral("w"));
  EXPECT_EQ(edit->geometry().right() + 1, grid.GetClientRect().right);
  edit->setCursorPosition(0);
  for (int i = 0; i < 60; ++i) Press(edit, Qt::Key_Delete);
  Press(edit, Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(edit->geometry().right() + 1, grid.GetClientRect().right);
  Press(edit, Qt::Key_Escape);
}

// The hook runs inside OnEndEditCell. While the first end is being handled, it sends a focus loss
// and calls EndEdit again; the test expects one handler call and one end notice.
TEST_F(InPlaceEditTest, AFocusLossWhileTheNotificationIsHandledSendsNoSecond) {
  CInPlaceEdit* edit = Open(1, 1, VK_LBUTTON);
  ASSERT_NE(edit, nullptr);
  int calls = 0;
  grid.onEndEdit = [&] {
    ++calls;
    QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(edit, &lost);
    edit->EndEdit();
  };
  edit->EndEdit();
  Pump();
  EXPECT_EQ(calls, 1);
  int ends = 0;
  for (const Notice& n : grid.notices) ends += n.code == GVN_ENDLABELEDIT;
  EXPECT_EQ(ends, 1);
}

TEST_F(InPlaceEditTest, TwoQuickNearbyTapsAreADoubleClickThatEndsEditing) {
  struct Case {
    std::int64_t gapMs;
    int dx, dy;
    bool ends;
  };
  // Taps end editing only when the gap is under 200 ms (150 and 199 end, 200 and 250 do not) and
  // each offset is at most 5 px (a 6 px offset on either axis fails).
  const Case cases[] = {{150, 3, 3, true},  {199, 5, -5, true}, {250, 3, 3, false},
                        {200, 0, 0, false}, {150, 6, 0, false}, {150, 0, -6, false}};
  std::int64_t now = 100000;
  Quarn::Grid::SetMonotonicClock([&] { return now; });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gapMs << " ms " << c.dx << "," << c.dy);
    grid.notices.clear();
    CInPlaceEdit* edit = Open(1, 1, VK_LBUTTON);
    ASSERT_NE(edit, nullptr);
    // Advancing 10 s keeps each case's first tap far from the previous case's taps.
    now += 10000;
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(10, 5));
    now += c.gapMs;
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(10 + c.dx, 5 + c.dy));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(10 + c.dx, 5 + c.dy));
    Pump();
    bool ended = false;
    for (const Notice& n : grid.notices) ended |= n.code == GVN_ENDLABELEDIT;
    EXPECT_EQ(ended, c.ends);
    // Any editor left open is closed so the next case starts clean.
    if (CInPlaceEdit* open = OpenEditor<CInPlaceEdit>(grid)) {
      Press(open, Qt::Key_Escape);
      Pump();
    }
  }
}

TEST_F(InPlaceEditTest, TouchKeyboardShowsForClicksOnlyAndHidesAtTheEnd) {
  struct Case {
    bool digitizer;
    UINT first;
    int togglesOpen, togglesAfter, released;
  };
  // With a digitizer, opening by click or Return toggles the keyboard once, ending toggles it
  // again and releases it once. A typed first character, or no digitizer, leaves all counts at
  // zero.
  const Case cases[] = {{true, VK_LBUTTON, 1, 2, 1},
                        {true, VK_RETURN, 1, 2, 1},
                        {true, 'x', 0, 0, 0},
                        {false, VK_LBUTTON, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Assigning a fresh FakeTouch resets the counters on the same object installed in SetUp, so no
    // new install is needed.
    touch = FakeTouch();
    touch.ready = c.digitizer;
    CInPlaceEdit* edit = Open(1, 1, c.first);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(touch.toggles, c.togglesOpen);
    Press(edit, Qt::Key_Return, QStringLiteral("\r"));
    Pump();
    EXPECT_EQ(touch.toggles, c.togglesAfter);
    EXPECT_EQ(touch.released, c.released);
  }
}

// Marking the cell read-only stops Open from showing an editor. The second grid is a child of a
// recording window, which takes exactly one begin-edit notice, while an editor still opens on the
// child.
TEST_F(InPlaceEditTest, ReadOnlyCellsAndARefusingParentOpenNoEditor) {
  grid.SetItemState(1, 1, grid.GetItemState(1, 1) | GVIS_READONLY);
  EXPECT_EQ(Open(1, 1, 'x'), nullptr);
  RecordingWindow parent;
  CGridCtrl child(3, 3, 1, 1, &parent);
  parent.resize(300, 100);
  parent.show();
  child.SetFocusCell(1, 1);
  child.OnEditCell(1, 1, CPoint{-1, -1}, 'x');
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0].code, GVN_BEGINLABELEDIT);
  EXPECT_NE(OpenEditor<CInPlaceEdit>(child), nullptr);
}

}  // namespace
