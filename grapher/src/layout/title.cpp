// Title, Header, Footer: caption bands above and below the plot.
#include "quarn/chart/title.h"

#include <QCursor>

#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

// The transparent flag stops Shape::Draw from painting a frame or fill, so only the text shows.
Title::Title(ChartCtrl& chart) : TextShapePosition(chart) {
  GetFont().SetColor(0xFF0000);
  SetTransparent(true);
}

Title::~Title() = default;

void Title::BeginEditing() {
  // The editor frees itself, also when it cannot be shown.
  auto* editor =
      new TitleInPlaceEdit(GetChart(), GetFont(), editLink_,
                           [this](const std::vector<std::wstring>& lines) { OnEndEdit(lines); });
  // The editor opens over the title's current rectangle with its lines, and its callback runs
  // OnEndEdit on this title.
  editor->Begin(GetRect(), GetLines());
}

void Title::OnEndEdit(const std::vector<std::wstring>& lines) {
  // When the editor hands back the title's own lines, SetLines is skipped; the repaint happens
  // either way.
  if (&lines != &GetLines()) SetLines(lines);
  GetChart().Invalidate(true);
}

// Measures the text, then, unless the position is custom, places the title in rect and cuts its
// height off the top or bottom so later items get the rest; centred in rect 0..400, a width of 100
// gives left 150.
void Title::OnMeasureItem(Canvas& canvas, CRect& rect) {
  if (!IsVisible()) return;
  CalcSize(canvas);
  if (IsCustomPosition()) return;
  switch (GetTextAlign()) {
    case Canvas::AlignLeft:
      SetLeft(rect.left);
      break;
    case Canvas::AlignRight:
      SetLeft(rect.right - GetWidth());
      break;
    case Canvas::AlignCenter:
      SetLeft(rect.left + (rect.right - GetWidth() - rect.left) / 2);
      break;
    // Other alignments keep the left set earlier.
    default:
      break;
  }
  if (atTop_) {
    SetTop(rect.top);
    rect.top += GetHeight();
  } else {
    SetTop(rect.bottom - GetHeight());
    rect.bottom -= GetHeight();
  }
}

void Title::OnDraw(Canvas& canvas) {
  TextShape::Draw(canvas, GetLeft(), GetTop());
}

// All bounds are exclusive, so the title's border pixels are not hits.
bool Title::HitTest(CPoint point) const {
  return IsVisible() && GetLeft() < point.x && point.x < GetLeft() + GetWidth() &&
         GetTop() < point.y && point.y < GetTop() + GetHeight();
}

void Title::OnClick(CPoint point) {
  if (HitTest(point)) BeginEditing();
}

bool Title::OnSetCursor(CPoint point) {
  if (!IsVisible() || !HitTest(point)) return false;
  // Returning true tells the caller the cursor has been set.
  GetChart().setCursor(QCursor(Qt::IBeamCursor));
  return true;
}

Header::Header(ChartCtrl& chart) : Title(chart) {
  SetAtTop(true);
}
Header::~Header() = default;

Footer::Footer(ChartCtrl& chart) : Title(chart) {
  SetAtTop(false);
  // Footers replace the font colour set by Title with 0, black in COLORREF.
  GetFont().SetColor(0);
}
Footer::~Footer() = default;

}  // namespace Quarn::Chart
