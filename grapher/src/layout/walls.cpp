// Wall, BackWall and Walls: corners of the plot box's faces and their painting.
#include "quarn/chart/walls.h"

#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

Wall::Wall(ChartCtrl& chart, bool horizontal) : Shape(chart), horizontal_(horizontal) {}
Wall::~Wall() = default;

// Only orientation and corners are copied; pen, brush and size stay those of this wall.
Wall& Wall::operator=(const Wall& other) {
  horizontal_ = other.horizontal_;
  corners_ = other.corners_;
  return *this;
}

// f is the front frame and b the back one. The horizontal wall is the floor from b's bottom edge
// to f's, the other the left face from f's left edge to b's; with f.bottom 100 and b.bottom 90 the
// floor is 10 pixels high.
void Wall::OnMeasureItem(Canvas&, const CRect& f, const CRect& b) {
  if (horizontal_) {
    corners_ = {CPoint(b.left, b.bottom), CPoint(b.right, b.bottom), CPoint(f.right, f.bottom),
                CPoint(f.left, f.bottom)};
    SetWidth(f.right - f.left);
    SetHeight(f.bottom - b.bottom);
  } else {
    corners_ = {CPoint(f.left, f.top), CPoint(b.left, b.top), CPoint(b.left, b.bottom),
                CPoint(f.left, f.bottom)};
    SetWidth(b.left - f.left);
    SetHeight(f.bottom - f.top);
  }
}

void Wall::OnDraw(Canvas& canvas) {
  if (!IsVisible()) return;
  // The left wall follows the theme's wall colour at every paint; the others keep their brush.
  if (!horizontal_) {
    if (const auto& theme = GetChart().GetTheme()) GetBrush().SetColor(theme->GetWallColor());
  }
  // The corners come from OnMeasureItem, which has to run before a paint.
  canvas.Polygon(corners_.data(), static_cast<int>(corners_.size()), GetPen(), GetBrush());
}

BackWall::~BackWall() = default;

void BackWall::OnMeasureItem(Canvas&, const CRect&, const CRect& b) {
  // The back wall is the back frame itself.
  SetCorners({CPoint(b.left, b.top), CPoint(b.right, b.top), CPoint(b.right, b.bottom),
              CPoint(b.left, b.bottom)});
  SetWidth(b.right - b.left);
  SetHeight(b.bottom - b.top);
}

// The list order left, bottom, back is the order of measuring and painting, so the back wall
// paints last.
Walls::Walls(ChartCtrl& chart)
    : ChartBase(chart),
      left_(chart, false),
      bottom_(chart, true),
      back_(chart),
      list_{&left_, &bottom_, &back_} {}

Walls::~Walls() = default;

void Walls::SetVisible(bool visible) {
  visible_ = visible;
  GetChart().Invalidate(true);
}

void Walls::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  for (Wall* wall : list_) wall->OnMeasureItem(canvas, front, back);
}

void Walls::OnDraw(Canvas& canvas) {
  // Polar charts show no walls.
  if (!visible_ || GetChart().GetAxes().GetMode() == Axes::Polar) return;
  for (Wall* wall : list_) wall->OnDraw(canvas);
}

void Walls::Reset() {
  for (Wall* wall : list_) wall->Reset();
}

}  // namespace Quarn::Chart
