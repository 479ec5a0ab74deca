// ColorAxis: a colour bar beside the plot with four value labels and a title, the legend of
// colour-coded series.
#include "quarn/chart/color_axis.h"

#include <cmath>

#include "quarn/chart/axes.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/theme.h"

namespace Quarn::Chart {

ColorAxis::ColorAxis(ChartCtrl& chart, bool horizontal, bool secondary)
    : Axis(chart, &chart.GetAxes(), horizontal, secondary) {
  // The bar's labels default to one decimal place, and the axis pen takes the theme's text colour
  // when a theme is set.
  SetResolution(1.0);
  if (chart.GetTheme()) GetAxisPen().SetColor(chart.GetTheme()->GetTextColor());
  GetFormat().SetDecimalPlaces(1);
}

ColorAxis::~ColorAxis() = default;

void ColorAxis::LabelValues(double minimum, double maximum, bool logarithmic, double values[4]) {
  // The order is minimum, maximum, one third, two thirds, matching the tick positions in OnDraw.
  // For example, 0..30 gives 0, 30, 10, 20.
  values[0] = minimum;
  values[1] = maximum;
  values[2] = minimum + (maximum - minimum) / 3.0;
  values[3] = minimum + (maximum - minimum) * 2.0 / 3.0;
  // Logarithmic thirds are taken in log10 space, so 1..1000 gives 10 and 100. If either end is not
  // positive, the linear values stand.
  if (logarithmic && minimum > 0.0 && maximum > 0.0) {
    // A third and two thirds of the way along a logarithmic bar.
    const double m = std::log10(minimum);
    const double l = std::log10(maximum);
    values[2] = std::pow(10.0, m + (l - m) / 3.0);
    values[3] = std::pow(10.0, m + (l - m) * 2.0 / 3.0);
  }
}

namespace {
// The room a visible neighbouring standard axis with labels takes beside the bar.
int NeighbourRoom(const Axis& axis, bool across) {
  if (!axis.IsVisibleOnChart() || !axis.IsShowLabels()) return 0;
  const CSize l = axis.GetMaxLabelSize();
  // The room is the neighbour's tick plus its sample label height across a horizontal bar, or its
  // width beside a vertical bar.
  return axis.GetTickLength() + (across ? l.cy : l.cx);
}
}  // namespace

void ColorAxis::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  if (!IsVisible()) return;
  GetTitle().CalcSize(canvas);
  // The title and the label sample are measured even when labels are hidden, which fills the
  // cached sample size. Geometry is set only when labels are shown.
  GetMaxLabelSize(&canvas);
  if (!IsShowLabels()) return;
  const int w = barWidth_;
  ChartCtrl& chart = GetChart();
  if (IsHorizontal()) {
    CRect r;
    r.left = front.left;
    r.right = back.right;
    if (!IsSecondary()) {
      // The bar sits just beyond any bottom or top axis labels and spans from the front's left to
      // the back's right.
      r.top = front.bottom + NeighbourRoom(chart.GetBottomAxis(), true);
      r.bottom = r.top + w;
      SetGeometry(front.left, back.right, r.bottom, r, 0);
    } else {
      r.bottom = back.top - NeighbourRoom(chart.GetTopAxis(), true);
      r.top = r.bottom - w;
      SetGeometry(front.left, back.right, r.top - 1, r, 0);
    }
    return;
  }
  CRect r;
  r.top = back.top;
  r.bottom = front.bottom;
  if (!IsSecondary()) {
    const int room = NeighbourRoom(chart.GetLeftAxis(), false);
    // The gap is 4 pixels on the left and 8 on the right. For example, front.left 100, a neighbour
    // room of 45 and a width of 20 give a bar from 31 to 51.
    r.right = front.left - (room > 0 ? room + 4 : 4);
    r.left = r.right - w;
    SetGeometry(front.bottom, back.top, r.left - 1, r, 0);
  } else {
    const int room = NeighbourRoom(chart.GetRightAxis(), false);
    r.left = back.right + (room > 0 ? room + 8 : 8);
    r.right = r.left + w;
    SetGeometry(front.bottom, back.top, r.right, r, 0);
  }
}

