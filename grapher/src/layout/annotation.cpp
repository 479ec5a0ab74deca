// Annotation, its editor and AnnotationManager: free text boxes on a chart.
#include "quarn/chart/annotation.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/dragger.h"

namespace Quarn::Chart {
namespace {

constexpr COLORREF kAnnotationColor = 0xE0FFFF;  // light yellow

}  // namespace

Annotation::Annotation(ChartCtrl& chart) : TextShapePosition(chart) {
  GetBrush().SetColor(kAnnotationColor);
}

Annotation::Annotation(ChartCtrl& chart, const std::wstring& text, int left, int top)
    : Annotation(chart) {
  SetText(text);
  SetLeft(left);
  SetTop(top);
}

Annotation::Annotation(const Annotation& other)
    : TextShapePosition(other), editable_(other.editable_), movable_(other.movable_) {}

Annotation::~Annotation() = default;

// editing_ is set before the editor opens, so OnSetCursor already stops showing the move cursor.
// If Begin fails, the editor has already scheduled its own deletion through Finish, so only the
// flag is reset here.
void Annotation::BeginEditing() {
  editing_ = true;
  auto* editor = new AnnotationInPlaceEdit(*this, link_);
  if (!editor->Begin(GetRect(), GetText())) editing_ = false;
}

// The editor passes back text with "\r\n" line breaks, the same form GetText holds. An unchanged
// box therefore returns early, with no notification to the parent and no repaint.
void Annotation::OnEndEdit(const std::wstring& text) {
  editing_ = false;
  if (text == GetText()) return;
  SetText(text);
  GetChart().SendMessageToParent(NM_CHART_ANNOTATION_CHANGED, *this);
  GetChart().Invalidate(false);
}

void Annotation::OnDraw(Canvas& canvas) {
  if (!IsVisible()) return;
  // A box without text keeps the size the program gave it.
  if (GetLinesCount() > 0) CalcSize(canvas);
  Draw(canvas, GetLeft(), GetTop());
}

bool Annotation::HitTest(CPoint point) const {
  // Hidden annotations are never hit, so they get no clicks, double clicks or move cursor.
  return IsVisible() && GetRect().PtInRect(point);
}

// StartDragging runs a modal mouse loop, so this call returns only when the drag ends. It returns
// true for any drag that started, even one cancelled with Escape or one where the mouse never
// moved.
bool Annotation::OnClick(CPoint point) {
  if (!HitTest(point) || !movable_) return false;
  ChartCtrl& chart = GetChart();
  // A chart that is not on screen gets no mouse input to end a drag with.
  if (!chart.IsWindow() || !chart.isVisible()) return false;
  const CPoint topLeft(GetLeft(), GetTop());
  // The dragger also reports the start itself; only moves change the box.
  bool started = false;
  // With incremental false, every call gets the original press point as start. The offset is
  // always measured from the box's position before the drag.
  Dragger(chart).StartDragging(
      point,
      [this, topLeft, &started](CPoint start, CPoint current) {
        if (!started) {
          started = true;
          return;
        }
        OnDrag(topLeft, start, current);
      },
      false);
  return true;
}

// Example: topLeft (10,20), press at (50,50), mouse now at (55,48) gives left 15 and top 18. The
// parent is notified on every move, not only at the end.
void Annotation::OnDrag(CPoint topLeft, CPoint start, CPoint current) {
  SetLeft(topLeft.x + current.x - start.x);
  SetTop(topLeft.y + current.y - start.y);
  GetChart().SendMessageToParent(NM_CHART_ANNOTATION_CHANGED, *this);
  GetChart().Invalidate(false);
}

bool Annotation::OnDblClk(CPoint point) {
  if (!HitTest(point) || !editable_) return false;
  BeginEditing();
  return true;
}

bool Annotation::OnSetCursor(CPoint point) {
  // No move cursor while the in-place editor is open, so the edit box keeps its text cursor.
  if (!HitTest(point) || !movable_ || editing_) return false;
  GetChart().setCursor(Qt::SizeAllCursor);
  return true;
}

// ---- editor ----

AnnotationInPlaceEdit::AnnotationInPlaceEdit(Annotation& annotation, InPlaceEditLink& link)
    : core_(*this, annotation.GetChart(), link),
      annotation_(&annotation),
      font_(annotation.GetFont().CreateFontW()) {}

AnnotationInPlaceEdit::~AnnotationInPlaceEdit() = default;

// If Open fails, for example when the chart has no window, Finish hides this editor and schedules
// its deletion. The caller must not use it after a false result.
bool AnnotationInPlaceEdit::Begin(const CRect& rect, const std::wstring& text) {
  if (!core_.Open()) {
    core_.Finish();
    return false;
  }
  rect_ = rect;
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(font_);
  // Geometry is at least 1x1 even for an empty annotation rectangle.
  setGeometry(rect_.left, rect_.top, std::max(rect_.Width(), 1), std::max(rect_.Height(), 1));
  initial_ = text;
  show();
  // Carriage returns are dropped so each "\r\n" becomes one line break in the editor.
  // focusOutEvent adds them back.
  setPlainText(QString::fromStdWString(text).remove(QLatin1Char('\r')));
  selectAll();
  ensureCursorVisible();
  setFocus(Qt::OtherFocusReason);
  // Connected only after the text is filled in, so the initial setPlainText does not resize the
  // box.
  connect(this, &QPlainTextEdit::textChanged, this, [this] { Grow(); });
  return true;
}

void AnnotationInPlaceEdit::Grow() {
  // The text wrapped at the plot's width, with 4 pixels of room on each side.
  const CRect& plot = core_.GetChart().GetChartPlot();
  const QRect bounds(0, 0, std::max(plot.Width(), 1), std::max(plot.Height(), 1));
  QRect measured = QFontMetrics(font_).boundingRect(bounds, Qt::TextWordWrap, toPlainText());
  measured.adjust(-4, -4, 4, 4);
  const CRect client = core_.ChartClient();
  // The box only grows and never shrinks, and it stops at the chart's client edges. Example: left
  // 100 with a measured width of 140 gives right 240, or client.right if that is smaller.
  if (rect_.Width() < measured.width())
    rect_.right = std::min(rect_.left + measured.width(), client.right);
  if (rect_.Height() < measured.height())
    rect_.bottom = std::min(rect_.top + measured.height(), client.bottom);
  setGeometry(rect_.left, rect_.top, std::max(rect_.Width(), 1), std::max(rect_.Height(), 1));
}

void AnnotationInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // The text from the start goes back, so ending this way changes nothing.
    setPlainText(QString::fromStdWString(initial_).remove(QLatin1Char('\r')));
    event->accept();
    // Moving focus to the chart fires focusOutEvent, which ends the edit with the restored text.
    core_.FocusChart();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void AnnotationInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  // Focus lost to a popup, such as a context menu, does not end the edit.
  if (event->reason() == Qt::PopupFocusReason) return;
  // OnEndEdit notifies the parent, which may destroy this editor. The guard shows whether Finish
  // may still be called.
  QPointer<AnnotationInPlaceEdit> alive(this);
  // False after the owner died or after another editor replaced this one; then the text is
  // dropped.
  if (core_.MayCallOwner()) {
    // Line breaks in the annotation's own form, so an unchanged text compares equal.
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    annotation_->OnEndEdit(text.toStdWString());
  }
  if (!alive.isNull()) core_.Finish();
}

