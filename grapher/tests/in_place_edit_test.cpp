// In-place editors of titles and cursor markers, and annotations: their lines in and out, Escape,
// growth, self-deletion, an owner that goes while its editor is open, dragging and editing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "quarn/chart/annotation.h"
#include "quarn/chart/in_place_edit.h"
#include "quarn/chart/title.h"
#include "tool_probes.h"

using namespace Quarn::Chart;
using tool_probes::Script;
using tool_probes::SendKey;
using tool_probes::SendMouse;

namespace {

using Lines = std::vector<std::wstring>;

// A synthetic focus-out; the editors hand back their lines when they get one.
void LoseFocus(QWidget* editor) {
  QFocusEvent e(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(editor, &e);
}

// Sends a key press only. The text is what the key inserts.
void TypeKey(QWidget* editor, int key, const QString& text = QString()) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(editor, &e);
}

// Runs pending deleteLater requests, so a QPointer can show that an editor deleted itself.
void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An owner of a multi-line text: what a title or a cursor marker does with its editor.
struct Owner {
  // Shared by the owner and its editor. IsOpen reports whether an editor is open on it.
  InPlaceEditLink link;
  // Each list of lines an editor handed back, in order.
  std::vector<Lines> ended;
};

struct EditorFixture : testing::Test {
  // Shown, because an editor opens only over a live chart window.
  EditorFixture() : placed(300, 200) { placed.window.show(); }
  // Editors still waiting to be deleted are removed before the chart goes.
  ~EditorFixture() override { FlushDeletes(); }
  // The callback captures the owner by reference. The QPointer lets tests see whether the editor
  // still exists.
  QPointer<MultiLineInPlaceEdit> Open(Owner& owner, const Lines& lines,
                                      CRect rect = CRect(10, 10, 60, 30)) {
    auto* editor = new CursorMarkerInPlaceEdit(
        *placed.chart, font(), owner.link, [&owner](const Lines& l) { owner.ended.push_back(l); });
    EXPECT_TRUE(editor->Begin(rect, lines));
    return editor;
  }
  const ChartFont& font() {
    static ChartFont f(*placed.chart);
    return f;
  }
  probes::PlacedChart placed;
};

TEST_F(EditorFixture, ShowsTheLinesAndHandsThemBackOnFocusLoss) {
  Owner owner;
  QPointer<MultiLineInPlaceEdit> editor = Open(owner, {L"a", L"b"});
  // Lines are joined with a newline for the editor.
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("a\nb"));
  EXPECT_TRUE(owner.link.IsOpen());
  LoseFocus(editor);
  ASSERT_EQ(owner.ended.size(), 1u);
  EXPECT_EQ(owner.ended[0], (Lines{L"a", L"b"}));
  EXPECT_FALSE(owner.link.IsOpen());
  FlushDeletes();
  // Deletion comes only after the posted events are delivered.
  EXPECT_TRUE(editor.isNull());  // it deleted itself
}

struct TypingCase {
  const char* name;
  std::vector<std::pair<int, QString>> keys;
  Lines lines;
};

class Typing : public EditorFixture, public testing::WithParamInterface<TypingCase> {};

// The first typed key replaces "old", as every expected list shows.
TEST_P(Typing, YieldsTheLines) {
  Owner owner;
  QPointer<MultiLineInPlaceEdit> editor = Open(owner, {L"old"});
  for (const auto& [key, text] : GetParam().keys) TypeKey(editor, key, text);
  LoseFocus(editor);
  ASSERT_EQ(owner.ended.size(), 1u);
  EXPECT_EQ(owner.ended[0], GetParam().lines);
}

