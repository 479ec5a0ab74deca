// Axis drawing: the line, the title, category and plane labels, linear and logarithmic ticks with
// their grid lines and labels, and the drawing primitives.
#include <quarn/number_format.h>

#include <algorithm>
#include <cmath>

#include "plane_marks.h"
#include "quarn/chart/axes.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/scaled_series.h"

namespace Quarn::Chart {

using AxisScale::LogB;

namespace {
// Only the left axis of an Axes set in polar mode is the radius.
bool IsRadius(const Axis& axis) {
  return axis.GetMode() == Axes::Polar && axis.GetAxes() != nullptr &&
         &axis == &axis.GetAxes()->GetLeftAxis();
}
// These are 0 in 2D, so 3D offsets in grid lines and titles collapse.
int Width3D(const ChartCtrl& chart) {
  return chart.GetAspect().IsView3D() ? static_cast<int>(chart.Get3DWidth()) : 0;
}
int Height3D(const ChartCtrl& chart) {
  return chart.GetAspect().IsView3D() ? static_cast<int>(chart.Get3DHeight()) : 0;
}
}  // namespace

// The title pen and tick pen take the axis pen's ARGB, and both fonts take its colour.
void Axis::ApplySingleColor() {
  const ARGB argb = axisPen_.GetARGB();
  title_.GetPen().SetARGB(argb);
  tickPen_.SetARGB(argb);
  title_.GetFont().SetColor(axisPen_.GetColor());
  labelsFont_.SetColor(axisPen_.GetColor());
}

// labels_ is rebuilt on every draw by DrawLabel. After the line and the title, the first matching
// kind wins: category labels, then plane labels, then numeric ticks. In polar mode, horizontal,
// depth and secondary axes stop before any ticks.
void Axis::OnDraw(Canvas& canvas) {
  if (!IsVisibleOnChart() || busy_) return;
  labels_.clear();
  const int a = axisPos_;
  const int titlePos = GetPosTitle();
  const int labelPos = GetPosLabel();
  DrawAxis(canvas, a);
  if (singleColor_) ApplySingleColor();
  if (GetMode() == Axes::Polar) {
    DrawTitlePolar(canvas, titlePos);
  } else {
    DrawTitleRectangular(canvas, titlePos);
  }
  if (DrawCategoryLabels(canvas, labelPos)) return;
  if (GetMode() == Axes::Polar && (horizontal_ || depth_ || secondary_)) return;
  if (DrawPlaneLabels(canvas, labelPos)) return;
  CalcTickIncrement();
  DrawTicksAndLabels(canvas, labelPos);
}

void Axis::DrawTitleRectangular(Canvas& canvas, int titlePos) {
  const CRect r = axes_ != nullptr ? axes_->GetAxisRect() : rect_;
  title_.CalcSize(canvas);
  const int tw = title_.GetWidth();
  const int th = title_.GetHeight();
  if (horizontal_) {
    // Centred on the axis rectangle, moved left by half the 3D depth.
    const int x = (r.left + r.right) / 2 - Width3D(GetChart()) / 2 - tw / 2;
    // Above the top axis' labels: the title's cell ends where the labels begin.
    const int y = secondary_ ? titlePos - th : titlePos;
    title_.OnDraw(canvas, x, y);
    return;
  }
  // A vertical axis with a master draws no title.
  if (master_ != nullptr) return;
  const int mid = (r.top + r.bottom) / 2;
  if (secondary_) {
    title_.OnDraw(canvas, titlePos + tw, mid - th / 2);
  } else {
    title_.OnDraw(canvas, titlePos - tw, mid + th / 2);
  }
}

void Axis::DrawTitlePolar(Canvas& canvas, int titlePos) {
  // Only the radius axis draws a title, and only when it is visible and its caption is not empty.
  if (!IsRadius(*this) || !title_.IsVisible() || title_.GetCaption().empty()) return;
  const CRect r = axes_ != nullptr ? axes_->GetAxisRect() : rect_;
  title_.CalcSize(canvas);
  if (radiusUpright_) {
    canvas.Text((titlePos), (r.top + r.bottom) / 2 + title_.GetHeight() / 2, title_.GetCaption(),
                title_.GetFont());
  } else {
    canvas.Text((r.left + r.right) / 2 - title_.GetWidth() / 2, titlePos, title_.GetCaption(),
                title_.GetFont());
  }
}

// Applies to horizontal axes once any series shows labels, even a hidden one. Indices run up to
// the longest visible series. Empty labels and labels outside the pixel span are skipped. It
// returns true even when nothing is drawn, which suppresses the numeric ticks.
bool Axis::DrawCategoryLabels(Canvas& canvas, int labelPos) {
  if (!horizontal_) return false;
  const bool any = std::any_of(scaled_.begin(), scaled_.end(),
                               [](ScaledSeries* s) { return s->IsLabelVisible(); });
  if (!any) return false;
  unsigned longest = 0;
  for (ScaledSeries* s : scaled_) {
    if (s->IsVisible()) longest = std::max(longest, s->GetSize());
  }
  const int lo = std::min(startPixel_, endPixel_);
  const int hi = std::max(startPixel_, endPixel_);
  for (unsigned i = 0; i < longest; ++i) {
    for (ScaledSeries* s : scaled_) {
      double x = 0.0;
      const std::wstring* label = s->IsVisible() ? s->GetCategoryLabel(i, x) : nullptr;
      if (label == nullptr || label->empty()) continue;
      const int p = ValueToScreen(x);
      if (p < lo || p > hi) continue;
      if (showGrid_) DrawGrid(canvas, p);
      if (showTicks_) DrawTick(canvas, axisPos_, p);
      if (showLabels_) DrawLabel(canvas, labelPos, p, *label, AxisLabel::Plain);
    }
  }
  return true;
}

bool Axis::DrawPlaneLabels(Canvas& canvas, int labelPos) {
  // Only a vertical secondary non-depth axis with plane labels qualifies. Without a plane series
  // it draws nothing but still suppresses the ticks.
  if (horizontal_ || !secondary_ || depth_ || !ShowsPlaneLabels(scaled_)) return false;
  const ScaledSeries* planes = FirstPlaneSeries(scaled_);
  if (planes == nullptr) return true;
  std::vector<PlaneMark> marks;
  // A range of a single value gets just one mark, at plane 0. Otherwise ticks up to one step past
  // the maximum are offered to ChoosePlaneMarks.
  if (minimum_ == maximum_) {
    marks.push_back({planes->GetPlaneDepth(0), planes->GetPlaneLabel(0)});
  } else {
    CalcTickIncrement();
    const int cap = AxisScale::TickCap(GetSize());
    const std::vector<double> ticks =
        logarithmic_ ? AxisScale::GeometricTicks(firstTick_, tickStep_, maximum_ + tickStep_, cap)
                     : AxisScale::LinearTicks(firstTick_, tickStep_, maximum_ + tickStep_, cap);
    marks = ChoosePlaneMarks(*planes, ticks, minimum_, maximum_);
  }
  for (const PlaneMark& mark : marks) {
    const int p = ValueToScreen(mark.z);
    if (showTicks_) DrawTick(canvas, axisPos_, p);
    if (showGrid_) DrawGrid(canvas, p);
    if (showLabels_) DrawLabel(canvas, labelPos, p, mark.label, AxisLabel::Inner);
  }
  return true;
}

void Axis::DrawTicksAndLabels(Canvas& canvas, int labelPos) {
  if (logarithmic_) {
    DrawLogTicks(canvas, labelPos);
  } else {
    DrawLinearTicks(canvas, labelPos);
  }
}

void Axis::DrawLinearTicks(Canvas& canvas, int labelPos) {
  if (!(tickStep_ > 0.0)) return;
  // 0.2% of slack above the maximum keeps a tick at the maximum despite rounding: 0..100 gives
  // 100.2.
  const double h = maximum_ + 0.002 * (maximum_ - minimum_);
  if (GetVisibleSeriesCount() > 0) {
    double base = 1.0;
    int e = 0;
    // The Scaled pattern divides labels by a power of 10 whose exponent is a multiple of 3, taken
    // from the larger magnitude. For example, h = 25000 gives log10 4.4, so e = 3 and the base is
    // 1000. A magnitude below the tolerance keeps e at 0, which avoids log10 of 0.
    if (format_.GetPattern() == Formatter::Scaled && hasBaseValue_ && !dateTime_) {
      const double f = h - firstTick_;
      const double magnitude = std::max(std::fabs(h), std::fabs(f));
      e = magnitude < AxisScale::kTolerance
              ? 0
              : 3 * static_cast<int>(std::floor(std::log10(magnitude) / 3.0));
      base = std::pow(10.0, e);
    }
    format_.SetBaseValue(base);
    if (showLabels_ && e != 0) {
      format_.SetPrecisionType(DecimalPlaces);
      format_.SetDigits(2);
      // The exponent label uses 6 significant digits for positive exponents and 1−e for the rest.
      const std::wstring text =
          L"\u00D7 " + ToScientificString(base, e > 0 ? 6 : 1 - e, SignificantDigits, true, false);
      const CSize size = canvas.GetTextExtent(text, labelsFont_);
      if (horizontal_) {
        DrawLabel(canvas, labelPos + size.cy - 2, GetPosMaximum() - size.cx / 2, text,
                  AxisLabel::Inner);
      } else {
        DrawLabel(canvas, labelPos, GetPosMaximum() + 2 - size.cy, text, AxisLabel::Inner);
      }
    }
  }
  // A non-finite first tick draws no ticks, though the exponent label above may already be drawn.
  if (!std::isfinite(firstTick_)) return;
  const Formatter::DateTimeStyle style = GetDateTimeStyle();
  const bool polar = GetMode() == Axes::Polar;
  const auto ticks = AxisScale::LinearTicks(firstTick_, tickStep_, h + 2.0 * resolution_,
                                            AxisScale::TickCap(GetSize()));
  for (double v : ticks) {
    // Values at or below the minimum are Minimum and those at or above the maximum are Maximum.
    // Only inner ticks get grid lines.
    const AxisLabel::Type type = v <= minimum_   ? AxisLabel::Minimum
                                 : v >= maximum_ ? AxisLabel::Maximum
                                                 : AxisLabel::Inner;
    int p = ValueToScreen(v);
    // Polar radius pixels are moved from the axis' own start to the frame: upward from the
    // rectangle's bottom when upright, otherwise leftward from its left edge.
    if (polar) p = radiusUpright_ ? p - startPixel_ + rect_.bottom : rect_.left - (p - startPixel_);
    if (showGrid_ && type == AxisLabel::Inner) DrawGrid(canvas, p);
    if (showTicks_) DrawTick(canvas, axisPos_, p);
    if (showLabels_)
      DrawLabel(canvas, labelPos, p, format_.ToString(v, dateTime_, false, style, true), type);
  }
}

void Axis::DrawLogTicks(Canvas& canvas, int labelPos) {
  // Requires a step above 1 and a positive first tick. dense means at least 100 pixels per
  // logarithmic unit, which gives minor ticks a grid and tick marks. narrow means the range spans
  // at most twice the base: base 10 with 1..20 ticks and labels the minor values.
  if (!(tickStep_ > 1.0) || !(firstTick_ > 0.0)) return;
  const double base = logBase_;
  const double res = resolution_;
  const bool dense = res > 0.0 && 1.0 / res >= 100.0;
  const bool narrow = positiveMinimum_ > 0.0 && maximum_ / positiveMinimum_ <= 2.0 * base;
  const Formatter::DateTimeStyle style = GetDateTimeStyle();
  const auto ticks = AxisScale::LogTicks(firstTick_, base, maximum_, AxisScale::TickCap(GetSize()));
  bool haveLow = false;
  double low = 0.0;
  bool lowLabelled = false;
  bool haveHigh = false;
  double high = 0.0;
  bool highAttempted = false;
  auto text = [&](double v) { return format_.ToString(v, dateTime_, false, style, hasBaseValue_); };
  for (const AxisScale::LogTick& tick : ticks) {
    const double v = tick.value;
    if (v < positiveMinimum_) continue;
    AxisLabel::Type type = AxisLabel::Inner;
    if (res > 0.0) {
      // A tick within one pixel of the positive minimum or of the maximum, in log distance, is an
      // end label.
      if (std::fabs(LogB(v, base) - LogB(positiveMinimum_, base)) / res <= 1.0) {
        type = AxisLabel::Minimum;
      } else if (std::fabs(LogB(v, base) - LogB(maximum_, base)) / res <= 1.0) {
        type = AxisLabel::Maximum;
      }
    }
    const int p = ValueToScreen(v);
    if (showGrid_ && (dense || tick.major) && type == AxisLabel::Inner) DrawGrid(canvas, p);
    if (showTicks_ && (dense || tick.major || narrow)) DrawTick(canvas, axisPos_, p);
    const bool isLow = !haveLow;
    if (isLow) {
      haveLow = true;
      low = v;
    }
    // A tick is high when one more decade step passes the maximum. Each new high resets the
    // attempt, so only the last one counts.
    const bool isHigh = v + tick.decade > maximum_;
    if (isHigh) {
      haveHigh = true;
      high = v;
      highAttempted = false;
    }
    if (showLabels_ && (tick.major || narrow)) {
      if (isHigh) highAttempted = true;
      const std::wstring label = text(v);
      bool overlaps = false;
      // Overlap is checked only against the most recently drawn label, and an overlapping label is
      // skipped.
      if (!labels_.empty()) {
        CRect both;
        overlaps =
            both.IntersectRect(GetLabelRect(canvas, labelPos, p, label), labels_.back()->GetRect());
      }
      if (!overlaps) {
        DrawLabel(canvas, labelPos, p, label, type);
        if (isLow) lowLabelled = true;
      }
    }
  }
  // An unlabelled lowest tick still gets its tick, plus a Minimum label, but only if some label
  // was drawn and this one does not overlap the first of them.
  if (haveLow && !lowLabelled) {
    const int p = ValueToScreen(low);
    if (showTicks_) DrawTick(canvas, axisPos_, p);
    if (showLabels_ && !labels_.empty()) {
      const std::wstring label = text(low);
      CRect both;
      if (!both.IntersectRect(GetLabelRect(canvas, labelPos, p, label),
                              labels_.front()->GetRect())) {
        DrawLabel(canvas, labelPos, p, label, AxisLabel::Minimum);
      }
    }
  }
  // A high tick that never had a label attempt is labelled without any overlap test.
  if (haveHigh && !highAttempted) {
    const int p = ValueToScreen(high);
    if (showTicks_) DrawTick(canvas, axisPos_, p);
    if (showLabels_) DrawLabel(canvas, labelPos, p, text(high), AxisLabel::Maximum);
  }
}

// Rectangular lines reach one pixel past the ends horizontally and stop one pixel short
// vertically. In polar mode the bottom axis reaches one pixel further and other horizontal axes
// stop one short. The radius runs from the centre to the circle's top or right edge, with its unit
// written beyond.
void Axis::DrawAxis(Canvas& canvas, int position) {
  if (GetMode() != Axes::Polar) {
    if (horizontal_) {
      canvas.Line(startPixel_ - 1, position, endPixel_ + 1, position, axisPen_);
    } else {
      canvas.Line(position, startPixel_ + 1, position, endPixel_ - 1, axisPen_);
    }
    return;
  }
  if (horizontal_) {
    const bool bottom = axes_ != nullptr && this == &axes_->GetBottomAxis();
    canvas.Line(startPixel_, position, bottom ? endPixel_ + 1 : endPixel_ - 1, position, axisPen_);
    return;
  }
  if (!IsRadius(*this)) {
    canvas.Line(position, startPixel_, position, endPixel_ - 1, axisPen_);
    return;
  }
  const PolarFrame& g = axes_->GetPolarFrame();
  const CSize unit = unit_.empty() ? CSize() : canvas.GetTextExtent(unit_, labelsFont_);
  if (radiusUpright_) {
    canvas.Line(position, g.center.y, position, g.circle.top, axisPen_);
    if (!unit_.empty())
      canvas.Text(position - unit.cx / 2 - 2, g.circle.top - unit.cy - 2, unit_, labelsFont_);
  } else {
    canvas.Line(g.center.x, position, g.circle.right, position, axisPen_);
    if (!unit_.empty()) canvas.Text(g.circle.right + 2, position - unit.cy / 2, unit_, labelsFont_);
  }
}

// Polar ticks point left of an upright radius and downward otherwise. In rectangular mode,
// secondary axes tick in the opposite direction.
void Axis::DrawTick(Canvas& canvas, int position, int at) {
  const int t = tickLength_;
  if (GetMode() == Axes::Polar) {
    if (radiusUpright_) {
      canvas.Line(position, at, position - t, at, tickPen_);
    } else {
      canvas.Line(at, position, at, position + t, tickPen_);
    }
    return;
  }
  const int s = secondary_ ? t : -t;
  if (horizontal_) {
    canvas.Line(at, position, at, position - s, tickPen_);
  } else {
    canvas.Line(position, at, position + s, at, tickPen_);
  }
}

// There is no grid in polar mode. Each line starts at the plot edge opposite the axis, runs
// diagonally by the 3D depth (a zero step in 2D), then gridLength_ further.
void Axis::DrawGrid(Canvas& canvas, int at) {
  if (GetMode() == Axes::Polar) return;
  const int w3 = Width3D(GetChart());
  const int h3 = Height3D(GetChart());
  const int g = gridLength_;
  std::vector<CPoint> points;
  if (horizontal_ && !secondary_) {
    points = {{at, rect_.top}, {at + w3, rect_.top - h3}, {at + w3, rect_.top - h3 - g}};
  } else if (horizontal_) {
    points = {{at, rect_.bottom}, {at + w3, rect_.bottom + h3}, {at + w3, rect_.bottom + h3 + g}};
  } else if (!secondary_) {
    points = {{rect_.right, at}, {rect_.right + w3, at - h3}, {rect_.right + w3 + g, at - h3}};
  } else {
    points = {{rect_.left, at}, {rect_.left - w3, at - h3}, {rect_.left - w3 - g, at - h3}};
  }
  canvas.Polyline(points, gridPen_);
}

// DrawLabel and the overlap tests share this geometry, so recorded and tested rectangles match.
// Primary vertical labels are clamped to x ≥ 0.
CRect Axis::GetLabelRect(Canvas& canvas, int position, int at, const std::wstring& text) const {
  const CSize size = canvas.GetTextExtent(text, labelsFont_);
  const int w = size.cx;
  const int h = size.cy;
  int left = 0;
  int top = 0;
  if (IsRadius(*this) && !radiusUpright_) {
    left = at - w / 2 + 1;
    top = position;
  } else if (horizontal_) {
    left = at - w / 2 + 1;
    top = secondary_ ? position - h - 1 : position + 1;
  } else if (secondary_) {
    left = position + 1;
    top = at - h / 2;
  } else {
    left = std::max(0, position - w - 1);
    top = at - h / 2;
    // The exponent label at the top end stays inside the window, moved left of the numbers.
    if (!text.empty() && text.front() == L'\u00D7' && top < 0) {
      top = 0;
      left -= canvas.GetTextExtent(L"777", labelsFont_).cx;
    }
  }
  return CRect(left, top, left + w, top + h);
}

void Axis::DrawLabel(Canvas& canvas, int position, int at, const std::wstring& text,
                     AxisLabel::Type type) {
  // The rectangle comes from GetLabelRect, so the recorded label lies exactly where later overlap
  // tests look.
  const CRect rect = GetLabelRect(canvas, position, at, text);
  canvas.Text(rect.left, rect.top, text, labelsFont_);
  // Every drawn label is recorded, so that the end labels can be edited and overlapping
  // logarithmic labels thinned out.
  labels_.push_back(boost::shared_ptr<AxisLabel>(new AxisLabel(*this, text, type, rect)));
}

}  // namespace Quarn::Chart
