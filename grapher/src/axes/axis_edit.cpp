// Axis titles and label records, hit testing of an axis, and in-place editing of its end labels
// and its title.
#include "quarn/chart/axis_edit.h"

#include <QKeyEvent>
#include <quarn/number_parse.h>

#include <cmath>

#include "quarn/chart/axes.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

// --- AxisTitle ---

AxisTitle::AxisTitle(ChartCtrl& chart, Axis* axis, bool horizontal, bool secondary)
    : TextShape(chart), axis_(axis), horizontal_(horizontal) {
  // A horizontal title lies flat at angle 0; a vertical title reads upward at 90 on the primary
  // (left) side and downward at -90 on the secondary (right) side.
  GetFont().SetAngle(DefaultFontAngle(horizontal, secondary));
}

AxisTitle::~AxisTitle() = default;

int AxisTitle::DefaultFontAngle(bool horizontal, bool secondary) {
  if (horizontal) return 0;
  return secondary ? -90 : 90;
}

// The horizontal primary axis is the bottom one and its secondary the top; the vertical primary is
// the left and its secondary the right.
Axis& AxisTitle::GetAxis(ChartCtrl& chart, bool horizontal, bool secondary) {
  if (horizontal) return secondary ? chart.GetTopAxis() : chart.GetBottomAxis();
  return secondary ? chart.GetRightAxis() : chart.GetLeftAxis();
}

void AxisTitle::SetCaption(const std::wstring& caption) {
  if (caption != caption_) caption_ = caption;
}

void AxisTitle::SetText(const std::wstring& text) {
  // The address check skips the copy when the caller passes caption_ itself back in.
  if (&text != &caption_) caption_ = text;
}

// Width and height are zeroed first, so a hidden or empty title takes no room in layout. For a
// turned font (the angle is not a multiple of 180) the text extent's sides swap. For example, an
// extent of 60x14 at angle 90 gives width 16 and height 62, each side padded by 2.
void AxisTitle::CalcSize(Canvas& canvas) {
  SetWidth(0);
  SetHeight(0);
  if (!IsVisible() || caption_.empty()) return;
  const CSize size = canvas.GetTextExtent(caption_, GetFont());
  const bool vertical = GetFont().GetAngle() % 180 != 0;
  SetWidth((vertical ? size.cy : size.cx) + 2);
  SetHeight((vertical ? size.cx : size.cy) + 2);
}

// The position is recorded and the size measured before drawing, so a later GetRect or hit test
// matches the text on screen.
void AxisTitle::OnDraw(Canvas& canvas, int x, int y) {
  if (!IsVisible() || caption_.empty()) return;
  SetTop(y);
  SetLeft(x);
  CalcSize(canvas);
  canvas.Text(x, y, caption_, GetFont());
}

// For a vertical title the stored top is the lower edge, so the rectangle spans height pixels
// upward from it.
CRect AxisTitle::GetRect() const {
  if (horizontal_)
    return CRect(GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight());
  return CRect(GetLeft(), GetTop() - GetHeight(), GetLeft() + GetWidth(), GetTop());
}

void AxisTitle::BeginEditing() {
  if (!editable_) return;
  // The editor is created on the heap. When Begin succeeds, the editor's Finish releases it
  // through deleteLater; a failed Begin deletes it here.
  auto* editor = new AxisTitleInPlaceEdit(*this);
  if (!editor->Begin(GetRect(), caption_)) delete editor;
}

void AxisTitle::OnEndEdit(const std::wstring& text) {
  SetCaption(text);
  GetChart().Invalidate(true);
}

// --- AxisLabel ---

AxisLabel::AxisLabel(Axis& axis, const std::wstring& text, Type type, const CRect& rect)
    : axis_(&axis), text_(text), type_(type), editType_(type), rect_(rect) {}

AxisLabel::~AxisLabel() = default;

// The axis' automatic flags and limits are saved before automatic ranging is turned off, so
// OnCancelEdit can put them back. shared_from_this requires this label to be owned by a
// boost::shared_ptr already, and the editor's copy keeps it alive while editing.
void AxisLabel::BeginEditing() {
  Axis& axis = *axis_;
  savedAutoMin_ = axis.IsAutomaticMinimum();
  savedAutoMax_ = axis.IsAutomaticMaximum();
  savedMin_ = axis.GetMinimum();
  savedMax_ = axis.GetMaximum();
  axis.SetAutomatic(false);
  auto* editor = new AxisLabelInPlaceEdit(shared_from_this(), editType_);
  if (!editor->Begin(rect_, text_)) delete editor;
}

void AxisLabel::OnCancelEdit() {
  Axis& axis = *axis_;
  // The automatic flags are restored directly on the fields, and SetRange then restores the saved
  // limits.
  axis.autoMin_ = savedAutoMin_;
  axis.autoMax_ = savedAutoMax_;
  axis.SetRange(savedMin_, savedMax_);
}