// Return splits a line, a trailing Return gives an empty last line, and Delete on the replaced
// text leaves one empty line. The last argument names each case.
INSTANTIATE_TEST_SUITE_P(
    MultiLineInPlaceEdit, Typing,
    testing::Values(TypingCase{"ReturnStartsALine",
                               {{Qt::Key_X, "x"}, {Qt::Key_Return, "\r"}, {Qt::Key_Y, "y"}},
                               {L"x", L"y"}},
                    TypingCase{"TrailingBreakGivesAnEmptyLastLine",
                               {{Qt::Key_X, "x"}, {Qt::Key_Return, "\r"}},
                               {L"x", L""}},
                    TypingCase{"EmptiedGivesOneEmptyLine", {{Qt::Key_Delete, ""}}, {L""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Escape drops the typed text, and the later focus loss hands back nothing.
TEST_F(EditorFixture, EscapeCancelsAndCloses) {
  Owner owner;
  QPointer<MultiLineInPlaceEdit> editor = Open(owner, {L"keep"});
  TypeKey(editor, Qt::Key_X, "x");
  SendKey(*editor, Qt::Key_Escape);
  LoseFocus(editor);
  EXPECT_TRUE(owner.ended.empty());
  FlushDeletes();
  EXPECT_TRUE(editor.isNull());
}

TEST_F(EditorFixture, AnOwnerThatGoesIsNeverCalled) {
  auto owner = std::make_unique<Owner>();
  QPointer<MultiLineInPlaceEdit> editor = Open(*owner, {L"a"});
  owner.reset();  // the callback would write into freed memory
  // The editor still exists but is hidden at once. The focus loss that follows calls no one.
  ASSERT_FALSE(editor.isNull());
  EXPECT_FALSE(editor->isVisible());
  LoseFocus(editor);
  FlushDeletes();
  EXPECT_TRUE(editor.isNull());
}

// Both editors use one link, so opening the second closes the first. The first's later focus loss
// sends nothing.
TEST_F(EditorFixture, ASecondEditorClosesTheFirstWithoutACall) {
  Owner owner;
  QPointer<MultiLineInPlaceEdit> first = Open(owner, {L"1"});
  QPointer<MultiLineInPlaceEdit> second = Open(owner, {L"2"});
  LoseFocus(first);
  EXPECT_TRUE(owner.ended.empty());
  LoseFocus(second);
  EXPECT_EQ(owner.ended, (std::vector<Lines>{{L"2"}}));
}

TEST_F(EditorFixture, GrowsToTheRightButNotPastTheChart) {
  Owner owner;
  // A 10-pixel-wide box at x 200 in a 300-pixel chart, with room to grow.
  QPointer<MultiLineInPlaceEdit> editor = Open(owner, {L""}, CRect(200, 10, 210, 30));
  const int before = editor->GetEditRect().Width();
  for (int i = 0; i < 6; ++i) TypeKey(editor, Qt::Key_W, "w");
  EXPECT_GT(editor->GetEditRect().Width(), before);
  const int grown = editor->GetEditRect().Width();
  TypeKey(editor, Qt::Key_Backspace);
  EXPECT_EQ(editor->GetEditRect().Width(), grown);  // it never shrinks
  for (int i = 0; i < 60; ++i) TypeKey(editor, Qt::Key_W, "w");
  EXPECT_LE(editor->GetEditRect().right, placed.chart->GetClientRect().right);
  // Matches the 20-pixel height of the box it was opened on.
  EXPECT_EQ(editor->GetEditRect().Height(), 20);  // the height never changes
  LoseFocus(editor);
}

TEST_F(EditorFixture, AClickedTitleIsEditedInPlace) {
  Header& header = placed.chart->GetHeader();
  header.SetLines({L"old"});
  // Laid out so the header has a box for the editor to cover.
  placed.Layout();
  header.BeginEditing();
  // The title editor is created as a child of the chart.
  auto* editor = placed.chart->findChild<TitleInPlaceEdit*>();
  ASSERT_NE(editor, nullptr);
  TypeKey(editor, Qt::Key_X, "x");
  TypeKey(editor, Qt::Key_Return, "\r");
  TypeKey(editor, Qt::Key_Y, "y");
  LoseFocus(editor);
  EXPECT_EQ(header.GetLines(), (Lines{L"x", L"y"}));
}

// With no window, Begin fails, leaves the link closed and still schedules the editor's own
// deletion.
TEST(InPlaceEdit, WithoutAChartWindowNothingOpensAndNothingLeaks) {
  ChartCtrl chart;  // never created
  ChartFont font(chart);
  Owner owner;
  QPointer<TitleInPlaceEdit> editor(
      new TitleInPlaceEdit(chart, font, owner.link, [](const Lines&) {}));
  EXPECT_FALSE(editor->Begin(CRect(0, 0, 10, 10), {L"t"}));
  EXPECT_FALSE(owner.link.IsOpen());
  FlushDeletes();
  EXPECT_TRUE(editor.isNull());

  Annotation annotation(chart, L"note", 5, 5);
  annotation.BeginEditing();
  EXPECT_FALSE(annotation.IsEditing());
  EXPECT_EQ(annotation.GetEditor(), nullptr);
  FlushDeletes();
}

// ---- annotations ----

struct Annotations : testing::Test {
  Annotations() : placed(300, 200), chart(*placed.chart) {
    placed.window.show();
    // Placed at 40,50; its size comes from layout.
    note = boost::shared_ptr<Annotation>(new Annotation(chart, L"note", 40, 50));
    chart.AddAnnotation(note);
    placed.Layout();  // sizes the box to its text
  }
  ~Annotations() override { FlushDeletes(); }
  // Two pixels inside the top-left corner.
  CPoint Inside() const { return CPoint(note->GetLeft() + 2, note->GetTop() + 2); }
  // Counts only annotation-changed codes among all the recorded notifications.
  int Changes(const probes::NotifyLog& log) const {
    const auto codes = log.Codes();
    return static_cast<int>(std::count(codes.begin(), codes.end(), NM_CHART_ANNOTATION_CHANGED));
  }
  probes::PlacedChart placed;
  ChartCtrl& chart;
  boost::shared_ptr<Annotation> note;
};

TEST_F(Annotations, HitTestTakesTheTopmostAndExcludesTheFarEdges) {
  // The default colour as a COLORREF.
  EXPECT_EQ(note->GetColor(), 0xE0FFFFu);
  ASSERT_GT(note->GetWidth(), 0);
  auto over = boost::shared_ptr<Annotation>(new Annotation(chart));
  over->SetLeft(note->GetLeft());
  over->SetTop(note->GetTop());
  over->SetWidth(5);
  over->SetHeight(5);
  // Added last, so it is the topmost and wins the shared corner.
  chart.AddAnnotation(over);
  boost::shared_ptr<Annotation> found;
  ASSERT_TRUE(
      chart.GetAnnotationManager().HitTest(CPoint(note->GetLeft() + 1, note->GetTop() + 1), found));
  EXPECT_EQ(found, over);
  // The box spans left..left+width exclusive, and likewise for height.
  EXPECT_FALSE(note->HitTest(CPoint(note->GetLeft() + note->GetWidth(), note->GetTop() + 1)));
  EXPECT_FALSE(note->HitTest(CPoint(note->GetLeft() + 1, note->GetTop() + note->GetHeight())));
  EXPECT_TRUE(note->HitTest(
      CPoint(note->GetLeft() + note->GetWidth() - 1, note->GetTop() + note->GetHeight() - 1)));
}

TEST_F(Annotations, DragMovesTheBoxAndNotifiesEveryMove) {
  const CPoint start = Inside();
  const CPoint topLeft(note->GetLeft(), note->GetTop());
  probes::NotifyLog log(chart);
  // Steps that run during the drag loop the press starts: two moves, then the release.
  Script(&chart, {[&] {
                    SendMouse(chart, QEvent::MouseMove, CPoint(start.x + 4, start.y - 2),
                              Qt::NoButton, Qt::LeftButton);
                  },
                  [&] {
                    SendMouse(chart, QEvent::MouseMove, CPoint(start.x + 10, start.y - 5),
                              Qt::NoButton, Qt::LeftButton);
                  },
                  [&] {
                    SendMouse(chart, QEvent::MouseButtonRelease, CPoint(start.x + 10, start.y - 5),
                              Qt::LeftButton);
                  }});
  SendMouse(chart, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // The box ends offset by the final move, (+10,-5), not by the sum of both moves.
  EXPECT_EQ(note->GetLeft(), topLeft.x + 10);
  EXPECT_EQ(note->GetTop(), topLeft.y - 5);
  // One notification per move; the release sends none.
  EXPECT_EQ(Changes(log), 2);
  // The drag lets go of the mouse grab.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(Annotations, DoubleClickEditsAndACommitChangesTheText) {
  SendMouse(chart, QEvent::MouseButtonDblClick, Inside(), Qt::LeftButton, Qt::LeftButton);
  ASSERT_TRUE(note->IsEditing());
  QPointer<QWidget> editor = note->GetEditor();
  ASSERT_FALSE(editor.isNull());
  // No move cursor is offered while editing.
  EXPECT_FALSE(note->OnSetCursor(Inside()));  // no move cursor while editing
  probes::NotifyLog log(chart);
  TypeKey(editor, Qt::Key_Z, "z");  // replaces the selected text
  LoseFocus(editor);
  EXPECT_FALSE(note->IsEditing());
  EXPECT_EQ(note->GetText(), L"z");
  EXPECT_EQ(Changes(log), 1);
  FlushDeletes();
  EXPECT_TRUE(editor.isNull());
}

TEST_F(Annotations, UnchangedOrEscapedEditsSendNothing) {
  // Once committing unchanged text, once after Escape. Neither changes the text or notifies.
  for (const bool escape : {false, true}) {
    note->BeginEditing();
    QPointer<QWidget> editor = note->GetEditor();
    ASSERT_FALSE(editor.isNull());
    probes::NotifyLog log(chart);
    if (escape) {
      TypeKey(editor, Qt::Key_Q, "q");
      SendKey(*editor, Qt::Key_Escape);
    }
    LoseFocus(editor);
    EXPECT_EQ(note->GetText(), L"note");
    EXPECT_EQ(Changes(log), 0) << escape;
    EXPECT_FALSE(note->IsEditing());
    FlushDeletes();
  }
}

TEST_F(Annotations, RemovedWhileEditingClosesTheEditorQuietly) {
  note->BeginEditing();
  QPointer<QWidget> editor = note->GetEditor();
  ASSERT_FALSE(editor.isNull());
  // The editor is open while its annotation is removed and destroyed. Its later focus loss only
  // deletes the editor.
  chart.RemoveAnnotation(note);
  note.reset();  // the last reference: the annotation is gone
  LoseFocus(editor);
  FlushDeletes();
  EXPECT_TRUE(editor.isNull());
}

}  // namespace
