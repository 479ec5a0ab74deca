// Axis layout: the sample label size, positions across the axis, the axis' place around the
// plot (rectangular and polar) and the room it takes from the plot.
#include <algorithm>
#include <cstdlib>

#include "quarn/chart/axes.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

CSize Axis::GetMaxLabelSize(Canvas* canvas) const {
  // Without a canvas, the cached sample size is returned if one exists; otherwise the chart's
  // canvas measures the sample without caching it. With a canvas, the result is measured and
  // cached. A fixed sample string stands in for every label: a date for date-time axes, a signed
  // six-digit number for fixed formats, and otherwise a shorter number with a suffix letter.
  if (canvas == nullptr && sampleMeasured_) return sampleSize_;
  const wchar_t* sample = dateTime_                                  ? L"2010-Nov-08"
                          : format_.GetPattern() == Formatter::Fixed ? L"+123456"
                                                                     : L"+1234m";
  if (canvas == nullptr) return GetChart().GetCanvas().GetTextExtent(sample, labelsFont_);
  sampleSize_ = canvas->GetTextExtent(sample, labelsFont_);
  sampleMeasured_ = true;
  return sampleSize_;
}

namespace {
bool IsRadiusAxis(const Axis& axis) {
  // In polar mode the left axis of the axis set is the radius axis.
  return axis.GetMode() == Axes::Polar && axis.GetAxes() != nullptr &&
         &axis == &axis.GetAxes()->GetLeftAxis();
}
}  // namespace

int Axis::GetPosLabel() const {
  // Labels sit one tick length outside the axis line. For example, a bottom axis at 300 with
  // 5-pixel ticks puts labels at 305, and a left axis puts them at 295.
  const int t = tickLength_;
  if (IsRadiusAxis(*this)) return radiusUpright_ ? axisPos_ - t : axisPos_ + t;
  if (horizontal_) return secondary_ ? axisPos_ - t : axisPos_ + t;
  return secondary_ ? axisPos_ + t : axisPos_ - t;
}

int Axis::GetPosTitle() const {
  // The title sits beyond the labels by the sample label's height for horizontal axes and its
  // width for vertical ones. For example, left labels at 290 with a 40x14 sample put the title at
  // 250.
  const CSize l = GetMaxLabelSize();
  const int label = GetPosLabel();
  if (IsRadiusAxis(*this)) return radiusUpright_ ? label - l.cx - l.cy : label + l.cy;
  if (horizontal_) return secondary_ ? label - l.cy : label + l.cy;
  return secondary_ ? label + l.cx : label - l.cx;
}

