// SurfaceSeries: values to plot cells, linear fill between them, cells to colour-map indices
// with row-wise vector operations, and one bottom-up 32-bit image per draw.
#include "quarn/chart/surface_series.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <boost/numeric/ublas/matrix.hpp>

#include "quarn/chart/axes.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/axis_scale.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/math/arithmetic.h"
#include "quarn/math/copy.h"
#include "quarn/math/statistics.h"

namespace Quarn::Chart {

namespace {

// log10 of a value that is not positive counts as -6, as on every logarithmic axis here.
double Log10(double v) {
  return v > 0.0 ? std::log10(v) : -6.0;
}

bool IsEmpty(double cell) {
  return cell == SurfaceSeries::kEmptyCell;
}

// The value at position t on the line through (p0, v0) and (p1, v1), written so that values of
// opposite sign near the double's limits do not overflow to infinity.
double Lerp(double p0, double v0, double p1, double v1, double t) {
  const double f = (t - p0) / (p1 - p0);
  return v0 * (1.0 - f) + v1 * f;
}

// A remembered point beyond one edge: its distance coordinate and value.
struct EdgePoint {
  bool set = false;
  long long at = 0;
  double value = 0.0;
};

}  // namespace

SurfaceSeries::SurfaceSeries(ChartCtrl& chart) : PlaneSeries3d(chart) {
  map_.Jet();
}

SurfaceSeries::~SurfaceSeries() = default;

void SurfaceSeries::SetUpAxes(Axes& axes) const {
  Series3d::SetUpAxes(axes);
  axes.GetDepthAxis().SetVisible(false);
  axes.GetRightAxis().SetVisible(true);
}

double SurfaceSeries::GetMinYValue() {
  return GetChart().GetAspect().IsView3D() ? PlaneSeries3d::GetMinYValue()
                                           : PlaneSeries3d::GetMinZValue();
}
double SurfaceSeries::GetMaxYValue() {
  return GetChart().GetAspect().IsView3D() ? PlaneSeries3d::GetMaxYValue()
                                           : PlaneSeries3d::GetMaxZValue();
}
double SurfaceSeries::GetMinPositiveYValue() {
  return GetChart().GetAspect().IsView3D() ? PlaneSeries3d::GetMinPositiveYValue()
                                           : PlaneSeries3d::GetMinPositiveZValue();
}
double SurfaceSeries::GetMinZValue() {
  return GetChart().GetAspect().IsView3D() ? PlaneSeries3d::GetMinZValue()
                                           : PlaneSeries3d::GetMinYValue();
}
double SurfaceSeries::GetMaxZValue() {
  return GetChart().GetAspect().IsView3D() ? PlaneSeries3d::GetMaxZValue()
                                           : PlaneSeries3d::GetMaxYValue();
}
double SurfaceSeries::GetMinPositiveZValue() {
  return GetChart().GetAspect().IsView3D() ? PlaneSeries3d::GetMinPositiveZValue()
                                           : PlaneSeries3d::GetMinPositiveYValue();
}

CPoint SurfaceSeries::ValueToScreen(double x, double y, double) const {
  const auto& h = GetHorizontalAxis();
  const auto& v = GetVerticalAxis();
  return CPoint(h ? h->ValueToScreen(x) : 0, v ? v->ValueToScreen(y) : 0);
}

void SurfaceSeries::CalcResolution() {
  // A resolution left from an earlier draw would colour with a scale that no longer exists.
  colorResolution_ = 0.0;
  const auto& axial = GetAxialAxis();
  if (!axial || map_.GetSize() < 2) return;
  double lo = axial->GetMinimum();
  double hi = axial->GetMaximum();
  if (axial->IsLogarithmic()) {
    lo = Log10(axial->GetPositiveMinimum());
    hi = Log10(hi);
  }
  if (!(lo < hi) || !std::isfinite(hi - lo)) return;
  colorResolution_ = (map_.GetSize() - 1) / (hi - lo);
}

void SurfaceSeries::ValueToMap(Grid& grid, const CRect& plot) const {
  const long long rows = static_cast<long long>(grid.size1());
  const long long cols = static_cast<long long>(grid.size2());
  if (rows == 0 || cols == 0) return;
  Math::Set(&grid.data()[0], kEmptyCell, static_cast<unsigned int>(rows * cols));

  std::vector<EdgePoint> top(static_cast<std::size_t>(cols));
  std::vector<EdgePoint> bottom(static_cast<std::size_t>(cols));
  std::vector<EdgePoint> left(static_cast<std::size_t>(rows));
  std::vector<EdgePoint> right(static_cast<std::size_t>(rows));
  const auto& axial = GetAxialAxis();
  const bool mirrored = axial && axial->IsInverted();
  // The axes' mappings taken once: ValueToScreen's arithmetic without two calls per value.
  const auto& h = GetHorizontalAxis();
  const auto& v = GetVerticalAxis();
  const std::optional<AxisScale::Mapping> hm = h ? std::optional(h->GetMapping()) : std::nullopt;
  const std::optional<AxisScale::Mapping> vm = v ? std::optional(v->GetMapping()) : std::nullopt;
  for (const PlanePtr& plane : GetPlanes()) {
    const double z = mirrored ? axial->GetMaximum() - plane->GetZOrder() : plane->GetZOrder();
    const ValueList& xs = plane->GetXValues();
    const ValueList& ys = plane->GetYValues();
    const int row = vm ? vm->ToPixel(z) : 0;  // one row of the map per plane
    for (unsigned int i = 0; i < plane->GetSize(); ++i) {
      const double x = xs[i];
      const double y = ys[i];
      // A NaN or infinite value has no colour: its cell stays empty.
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      const CPoint p(hm ? hm->ToPixel(x) : 0, row);
      const long long c = static_cast<long long>(p.x) - plot.left;
      const long long r = static_cast<long long>(p.y) - plot.top;
      const bool colIn = c >= 0 && c < cols;
      const bool rowIn = r >= 0 && r < rows;
      if (colIn && rowIn) {
        double& cell = grid(static_cast<std::size_t>(r), static_cast<std::size_t>(c));
        cell = std::max(cell, y);
      } else if (colIn) {
        EdgePoint& e =
            r < 0 ? top[static_cast<std::size_t>(c)] : bottom[static_cast<std::size_t>(c)];
        if (!e.set || (r < 0 ? r > e.at : r < e.at)) e = {true, r, y};
      } else if (rowIn) {
        EdgePoint& e =
            c < 0 ? left[static_cast<std::size_t>(r)] : right[static_cast<std::size_t>(r)];
        if (!e.set || (c < 0 ? c > e.at : c < e.at)) e = {true, c, y};
      }
    }
  }

  // Edge cells from the points beyond the edges, rows first, then columns. `at(k)` reads cell k
  // of the line, `n` is its length.
  auto fillLine = [](const EdgePoint& before, const EdgePoint& after, long long n, auto&& at) {
    if (!before.set && !after.set) return;
    long long firstFilled = -1;
    long long lastFilled = -1;
    for (long long k = 0; k < n; ++k) {
      if (!IsEmpty(at(k))) {
        if (firstFilled < 0) firstFilled = k;
        lastFilled = k;
      }
    }
    if (before.set) {
      if (firstFilled > 0) {
        at(0) = Lerp(static_cast<double>(before.at), before.value, static_cast<double>(firstFilled),
                     at(firstFilled), 0.0);
      } else if (firstFilled < 0 && after.set) {
        at(0) = Lerp(static_cast<double>(before.at), before.value, static_cast<double>(after.at),
                     after.value, 0.0);
      }
    }
    if (after.set) {
      const double end = static_cast<double>(n - 1);
      if (lastFilled >= 0 && lastFilled < n - 1) {
        at(n - 1) = Lerp(static_cast<double>(lastFilled), at(lastFilled),
                         static_cast<double>(after.at), after.value, end);
      } else if (lastFilled < 0 && before.set) {
        at(n - 1) = Lerp(static_cast<double>(before.at), before.value,
                         static_cast<double>(after.at), after.value, end);
      }
    }
  };
  for (long long r = 0; r < rows; ++r) {
    const auto row = static_cast<std::size_t>(r);
    fillLine(left[row], right[row], cols,
             [&](long long k) -> double& { return grid(row, static_cast<std::size_t>(k)); });
  }
  for (long long c = 0; c < cols; ++c) {
    const auto col = static_cast<std::size_t>(c);
    fillLine(top[col], bottom[col], rows,
             [&](long long k) -> double& { return grid(static_cast<std::size_t>(k), col); });
  }
}

void SurfaceSeries::BilinearInterpolate(Grid& grid) {
  const std::size_t rows = grid.size1();
  const std::size_t cols = grid.size2();
  auto fillRuns = [](std::size_t n, auto&& at) {
    std::size_t prev = n;  // the last filled cell met, n for none yet
    for (std::size_t k = 0; k < n; ++k) {
      if (IsEmpty(at(k))) continue;
      if (prev != n && k > prev + 1) {
        const double a = at(prev);
        const double b = at(k);
        for (std::size_t j = prev + 1; j < k; ++j) {
          at(j) =
              Lerp(static_cast<double>(prev), a, static_cast<double>(k), b, static_cast<double>(j));
        }
      }
      prev = k;
    }
  };
  for (std::size_t r = 0; r < rows; ++r)
    fillRuns(cols, [&](std::size_t k) -> double& { return grid(r, k); });

  // Columns, walked row by row so the grid is read and written along its rows: at each filled
  // cell the gap above it in its column (back to the column's previous filled cell) is filled.
  // The columns that close a gap at one row are filled together, gap row by gap row.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> prev(cols, kNone);
  std::vector<std::size_t> closing;
  for (std::size_t r = 0; r < rows; ++r) {
    closing.clear();
    for (std::size_t c = 0; c < cols; ++c) {
      if (IsEmpty(grid(r, c))) continue;
      if (prev[c] != kNone && r > prev[c] + 1) closing.push_back(c);
    }
    if (!closing.empty()) {
      // By the previous filled row, smallest first: the columns whose gap covers row j are a
      // prefix.
      std::stable_sort(closing.begin(), closing.end(),
                       [&](std::size_t a, std::size_t b) { return prev[a] < prev[b]; });
      std::size_t active = closing.size();
      for (std::size_t j = r - 1; j > prev[closing.front()]; --j) {
        while (active > 0 && prev[closing[active - 1]] >= j) --active;
        for (std::size_t i = 0; i < active; ++i) {
          const std::size_t c = closing[i];
          grid(j, c) = Lerp(static_cast<double>(prev[c]), grid(prev[c], c), static_cast<double>(r),
                            grid(r, c), static_cast<double>(j));
        }
      }
    }
    for (std::size_t c = 0; c < cols; ++c) {
      if (!IsEmpty(grid(r, c))) prev[c] = r;
    }
  }
}

void SurfaceSeries::ColorIndices(const Grid& grid, std::vector<unsigned int>& indices) const {
  const std::size_t rows = grid.size1();
  const std::size_t cols = grid.size2();
  indices.assign(rows * cols, 0u);
  const auto& axial = GetAxialAxis();
  if (!axial || map_.GetSize() == 0 || cols == 0) return;
  const double top = static_cast<double>(map_.GetSize() - 1);
  const auto n = static_cast<unsigned int>(cols);
  std::vector<double> row(cols);
  const bool log = axial->IsLogarithmic();
  const double minimum = axial->GetMinimum();
  const double positive = axial->GetPositiveMinimum();
  const double logPositive = Log10(positive);
  for (std::size_t r = 0; r < rows; ++r) {
    const double* cells = &grid.data()[r * cols];
    unsigned int* out = &indices[r * cols];
    if (!log) {
      Math::SubC(cells, minimum, row.data(), n);
      Math::MulC(row.data(), colorResolution_, row.data(), n);
      Math::Threshold_LTVal(row.data(), row.data(), 0.0, 0.0, n);
      Math::Threshold_GTVal(row.data(), row.data(), top, top, n);
      for (std::size_t k = 0; k < cols; ++k) {
        const double v = row[k];
        // Empty cells and anything the thresholds let through as NaN take the first entry.
        out[k] = IsEmpty(cells[k]) || std::isnan(v) ? 0u : static_cast<unsigned int>(v);
      }
    } else {
      for (std::size_t k = 0; k < cols; ++k) {
        const double cell = cells[k];
        if (!(cell > positive)) continue;  // at or below the scale, empty or NaN
        const double v = (std::log10(cell) - logPositive) * colorResolution_;
        out[k] = static_cast<unsigned int>(std::clamp(v, 0.0, top));
      }
    }
  }
}

void SurfaceSeries::OnDraw(Canvas& canvas) {
  if (GetChart().GetAspect().IsView3D() || !IsVisible() || IsUpdating()) return;
  CalcResolution();
  if (colorResolution_ == 0.0) return;
  const CRect plot = GetChart().GetChartPlot();
  const int width = plot.Width();
  const int height = plot.Height();
  if (width <= 0 || height <= 0) return;
  Grid grid(static_cast<std::size_t>(height), static_cast<std::size_t>(width));
  ValueToMap(grid, plot);
  BilinearInterpolate(grid);
  std::vector<unsigned int> indices;
  ColorIndices(grid, indices);

  // Each map entry as the buffer's blue, green, red, unused bytes.
  std::vector<std::uint32_t> palette(map_.GetSize());
  for (unsigned int i = 0; i < map_.GetSize(); ++i) {
    const COLORREF c = map_[i];
    palette[i] = ((c >> 16) & 0xFFu) | (c & 0xFF00u) | ((c & 0xFFu) << 16);
  }
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  std::vector<unsigned char> pixels(w * h * 4);
  for (std::size_t r = 0; r < h; ++r) {
    // Bottom-up: the grid's last row is the buffer's first.
    unsigned char* line = &pixels[(h - 1 - r) * w * 4];
    const unsigned int* in = &indices[r * w];
    for (std::size_t k = 0; k < w; ++k) {
      const std::uint32_t p = palette[in[k]];
      line[4 * k] = static_cast<unsigned char>(p & 0xFFu);
      line[4 * k + 1] = static_cast<unsigned char>((p >> 8) & 0xFFu);
      line[4 * k + 2] = static_cast<unsigned char>((p >> 16) & 0xFFu);
      line[4 * k + 3] = 0;
    }
  }
  canvas.Output(plot, pixels.data());
}

}  // namespace Quarn::Chart