namespace {
// Whether an edited text begins with a number (after blanks): anything else would be read as 0.
bool HoldsNumber(const std::wstring& text) {
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= L'0' && text[i] <= L'9'; };
  // Only leading blanks are skipped: a sign, then an optional point, must come before a digit.
  std::size_t i = text.find_first_not_of(L" \t\r\n");
  if (i == std::wstring::npos) return false;
  if (text[i] == L'+' || text[i] == L'-') ++i;
  if (i < text.size() && text[i] == L'.') ++i;
  // "  -.25" passes because the sign and the point are skipped and '2' is a digit. "", "-", "."
  // and "abc" all fail.
  return digit(i);
}
}  // namespace

// A null editor changes nothing, not even the saved range, and the axis is left in manual mode.
void AxisLabel::OnEndEdit(AxisLabelInPlaceEdit* editor) {
  if (editor == nullptr) return;
  // A plain label (a category or an inner colour-bar label) stands for no limit.
  if (type_ == Plain) {
    OnCancelEdit();
    return;
  }
  const std::wstring text = editor->GetWindowText();
  const Type type = editor->GetLabelType();
  // Neither a text without a number nor an inner label changes a limit: the axis is left as it
  // was before editing began, and the parent hears nothing.
  if (type == Inner || !HoldsNumber(text)) {
    OnCancelEdit();
    return;
  }
  Axis& axis = *axis_;
  // The type read from the editor decides which limit is set. A label of any other type sets
  // neither limit, but the axis is still synced, redrawn and reported.
  const double value = MetricPrefixToDouble(text);
  if (type == Minimum) axis.SetMin(value);
  if (type == Maximum) axis.SetMax(value);
  Formatter& format = axis.GetFormat();
  // With a fixed decimal-places format, the digits typed after the point become the axis
  // precision. For example, "12.50" has its point at index 2 of 5 characters, giving 5-2-1 = 2
  // digits, and "7" gives 0.
  if (format.GetPattern() == Formatter::Fixed && format.GetPrecisionType() == DecimalPlaces) {
    const auto point = text.find(L'.');
    format.SetDigits(point == std::wstring::npos ? 0 : static_cast<int>(text.size() - point - 1));
  }
  // The axis is synced before the redraw and the notification, so the parent sees the new limits.
  axis.Sync();
  axis.GetChart().Invalidate(true);
  axis.GetChart().SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, &axis);
}

// --- Axis: hit testing and mouse ---

bool Axis::HitTest(CPoint point, bool withRect) const {
  // A hidden axis is never hit. The axis' own rectangle counts only when withRect is set, and
  // labels are tested before the title.
  if (!IsVisibleOnChart()) return false;
  if (withRect && rect_.PtInRect(point)) return true;
  for (const auto& label : labels_) {
    if (label->HitTest(point)) return true;
  }
  return title_.GetRect().PtInRect(point);
}

bool Axis::HitTest(CPoint point, AxisTitle*& title) {
  // The out-parameter is cleared first, so callers see null on a miss.
  title = nullptr;
  if (IsVisibleOnChart() && title_.IsVisible() && title_.GetRect().PtInRect(point)) title = &title_;
  return title != nullptr;
}

bool Axis::HitTest(CPoint point, boost::shared_ptr<AxisLabel>& label) const {
  // Labels are tested in list order and the first hit wins.
  label.reset();
  if (!IsVisibleOnChart()) return false;
  for (const auto& l : labels_) {
    if (l->HitTest(point)) {
      label = l;
      return true;
    }
  }
  return false;
}

namespace {
bool BeginLabelEdit(Axis& axis, CPoint point) {
  boost::shared_ptr<AxisLabel> label;
  if (!axis.HitTest(point, label)) return false;
  // The first label becomes the minimum and the last the maximum; any other label keeps its type.
  // With a single label the first test wins, so it edits the minimum.
  if (label == axis.GetLabel(0)) {
    label->SetLabelType(AxisLabel::Minimum);
  } else if (label == axis.GetLabel(axis.GetLabelCount() - 1)) {
    label->SetLabelType(AxisLabel::Maximum);
  }
  label->BeginEditing();
  return true;
}
}  // namespace

void Axis::OnClick(CPoint point) {
  if (!visible_ || !showLabels_ || !editable_) return;
  // A label under the point takes precedence; the title is edited only when no label was hit.
  if (BeginLabelEdit(*this, point)) return;
  AxisTitle* title = nullptr;
  if (HitTest(point, title) && title->IsEditable()) title->BeginEditing();
}

void Axis::OnDoubleClick(CPoint point) {
  if (!visible_ || !showLabels_ || !editable_) return;
  BeginLabelEdit(*this, point);
}

