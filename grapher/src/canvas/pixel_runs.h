#pragma once
// Writing one colour straight into the pixels of an RGB32 image: rectangles, and the upright runs
// a data trace is drawn as. The callers have cut everything to the image and its clip.
#include <QImage>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <climits>
#include <vector>

namespace Quarn::Chart {

// Pixels x, top..bottom of one column.
struct PixelRun {
  int x;
  int top;
  int bottom;
};

inline void FillPixels(QImage& image, const QRect& r, QRgb color) {
  if (r.isEmpty()) return;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
    std::fill(row + r.left(), row + r.right() + 1, color);
  }
}

// The runs of one line, with scratch space kept from line to line.
class PixelRuns {
 public:
  void Clear() { runs_.clear(); }
  void Add(const PixelRun& run) { runs_.push_back(run); }
  const std::vector<PixelRun>& Runs() const { return runs_; }

  // Writes the runs in one colour. Tall runs side by side (a dense trace) are written row by row
  // across strips of columns, so that each cache line is fetched once and not once per column;
  // few or short runs, or runs of one column with a gap between them, one after the other.
  void Fill(QImage& image, QRgb color) {
    if (runs_.empty()) return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    int left = runs_.front().x, right = left, top = runs_.front().top,
        bottom = runs_.front().bottom;
    long long pixels = 0;
    for (const PixelRun& r : runs_) {
      left = std::min(left, r.x);
      right = std::max(right, r.x);
      top = std::min(top, r.top);
      bottom = std::max(bottom, r.bottom);
      pixels += r.bottom - r.top + 1;
    }
    const int width = right - left + 1;
    const long long area = 1LL * width * (bottom - top + 1);
    bool across = pixels * 4 > area && width >= 16;
    if (across) {
      // The runs of one column join into one span when they touch or overlap.
      spanTop_.assign(static_cast<std::size_t>(width), INT_MAX);
      spanBottom_.assign(static_cast<std::size_t>(width), INT_MIN);
      for (const PixelRun& r : runs_) {
        const auto i = static_cast<std::size_t>(r.x - left);
        if (spanTop_[i] != INT_MAX && (r.top > spanBottom_[i] + 1 || r.bottom < spanTop_[i] - 1)) {
          across = false;  // a gap within one column
          break;
        }
        spanTop_[i] = std::min(spanTop_[i], r.top);
        spanBottom_[i] = std::max(spanBottom_[i], r.bottom);
      }
    }
    if (!across) {
      for (const PixelRun& r : runs_) {
        for (int y = r.top; y <= r.bottom; ++y)
          reinterpret_cast<QRgb*>(bits + y * stride)[r.x] = color;
      }
      return;
    }
    // A strip of 16 columns (a cache line of a row) at a time, over the rows its spans reach:
    // a trace that wanders up and down the plot leaves most of its bounding box untouched.
    constexpr int kStrip = 16;
    for (int s = 0; s < width; s += kStrip) {
      const int n = std::min(kStrip, width - s);
      int stripTop = INT_MAX;
      int stripBottom = INT_MIN;
      for (int i = s; i < s + n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (spanTop_[u] > spanBottom_[u]) continue;  // an empty column
        stripTop = std::min(stripTop, spanTop_[u]);
        stripBottom = std::max(stripBottom, spanBottom_[u]);
      }
      for (int y = stripTop; y <= stripBottom; ++y) {
        SelectRow(reinterpret_cast<QRgb*>(bits + y * stride) + left + s, spanTop_.data() + s,
                  spanBottom_.data() + s, n, y, color);
      }
    }
  }

 private:
  // One row across the columns: the colour where the row lies within a column's span (a
  // branch-free select the compiler turns into vector code).
  static void SelectRow(QRgb* __restrict row, const int* __restrict tops,
                        const int* __restrict bottoms, int width, int y, QRgb color) {
    for (int i = 0; i < width; ++i) {
      const QRgb inside = static_cast<QRgb>(-static_cast<int>((tops[i] <= y) & (y <= bottoms[i])));
      row[i] = (color & inside) | (row[i] & ~inside);
    }
  }

  std::vector<PixelRun> runs_;
  std::vector<int> spanTop_;
  std::vector<int> spanBottom_;
};

}  // namespace Quarn::Chart
