// In-place editors of titles and cursor markers, and the link that
// lets an owner outlive or die before its editor safely.
#include "quarn/chart/in_place_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_font.h"
#include "quarn/codepage.h"

namespace Quarn::Chart {

namespace detail {
// Held by the owner's link and by every editor core made from it. The QPointer becomes null by
// itself when the editor widget is destroyed.
struct InPlaceEditShared {
  QPointer<QWidget> editor;
  bool ownerAlive = true;
};
}  // namespace detail

namespace {

QString ToQ(const std::wstring& s) {
  return QString::fromStdWString(s);
}

int TextWidth(const QFont& font, const QString& text) {
  int widest = 0;
  const QFontMetrics metrics(font);
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

void Place(QWidget& w, const CRect& r) {
  w.setGeometry(r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1));
}

}  // namespace

// ---- link ----

InPlaceEditLink::InPlaceEditLink() : shared_(std::make_shared<detail::InPlaceEditShared>()) {}
// A copied owner gets fresh shared state, so it never shares or closes the source's editor;
// assignment keeps each side's own state.
InPlaceEditLink::InPlaceEditLink(const InPlaceEditLink&) : InPlaceEditLink() {}
InPlaceEditLink& InPlaceEditLink::operator=(const InPlaceEditLink&) {
  return *this;
}

InPlaceEditLink::~InPlaceEditLink() {
  // ownerAlive is cleared before Close, because hiding the editor can fire its focus-out handler,
  // and MayCallOwner must already refuse by then.
  shared_->ownerAlive = false;
  Close();
}

bool InPlaceEditLink::IsOpen() const {
  return !shared_->editor.isNull();
}
QWidget* InPlaceEditLink::GetEditor() const {
  return shared_->editor.data();
}

void InPlaceEditLink::Close() {
  QPointer<QWidget> editor = shared_->editor;
  // Cleared before hiding, since hide can deliver a focus-out that would otherwise still see this
  // editor as current.
  shared_->editor = nullptr;  // from here on the editor does not call back
  if (editor.isNull()) return;
  editor->hide();
  // Checked again because events dispatched by hide may already have destroyed the widget.
  if (!editor.isNull()) editor->deleteLater();
}

// ---- core ----

InPlaceEditCore::InPlaceEditCore(QWidget& editor, ChartCtrl& chart, InPlaceEditLink& link)
    : editor_(&editor), chart_(&chart), shared_(link.shared_) {}

InPlaceEditCore::~InPlaceEditCore() {
  // Cleared only if this editor is still the current one, so a newer editor of the same owner
  // stays registered.
  if (shared_->editor == editor_) shared_->editor = nullptr;
}

bool InPlaceEditCore::Open() {
  if (!chart_->IsWindow()) return false;
  if (shared_->editor != editor_) {
    // One editor per owner: an earlier one goes without calling back.
    QPointer<QWidget> previous = shared_->editor;
    shared_->editor = nullptr;
    if (!previous.isNull()) {
      previous->hide();
      previous->deleteLater();
    }
  }
  shared_->editor = editor_;
  // Parented to the chart, so the rectangles passed to Begin are in chart client coordinates.
  editor_->setParent(chart_);
  return true;
}

bool InPlaceEditCore::MayCallOwner() const {
  return !cancelled_ && shared_->ownerAlive && shared_->editor == editor_;
}

void InPlaceEditCore::FocusChart() {
  chart_->setFocus(Qt::OtherFocusReason);
}

void InPlaceEditCore::Finish() {
  // Idempotent, because both Begin's failure path and focusOutEvent may call it. deleteLater
  // defers the destruction until control returns to the event loop.
  if (finished_) return;
  finished_ = true;
  if (shared_->editor == editor_) shared_->editor = nullptr;
  editor_->hide();
  editor_->deleteLater();
}

CRect InPlaceEditCore::ChartClient() const {
  return chart_->GetClientRect();
}

// ---- titles and cursor markers ----

MultiLineInPlaceEdit::MultiLineInPlaceEdit(ChartCtrl& chart, const ChartFont& font,
                                           InPlaceEditLink& link, EndEdit onEnd)
    : core_(*this, chart, link), font_(font.CreateFontW()), onEnd_(std::move(onEnd)) {}

MultiLineInPlaceEdit::~MultiLineInPlaceEdit() = default;
TitleInPlaceEdit::~TitleInPlaceEdit() = default;
CursorMarkerInPlaceEdit::~CursorMarkerInPlaceEdit() = default;

bool MultiLineInPlaceEdit::Begin(const CRect& rect, const std::vector<std::wstring>& lines) {
  if (!core_.Open()) {
    core_.Finish();
    return false;
  }
  rect_ = rect;
  rect_.left -= 1;
  // The vertical scroll bar is always shown and takes part of the width. Example: left 100 and
  // right 200 with a 16-pixel scroll bar extent become 99 and 217.
  rect_.right += 1 + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(font_);
  Place(*this, rect_);
  lines_ = lines;
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += ToQ(lines[i]);
  }
  setPlainText(text);
  show();
  selectAll();
  ensureCursorVisible();
  setFocus(Qt::OtherFocusReason);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { Grow(); });
  return true;
}

void MultiLineInPlaceEdit::Grow() {
  // The trailing space leaves room for the caret after the widest line. The box grows only when
  // the new right edge stays inside the chart client area; otherwise it keeps its width.
  const int width = TextWidth(font_, toPlainText() + QStringLiteral(" "));
  if (rect_.Width() < width && rect_.left + width < core_.ChartClient().right)
    rect_.right = rect_.left + width;
  Place(*this, rect_);
}

void MultiLineInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Marks the edit cancelled, so the focus-out that FocusChart causes does not pass the text to
    // onEnd_.
    core_.Cancel();
    event->accept();
    core_.FocusChart();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void MultiLineInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason) return;
  QPointer<MultiLineInPlaceEdit> alive(this);
  if (core_.MayCallOwner()) {
    std::wstring text = toPlainText().toStdWString();
    text.erase(std::remove(text.begin(), text.end(), L'\r'), text.end());
    // The text is split on "\n" after the carriage returns are removed; the lines are kept in
    // lines_ and handed to onEnd_.
    lines_ = SplitString(text, L"\n");
    if (onEnd_) onEnd_(lines_);
  }
  if (!alive.isNull()) core_.Finish();
}

}  // namespace Quarn::Chart