bool Axis::OnSetCursor(CPoint point) {
  if (!visible_ || !showLabels_ || !editable_) return false;
  boost::shared_ptr<AxisLabel> label;
  AxisTitle* title = nullptr;
  // An I-beam shows over any label and over an editable title. Returning true tells the caller the
  // cursor has been set.
  if (HitTest(point, label) || (HitTest(point, title) && title->IsEditable())) {
    GetChart().setCursor(Qt::IBeamCursor);
    return true;
  }
  return false;
}

// --- Editors ---

namespace {
void PrepareEditor(QLineEdit& edit, const ChartFont& font, const CRect& rect,
                   const std::wstring& text) {
  // The editor has no frame or margins and uses the label's font, so the edit text sits over the
  // drawn label. selectAll lets typing replace the old value, and setFocus makes a later focus
  // loss end the edit.
  edit.setFrame(false);
  edit.setTextMargins(0, 0, 0, 0);
  edit.setFont(font.CreateFontW());
  edit.setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  edit.setText(QString::fromStdWString(text));
  edit.selectAll();
  edit.show();
  edit.setFocus();
}

// Return and Enter end a one-line edit; Escape ends it cancelled.
bool IsEndKey(const QKeyEvent* event, bool& cancelled) {
  if (event->key() == Qt::Key_Escape) {
    // Escape marks the edit cancelled; Return and Enter leave the flag as it was.
    cancelled = true;
    return true;
  }
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

AxisLabelInPlaceEdit::AxisLabelInPlaceEdit(const boost::shared_ptr<AxisLabel>& label,
                                           AxisLabel::Type type)
    : QLineEdit(&label->GetAxis().GetChart()), label_(label), type_(type) {}

AxisLabelInPlaceEdit::~AxisLabelInPlaceEdit() = default;

bool AxisLabelInPlaceEdit::Begin(const CRect& rect, const std::wstring& text) {
  const Axis& axis = label_->GetAxis();
  CRect r = rect;
  // The box is widened one pixel on each side. A left axis right-aligns its text against the axis,
  // as its labels are drawn. A right axis gets one extra '0' width of room to type.
  r.InflateRect(1, 0);
  if (!axis.IsHorizontal() && !axis.IsSecondary()) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (!axis.IsHorizontal() && axis.IsSecondary())
    r.right += fontMetrics().horizontalAdvance(QLatin1Char('0'));
  initial_ = text;
  PrepareEditor(*this, axis.GetLabelsFont(), r, text);
  return true;
}

void AxisLabelInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  // End keys are consumed here and never reach QLineEdit.
  if (IsEndKey(event, cancelled_)) {
    Finish();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// Losing focus commits the edit unless Escape has already marked it cancelled.
void AxisLabelInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Finish();
}

void AxisLabelInPlaceEdit::Finish() {
  // finished_ makes a second call a no-op; hiding the focused editor after Return can itself
  // deliver a focus-out. deleteLater defers destruction until control returns to the event loop,
  // so this handler still runs on a live object.
  if (finished_) return;
  finished_ = true;
  if (cancelled_) {
    label_->OnCancelEdit();
  } else {
    label_->OnEndEdit(this);
  }
  hide();
  deleteLater();
}

AxisTitleInPlaceEdit::AxisTitleInPlaceEdit(AxisTitle& title)
    : QLineEdit(&title.GetChart()), title_(&title) {}

AxisTitleInPlaceEdit::~AxisTitleInPlaceEdit() = default;

bool AxisTitleInPlaceEdit::Begin(const CRect& rect, const std::wstring& text) {
  CRect r = rect;
  r.InflateRect(1, 0);
  initial_ = text;
  setFont(title_->GetFont().CreateFontW());
  // The box width comes from the current caption plus one '0', for room to type.
  const QSize size =
      fontMetrics().size(0, QString::fromStdWString(title_->GetCaption()) + QLatin1Char('0'));
  if (title_->GetAxis() != nullptr && title_->GetAxis()->IsHorizontal()) {
    r.right = r.left + size.width();
  } else {
    // A turned title is edited in a level box centred on the title.
    const int middle = (rect.top + rect.bottom) / 2;
    r = CRect(rect.left - 1, middle - size.height() / 2, rect.left + 1 + size.width(),
              middle + size.height() / 2);
  }
  PrepareEditor(*this, title_->GetFont(), r, text);
  return true;
}

void AxisTitleInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  if (IsEndKey(event, cancelled_)) {
    Finish();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void AxisTitleInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Finish();
}

void AxisTitleInPlaceEdit::Finish() {
  if (finished_) return;
  finished_ = true;
  // On cancel the caption is left untouched and the chart is not redrawn.
  if (!cancelled_) title_->OnEndEdit(text().toStdWString());
  hide();
  deleteLater();
}

}  // namespace Quarn::Chart