// ---- manager ----

AnnotationManager::AnnotationManager() = default;
AnnotationManager::~AnnotationManager() = default;

void AnnotationManager::Add(const boost::shared_ptr<Annotation>& annotation) {
  // Null pointers are ignored. The same annotation may be added twice and is then drawn twice.
  if (annotation) list_.push_back(annotation);
}

void AnnotationManager::Remove(const boost::shared_ptr<Annotation>& annotation) {
  // Removes every entry that holds this annotation, including duplicates. An annotation not in the
  // list leaves it unchanged.
  list_.erase(std::remove(list_.begin(), list_.end(), annotation), list_.end());
}

AnnotationManager::iterator AnnotationManager::Remove(const_iterator position) {
  return list_.erase(position);
}

AnnotationManager::iterator AnnotationManager::Remove(unsigned index) {
  // index must be below the list size; the returned iterator points to the entry after the removed
  // one.
  return list_.erase(list_.begin() + index);
}

void AnnotationManager::Clear() {
  list_.clear();
}

void AnnotationManager::OnDraw(Canvas& canvas) {
  // Draws from a copy, so an annotation's drawing code may add or remove annotations without
  // invalidating this loop.
  const List annotations = list_;
  for (const auto& a : annotations) a->OnDraw(canvas);
}

Annotation* AnnotationManager::HitTest(CPoint point) const {
  // Searched from the back: the last added annotation is drawn on top, so it wins where boxes
  // overlap.
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
    if ((*it)->HitTest(point)) return it->get();
  }
  return nullptr;
}

bool AnnotationManager::HitTest(CPoint point, boost::shared_ptr<Annotation>& found) const {
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
    if ((*it)->HitTest(point)) {
      found = *it;
      return true;
    }
  }
  return false;
}

}  // namespace Quarn::Chart