// The plot edge is moved directly rather than through Narrow, so this margin adds to what earlier
// axes took.
void ColorAxis::OnClipMargin(Canvas& canvas, const CRect&, CRect& plot) {
  if (!IsVisible()) return;
  const CSize l = GetMaxLabelSize(&canvas);
  int m = barWidth_;
  if (IsShowLabels()) m += GetTickLength() + (IsHorizontal() ? l.cy : l.cx);
  if (IsHorizontal()) {
    if (IsSecondary()) {
      plot.top += m;
    } else {
      plot.bottom -= m;
    }
  } else if (IsSecondary()) {
    plot.right -= m;
  } else {
    plot.left += m;
  }
}

void ColorAxis::OnDraw(Canvas& canvas) {
  ClearLabel();
  if (!IsVisible()) return;
  const CRect& r = GetRect();
  canvas.GradientFill(r, IsHorizontal(), IsInverted(), map_);
  if (IsSingleColor()) ApplySingleColor();
  const int p0 = GetPosMinimum();
  const int p3 = GetPosMaximum();
  // Integer thirds between the ends: 400 and 100 give 300 and 200.
  const int p1 = p0 + (p3 - p0) / 3;
  const int p2 = p0 + (p3 - p0) * 2 / 3;
  if (IsShowTicks()) {
    for (int p : {p0, p3, p1, p2}) Axis::DrawTick(canvas, GetPosAxis(), p);
  }
  if (IsShowLabels()) {
    double v[4];
    LabelValues(GetMinimum(), GetMaximum(), IsLogarithmic(), v);
    const int at = GetPosLabel();
    auto text = [this](double value) { return GetFormat().ToValueString(value, false, false); };
    // Only the end labels are typed Minimum and Maximum; the two middle labels are Plain.
    Axis::DrawLabel(canvas, at, p0, text(v[0]), AxisLabel::Minimum);
    Axis::DrawLabel(canvas, at, p3, text(v[1]), AxisLabel::Maximum);
    Axis::DrawLabel(canvas, at, p1, text(v[2]), AxisLabel::Plain);
    Axis::DrawLabel(canvas, at, p2, text(v[3]), AxisLabel::Plain);
  }
  DrawTitle(canvas);
}

void ColorAxis::DrawTitle(Canvas& canvas) {
  AxisTitle& title = GetTitle();
  title.CalcSize(canvas);
  // The title is kept clear of labels by the width of "000.0" in the title font.
  const CSize e = canvas.GetTextExtent(L"000.0", title.GetFont());
  const CRect& r = GetRect();
  if (IsSecondary()) {
    title.OnDraw(canvas, r.right + e.cx + 2, (r.top + r.bottom) / 2 - title.GetHeight() / 2);
  } else {
    // On the primary side, y is the centre plus half the height, because a vertical title's
    // rectangle extends upward from its stored top.
    title.OnDraw(canvas, r.left - e.cx - title.GetWidth() - 2,
                 (r.top + r.bottom) / 2 + title.GetHeight() / 2);
  }
}

void ColorAxis::OnDoubleClick(CPoint point) {
  // Unlike Axis::OnDoubleClick, this requires only visibility and editability; the show-labels
  // flag is not checked.
  if (!IsVisible() || !IsEditable()) return;
  boost::shared_ptr<AxisLabel> label;
  if (!HitTest(point, label)) return;
  if (label == GetLabel(0)) {
    label->SetLabelType(AxisLabel::Minimum);
  } else if (label == GetLabel(GetLabelCount() - 1)) {
    label->SetLabelType(AxisLabel::Maximum);
  }
  label->BeginEditing();
}

}  // namespace Quarn::Chart
