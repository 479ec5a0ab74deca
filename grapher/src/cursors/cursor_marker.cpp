// CursorMarker: the cursor's value box: X, Y, Z, crossing and order texts, their placement, and
// in-place editing of the box.
#include "quarn/chart/cursor_marker.h"

#include <boost/algorithm/string/predicate.hpp>
#include <charconv>
#include <cmath>

#include "cursors/cursor_support.h"
#include "quarn/chart/bar_series.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/cursor.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/plot_area.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/series_list.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

using detail::IsPlaneSeries;
using detail::VisibleSeries;

CursorMarker::CursorMarker(ChartCtrl& chart, Cursor& cursor) : TextShape(chart), cursor_(&cursor) {
  // The value box starts hidden and transparent.
  SetVisible(false);
  SetTransparent(true);
  GetBrush().SetColor(0xE0FFFF, 50);
}

CursorMarker::~CursorMarker() = default;

namespace {

std::vector<std::wstring> SplitLines(const std::wstring& text) {
  // The result always has at least one line. For example, "a\n" gives "a" and an empty line, and
  // an empty text gives one empty line.
  std::vector<std::wstring> lines(1);
  for (wchar_t c : text) {
    if (c == L'\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// The width is the widest line and the height is the sum of all line heights.
CSize Extent(Canvas& canvas, const std::wstring& text, const ChartFont& font) {
  CSize size;
  for (const auto& line : SplitLines(text)) {
    const CSize e = canvas.GetTextExtent(line, font);
    size.cx = std::max(size.cx, e.cx);
    size.cy += e.cy;
  }
  return size;
}

// A number with a fixed count of decimals, always with a point whatever the user's locale.
std::wstring FixedText(double value, int decimals) {
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return std::isnan(value) ? L"nan" : (value < 0 ? L"-inf" : L"inf");
  return std::wstring(buffer, r.ptr);
}

// Value i of a list, 0 beyond it.
double At(const ValueList& list, int index) {
  // A negative index or one past the end gives 0.0, so series of different lengths can be read at
  // one index.
  return index >= 0 && static_cast<unsigned>(index) < list.GetSize()
             ? list[static_cast<unsigned>(index)]
             : 0.0;
}

}  // namespace

std::wstring CursorMarker::JoinedLines() const {
  std::wstring text;
  for (const auto& line : GetLines()) {
    if (!text.empty()) text += L'\n';
    text += line;
  }
  return text;
}

// The box is the text extent plus 4 px, with the text inset by 2 px. When y is not greater than
// the vertical axis's start position, the box keeps its previous top, so a dragged top survives.
void CursorMarker::Draw(Canvas& canvas, int x, int y, const std::wstring& text) {
  if (!IsVisible()) return;
  const CSize e = Extent(canvas, text, GetFont());
  const Axis* vertical = cursor_->GetCoord().GetVerticalAxis().get();
  if (vertical == nullptr || y > vertical->GetStartPosition()) SetTop(y);
  const int top = GetTop();
  SetLeft(x);
  SetWidth(e.cx + 4);
  SetHeight(e.cy + 4);
  canvas.Rectangle(GetRect(), GetPen(), GetBrush());
  canvas.Text(CRect(x + 2, top + 2, x + GetWidth(), top + GetHeight()), Canvas::AlignLeft,
              SplitLines(text), GetFont());
}

// Centred positions centre the box on the X position. The others put the box left of the line in
// the plot's right half and right of it otherwise. For example, on a 0 to 400 plot, px 300 gives
// px - (cx + 4).
CPoint CursorMarker::CalcPostion(Canvas& canvas, double x, const std::wstring& text) const {
  const AxisCoord& coord = cursor_->GetCoord();
  const CSize e = Extent(canvas, text, GetFont());
  const int px = coord.PositionX(x);
  CPoint p;
  switch (position_) {
    case BelowCentred:
    case BelowCentredRight:
    case AboveCentred:
    case AboveCentredRight:
      p.x = px - e.cx / 2;
      break;
    default:
      p.x = px > (coord.PositionMaxX() + coord.PositionMinX()) / 2 ? px - (e.cx + 4) : px;
      break;
  }
  switch (position_) {
    case BelowCentred:
    case BelowCentredRight:
      p.y = coord.PositionMinY() + 4;
      break;
    case Middle:
      p.y = coord.PositionCenterY();
      break;
    case AboveCentred:
    case AboveCentredRight:
      p.y = coord.PositionMaxY() - 4;
      break;
    default:
      // The top is kept from the last draw but pulled down to no higher than the plot's top edge.
      p.y = std::max(GetTop(), coord.PositionMaxY());
      break;  // the dragged top, inside the plot
  }
  return p;
}

const Formatter& CursorMarker::YFormatter() const {
  const Axis* vertical = cursor_->GetCoord().GetVerticalAxis().get();
  if (cursor_->IsUsingAxisFormat() && vertical != nullptr) return vertical->GetFormat();
  return cursor_->GetFormat();
}

// Each Y text goes both into the box lines and into yLabels_, which the fixed value line reads.
void CursorMarker::AddValue(const Formatter& format, double y) {
  const std::wstring text = format.ToValueString(y, false, false);
  yLabels_.push_back(text);
  GetLines().push_back(text);
}

void CursorMarker::DrawXMarker(Canvas& canvas, double x) {
  const Axis* horizontal = cursor_->GetCoord().GetHorizontalAxis().get();
  if (!IsVisible() || !showValue_ || horizontal == nullptr) return;
  GetLines().clear();
  yLabels_.clear();
  // An axis span of 1 or more shows date and time, and a smaller span shows time only.
  const auto style = horizontal->GetMaximum() - horizontal->GetMinimum() >= 1 ? Formatter::DateTime
                                                                              : Formatter::Time;
  xLabel_ = horizontal->GetFormat().ToString(x, horizontal->IsDateTime(), false, style, true);
  GetLines().push_back(xLabel_);
  extraX_.clear();
  if (!hideYValues_) {
    const Formatter& format = YFormatter();
    for (Series* s : VisibleSeries(horizontal)) {
      if (s->GetSize() == 0 || IsPlaneSeries(s)) continue;
      double y = 0.0;
      // Only series whose interpolation at x succeeds contribute a line, so gaps in a series drop
      // its value.
      if (InterpolationY(*s, x, y, -1, -1)) AddValue(format, y);
    }
  }
  // In fixed mode the texts are gathered for the list's value line and no box is drawn.
  if (fixed_) return;
  const std::wstring text = JoinedLines();
  const CPoint p = CalcPostion(canvas, x, text);
  Draw(canvas, p.x, p.y, text);
}

void CursorMarker::DrawXMarker(Canvas& canvas, int index) {
  const Axis* horizontal = cursor_->GetCoord().GetHorizontalAxis().get();
  if (!IsVisible() || !showValue_ || horizontal == nullptr || index < 0) return;
  GetLines().clear();
  yLabels_.clear();
  const auto& all = horizontal->GetSeries();
  double x = 0.0;
  // An X value is read only when the axis carries exactly one series long enough for the index.
  // Otherwise the X text shows 0.
  if (all.size() == 1 && static_cast<unsigned>(index) < all[0]->GetCurXValues()->GetSize()) {
    x = detail::CurX(*all[0], index);
  }
  const auto style = horizontal->GetMaximum() - horizontal->GetMinimum() >= 1 ? Formatter::DateTime
                                                                              : Formatter::Time;
  xLabel_ = horizontal->GetFormat().ToString(x, horizontal->IsDateTime(), false, style, true);
  GetLines().push_back(xLabel_);
  extraX_.clear();
  if (!hideYValues_) {
    const Formatter& format = YFormatter();
    for (Series* s : VisibleSeries(horizontal)) {
      // Each series is read at the index itself, and series too short for it are skipped.
      if (s->GetSize() == 0 || IsPlaneSeries(s) || s->GetSize() <= static_cast<unsigned>(index))
        continue;
      AddValue(format, s->GetY(static_cast<unsigned>(index)));
    }
  }
  if (fixed_) return;
  const std::wstring text = JoinedLines();
  const CPoint p = CalcPostion(canvas, x, text);
  Draw(canvas, p.x, p.y, text);
}

void CursorMarker::DrawYMarker(Canvas& canvas, double y) {
  const AxisCoord& coord = cursor_->GetCoord();
  if (!IsVisible() || !coord.GetVerticalAxis() || !coord.GetHorizontalAxis()) return;
  const std::wstring text = YFormatter().ToValueString(y, false, false);
  const CSize e = Extent(canvas, text, GetFont());
  int left = 0;
  // Both centred positions put the box outside the plot, on the left or right, 6 px away. Middle
  // starts it at the plot centre, and the rest put it 6 px inside the left edge. It is always
  // centred vertically on y.
  switch (position_) {
    case BelowCentred:
    case AboveCentred:
      left = coord.PositionMinX() - (e.cx + 6);
      break;
    case BelowCentredRight:
    case AboveCentredRight:
      left = coord.PositionMaxX() + 6;
      break;
    case Middle:
      left = coord.PositionCenterX();
      break;
    default:
      left = coord.PositionMinX() + 6;
      break;
  }
  Draw(canvas, left, coord.PositionY(y) - e.cy / 2, text);
}

void CursorMarker::DrawZMarker(Canvas& canvas, double z) {
  const AxisCoord& coord = cursor_->GetCoord();
  const DepthAxis* axial = coord.GetAxialAxis().get();
  if (!IsVisible() || axial == nullptr || !coord.GetVerticalAxis() || !coord.GetHorizontalAxis())
    return;
  const std::wstring text =
      axial->IsDateTime() ? axial->GetFormat().ToDateTimeString(
                                z, axial->GetMaximum() - axial->GetMinimum() > 1 ? Formatter::Date
                                                                                 : Formatter::Time)
                          : axial->GetFormat().ToValueString(z, false, false);
  const bool left = position_ == BelowCentred || position_ == AboveCentred;
  // The box starts at the plot's bottom-left or bottom-right corner, shifted by the depth axis
  // offset of z.
  const CPoint base(left ? coord.PositionMinX() : coord.PositionMaxX(), coord.PositionMinY());
  const CPoint offset = axial->ValueToOffset(z);
  Draw(canvas, base.x + offset.x, base.y + offset.y, text);
}

void CursorMarker::DrawCrossValue(Canvas& canvas, double x, double second, double third) {
  const AxisCoord& coord = cursor_->GetCoord();
  const Axis* horizontal = coord.GetHorizontalAxis().get();
  if (!IsVisible() || !showValue_ || horizontal == nullptr || !coord.GetVerticalAxis() ||
      !coord.GetAxialAxis()) {
    return;
  }
  // The cursor's own formatter, whatever the axis-format flag says.
  const Formatter& format = cursor_->GetFormat();
  std::vector<std::wstring> texts;
  for (Series* s : VisibleSeries(horizontal)) {
    double y = 0.0;
    if (const auto* planes = dynamic_cast<const PlaneSeries3d*>(s)) {
      for (unsigned i = 0; i < planes->GetPlaneCount(); ++i) {
        const auto plane = planes->GetPlane(i);
        // A plane series contributes one text for each plane whose Z order equals third exactly
        // and whose interpolation at x succeeds.
        if (plane->GetZOrder() == third && InterpolationY(*plane, x, y, -1, -1)) {
          texts.push_back(format.ToValueString(y, false, false));
        }
      }
    } else if (InterpolationY(*s, x, y, -1, -1)) {
      texts.push_back(format.ToValueString(y, false, false));
    }
  }
  if (texts.empty()) return;
  std::wstring text;
  for (const auto& t : texts) text += (text.empty() ? L"" : L"\n") + t;
  const CSize e = Extent(canvas, text, GetFont());
  // The box is placed above the crossing point. The second and third coordinates swap roles
  // between 3D and 2D views.
  const CPoint p = GetChart().GetAspect().IsView3D() ? coord.Position(x, second, third)
                                                     : coord.Position(x, third, second);
  Draw(canvas, p.x + 2, p.y - e.cy - 8, text);
}

namespace {
// Cycles per unit: rotational speed in "rpm" counts 60 to the "Hz".
int UnitFactor(const std::wstring& unit) {
  // Any other unit gives 0, and DrawSlantMarker then shows nothing.
  if (boost::algorithm::iequals(unit, L"rpm")) return 60;
  if (boost::algorithm::iequals(unit, L"Hz")) return 1;
  return 0;
}
}  // namespace

void CursorMarker::DrawSlantMarker(Canvas& canvas, double x, double z) {
  ChartCtrl& chart = GetChart();
  const AxisCoord& coord = cursor_->GetCoord();
  if (!IsVisible() || !showValue_ || !coord.GetVerticalAxis() || !coord.GetHorizontalAxis() ||
      !coord.GetAxialAxis()) {
    return;
  }
  const bool view3D = chart.GetAspect().IsView3D();
  const Axis& bottom = chart.GetBottomAxis();
  const Axis& second =
      view3D ? static_cast<const Axis&>(*coord.GetAxialAxis()) : chart.GetRightAxis();
  const int f1 = UnitFactor(bottom.GetUnit());
  const int f2 = UnitFactor(second.GetUnit());
  if (f1 == 0 || f2 == 0) return;
  // The order is f2 / f1 * x / z. For example, bottom in Hz and second in rpm give 60 / 1. With x
  // = 50 and z = 3000 the label reads "1.00X". A z of 0 gives order 0.
  const double ratio = z == 0.0 ? 0.0 : x / z;
  const double order = static_cast<double>(f2) / f1 * ratio;
  const std::wstring text = FixedText(order, 2) + L"X";
  const Axis& vertical = *coord.GetVerticalAxis();
  double zEnd = second.GetMaximum();
  double xEnd = zEnd * ratio;
  double y = vertical.GetMaximum();
  bool atTop = true;
  // The label normally sits where the line reaches the second axis maximum. When that X passes the
  // bottom maximum, the end is clipped there. For example, ratio 0.1 with a Z maximum of 1000
  // gives X 100. With a bottom maximum of 80 the end becomes X 80, Z 800, beside the line.
  if (ratio != 0.0 && xEnd > bottom.GetMaximum()) {
    xEnd = bottom.GetMaximum();
    zEnd = xEnd / ratio;
    y = vertical.GetMinimum();
    atTop = false;
  }
  // A zero ratio puts the label at the bottom axis minimum.
  if (ratio == 0.0) xEnd = bottom.GetMinimum();
  const CPoint p =
      view3D ? coord.Position(xEnd, y, zEnd) : CPoint(coord.PositionX(xEnd), coord.PositionY(zEnd));
  const CSize e = Extent(canvas, text, GetFont());
  if (atTop) {
    Draw(canvas, p.x - e.cx / 2, p.y - e.cy - 6, text);
  } else {
    // On an inverted bottom axis the clipped-end box goes left of the point, so it stays beside
    // the line.
    Draw(canvas, bottom.IsInverted() ? p.x - (e.cx + 6) : p.x, p.y - e.cy / 2, text);
  }
}

void CursorMarker::BeginEditing() {
  // The editor opens on the box rectangle with the current lines. Its callback stores the edited
  // lines and repaints the chart.
  auto* editor = new CursorMarkerInPlaceEdit(
      GetChart(), GetFont(), editor_,
      [this](const std::vector<std::wstring>& lines) { OnEndEdit(lines); });
  editor->Begin(GetRect(), GetLines());
}

void CursorMarker::OnEndEdit(const std::vector<std::wstring>& lines) {
  SetLines(lines);
  GetChart().Invalidate(true);
}

void CursorMarker::DrawTrendMarker(Canvas& canvas, int index) {
  const AxisCoord& coord = cursor_->GetCoord();
  const Axis* horizontal = coord.GetHorizontalAxis().get();
  if (!IsVisible() || index < 0 || !showValue_ || horizontal == nullptr) return;
  ChartCtrl& chart = cursor_->GetChart();
  if (chart.GetDiagramCount() == 0) return;
  const PlotArea& diagram = *chart.GetDiagram(0);
  const Axis* vertical = coord.GetVerticalAxis().get();
  const bool axisFormat = cursor_->IsUsingAxisFormat();
  const Formatter& diagramFormat =
      axisFormat ? static_cast<const Axis&>(diagram.GetAxes().GetLeftAxis()).GetFormat()
                 : cursor_->GetFormat();
  const Formatter& ownFormat =
      axisFormat && vertical != nullptr ? vertical->GetFormat() : cursor_->GetFormat();
  GetLines().clear();
  const auto& all = horizontal->GetSeries();
  double x = 0.0;
  // Series k of the horizontal axis is paired with series k of the first diagram by position
  // alone. Only visible trend lines with a counterpart add a line.
  for (std::size_t k = 0; k < all.size(); ++k) {
    const auto* trend = dynamic_cast<const TrendLineSeries*>(all[k]);
    // A chart series without its diagram counterpart has nothing to show.
    if (trend == nullptr || !trend->IsVisible() || k >= diagram.GetSeriesList().GetCount())
      continue;
    const Series& d = *diagram.GetSeriesList().GetAt(static_cast<unsigned>(k));
    const double ownY = At(trend->GetYValues(), index);
    const double value = At(d.GetYValues(), index);
    x = At(*trend->GetCurXValues(), index);
    // The first pair also writes the X text lines and the extra X line, and it clears yLabels_.
    if (GetLines().empty()) {
      // The first series gives the time and speed texts; the box follows the last series' X.
      x = At(d.GetXValues(), index);
      const std::wstring extra =
          FixedText(At(d.GetExtraXs(), index), 0) + L" " + d.GetExtraXs().GetUnit();
      const std::wstring unit = horizontal->GetUnit();
      const std::wstring xUnit = d.GetXValues().GetUnit();
      // For date-time axes or units other than Sec, Min and Hour, a date line appears only when
      // the diagram X values span 1 or more. Otherwise that date line stays empty.
      if (horizontal->IsDateTime() || (unit != L"Sec" && unit != L"Min" && unit != L"Hour")) {
        double lo = 0.0, hi = 0.0;
        const bool longRange = SearchMinMaxValue(d.GetXValues(), lo, hi, 0, -1) && hi - lo >= 1.0;
        const std::wstring date =
            longRange ? horizontal->GetFormat().ToString(x, L"%Y/%m/%d") : std::wstring();
        const std::wstring time = horizontal->GetFormat().ToString(x, L"%H:%M:%S");
        GetLines().push_back(date);
        GetLines().push_back(time);
        xLabel_ = date.empty() ? time : date + L" " + time;
      } else {
        // Sec, Min and Hour take 1, 2 and 3 decimals, with the unit of the diagram's X values. For
        // example, 12.345 in Min reads "12.35" and the unit.
        const int decimals = unit == L"Sec" ? 1 : unit == L"Min" ? 2 : 3;
        xLabel_ = FixedText(x, decimals) + L" " + xUnit;
        GetLines().push_back(xLabel_);
      }
      extraX_ = extra;
      GetLines().push_back(extra);
      yLabels_.clear();
    }
    std::wstring text = diagramFormat.ToValueString(value, false, false);
    // A non-zero own Y is appended after an angle sign. A zero own Y shows the diagram value
    // alone.
    if (ownY != 0.0) text += L"\u2220" + ownFormat.ToValueString(ownY, false, false);
    GetLines().push_back(text);
    yLabels_.push_back(text);
  }
  if (fixed_ || GetLines().empty()) return;
  // The empty date line is dropped only for the drawn box. In fixed mode the lines keep it.
  if (GetLines().front().empty()) GetLines().erase(GetLines().begin());
  const std::wstring text = JoinedLines();
  const CPoint p = CalcPostion(canvas, x, text);
  Draw(canvas, p.x, p.y, text);
}

}  // namespace Quarn::Chart
