// AngleLabel: placement of a probe-angle tag on the edge of the plot area and its drawing.
#include "quarn/chart/angle_label.h"

#include <cmath>

#include <quarn/codepage.h>

#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/line2d_series.h"

namespace Quarn::Chart {

// The label keeps pointers to the coordinate and the series, so both must outlive it; the tag text
// is white.
AngleLabel::AngleLabel(const RotationCoord& coordinate, Line2dSeries& series)
    : brush_(series.GetChart()),
      font_(series.GetChart()),
      series_(&series),
      coordinate_(&coordinate) {
  font_.SetColor(0xFFFFFF);
}

AngleLabel::~AngleLabel() = default;

CRect AngleLabel::TagRect(CSize extent) const {
  const auto& h = series_->GetHorizontalAxis();
  const auto& v = series_->GetVerticalAxis();
  // Without both axes the tag is an empty rectangle.
  if (!h || !v) return CRect();
  const int left = h->GetPosMinimum();
  // One past the axis' last pixel, so the right edge includes it.
  const int right = h->GetPosMaximum() + 1;
  const int top = v->GetPosMaximum();
  const int bottom = v->GetPosMinimum();
  const int cx = (left + right) / 2;
  const int cy = (bottom + top) / 2;
  const int w = extent.cx;
  const int ht = extent.cy;
  // When the series turns the other way the angle is mirrored, 30 becoming 330.
  const double a = series_->IsRotationDirDifferent() ? 360.0 - angle_ : angle_;
  // A zero angle that is not a number would place the tag nowhere.
  const double theta = WrapAngle(coordinate_->PositionAngle(a));
  const double radians = theta * 3.14159265358979323846 / 180.0;
  const int y = cy - static_cast<int>(std::sin(radians) * (bottom - top) * 0.5);
  // The two minus signs cancel: x is cx plus cos(theta) times half the width, a point of the
  // ellipse inscribed in the plot box.
  const int x = cx - static_cast<int>(std::cos(radians) * (right - left) * -0.5);
  CRect tag;
  // Below 45 or above 315 degrees the tag sits flush on the right edge; up to 135 on the top,
  // below 225 on the left, otherwise on the bottom. At 90 degrees it is centred on cx against the
  // top.
  if (theta < 45.0 || theta > 315.0) {
    tag = CRect(right - w, y - ht / 2, right, y + ht / 2);
    if (tag.left < left) tag.OffsetRect(left - tag.left, 0);
    return tag;
  }
  if (theta <= 135.0) {
    tag = CRect(x - w / 2, top, x + w / 2, top + ht);
  } else if (theta < 225.0) {
    tag = CRect(left, y - ht / 2, left + w, y + ht / 2);
  } else {
    tag = CRect(x - w / 2, bottom - ht, x + w / 2, bottom);
  }
  // The tag is moved sideways to stay inside the plot, the right edge checked first.
  if (tag.right > right) {
    tag.OffsetRect(right - tag.right, 0);
  } else if (tag.left < left) {
    tag.OffsetRect(left - tag.left, 0);
  }
  return tag;
}

void AngleLabel::Draw(Canvas& canvas) {
  if (!series_->GetHorizontalAxis() || !series_->GetVerticalAxis()) return;
  const std::wstring text = wcs2tcs(label_);
  CSize extent = canvas.GetTextExtent(text, font_);
  // Two pixels of padding on each side of the text.
  extent.cx += 4;
  extent.cy += 4;
  // The brush takes color_ at each draw, so a colour change needs no other step.
  brush_.SetColor(color_);
  const CRect tag = TagRect(extent);
  canvas.Rectangle(tag, brush_);
  canvas.Text(tag, Canvas::AlignCenter, text, font_);
}

}  // namespace Quarn::Chart