void Axis::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  title_.CalcSize(canvas);
  const CSize l = GetMaxLabelSize(&canvas);
  const int t = tickLength_;
  const int tw = title_.GetWidth();
  const int th = title_.GetHeight();
  // Polar geometry comes only from the axis set's polar frame; the front and back rectangles are
  // not used.
  if (GetMode() == Axes::Polar) {
    // Polar mode is a mode of an axis set: an axis in it has its axes.
    const PolarFrame& g = axes_->GetPolarFrame();
    const CRect& c = g.circle;
    const CPoint o = g.center;
    if (horizontal_ && !secondary_) {
      SetGeometry(o.x, c.right - 1, o.y, CRect(o.x, o.y, c.right - 1, o.y + t + th + l.cy), 0);
    } else if (horizontal_) {
      SetGeometry(o.x, c.left + 1, o.y, CRect(c.left + 1, o.y - t - l.cy - th, o.x, o.y), 0);
    } else if (secondary_) {
      SetGeometry(o.y, c.top + 1, o.x, CRect(o.x, c.top + 1, o.x + t + tw + l.cx, o.y), 0);
    } else if (!radiusUpright_) {
      const CRect r(o.x, g.labels.bottom, c.right - 1, g.labels.bottom + t + tw + l.cy);
      SetGeometry(o.y, c.bottom - 1, g.labels.bottom, r, 0);
    } else {
      const CRect r(g.labels.right, c.top + 1, g.labels.right + l.cx + t + tw, o.y);
      SetGeometry(o.y, c.bottom - 1, r.right, r, 0);
    }
    return;
  }
  const CRect& f = front;
  const CRect& b = back;
  // Secondary axes are placed against the back rectangle, primary ones against the front.
  if (!horizontal_) {
    const CRect& r = secondary_ ? b : f;
    const int height = r.bottom - r.top;
    // Screen y grows downward, so the start of a vertical axis is near the bottom. The one-pixel
    // offsets pull both ends inside. For example, bottom 400, top 100, and positions 0 and 1 give
    // start 399 and end 101.
    const int start = r.bottom - static_cast<int>(height * startPosition_) - 1;
    const int end = r.bottom - static_cast<int>(height * endPosition_) + 1;
    if (!secondary_) {
      const int right = f.left - 1;
      SetGeometry(start, end, f.left, CRect(right - t - l.cx - tw, end, right, start),
                  f.right - f.left);
    } else {
      const int left = b.right + 1;
      SetGeometry(start, end, b.right, CRect(left, end, left + t + tw + l.cx, start),
                  b.right - f.left);
    }
    return;
  }
  const CRect& r = secondary_ ? b : f;
  const int width = r.right - r.left;
  const int start = r.left + 1 + static_cast<int>(width * startPosition_);
  const int end = r.left + static_cast<int>(width * endPosition_) - 1;
  if (!secondary_) {
    const int top = f.bottom + 1;
    SetGeometry(start, end, f.bottom, CRect(start, top, end, top + t + th + l.cy),
                f.bottom - f.top);
  } else {
    const int bottom = b.top - 1;
    SetGeometry(start, end, b.top, CRect(start, bottom - t - l.cy - th, end, bottom),
                f.bottom - b.top);
  }
}

namespace {
// Narrow only ever shrinks the plot to the intersection, so each axis can add its margin in turn.
void Narrow(CRect& plot, const CRect& p) {
  plot.left = std::max(plot.left, p.left);
  plot.top = std::max(plot.top, p.top);
  plot.right = std::min(plot.right, p.right);
  plot.bottom = std::min(plot.bottom, p.bottom);
}
}  // namespace

void Axis::OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot) {
  if (!visible_) return;
  const CSize l = GetMaxLabelSize(&canvas);
  const int t = tickLength_;
  CRect p = available;
  if (GetMode() == Axes::Polar) {
    // Only the polar radius axis reserves room. The title is measured flat, so its height serves
    // as the margin both beside and below the plot.
    if (horizontal_ || depth_ || secondary_) return;
    title_.GetFont().SetAngle(0);
    title_.CalcSize(canvas);
    int mx = title_.GetHeight();
    int my = title_.GetHeight();
    if (showLabels_) {
      mx += l.cx + t;
      my += l.cy + t;
    }
    CRect v = available;
    v.right -= mx;
    CRect h = available;
    h.bottom -= my;
    const int shortV = std::min(v.Width(), v.Height());
    const int shortH = std::min(h.Width(), h.Height());
    // The orientation chosen leaves the plot the longer short side. For example, with 600x400
    // available and 50-pixel margins, the beside layout gives 400 and the below layout 350, so the
    // radius stands upright.
    radiusUpright_ = shortV > shortH;
    title_.GetFont().SetAngle(radiusUpright_ ? 90 : 0);
    Narrow(plot, radiusUpright_ ? v : h);
    return;
  }
  if (depth_) return;
  title_.CalcSize(canvas);
  int m = horizontal_ ? title_.GetHeight() : title_.GetWidth();
  if (showLabels_) m += t + (horizontal_ ? l.cy : l.cx);
  if (horizontal_) {
    if (secondary_) {
      p.top = available.top + m;
    } else {
      p.bottom = available.bottom - m;
    }
    // Room for half the last label beyond the plot's right edge.
    p.right = available.right - 3 - l.cx / 2;
  } else {
    if (secondary_) {
      p.right = available.right - m;
    } else {
      p.left = available.left + m;
    }
    // Vertical axes keep 4 pixels free at the top.
    p.top = available.top + 4;
  }
  Narrow(plot, p);
}

}  // namespace Quarn::Chart
