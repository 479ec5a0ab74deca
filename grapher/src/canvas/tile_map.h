#pragma once
// What a raster surface knows about its pixels, tile by tile: which tiles are of one colour
// throughout, and which still wait for the surface's pending colour. A chart paints its layers
// frame after frame into the same buffers: a fill finds most tiles already of its colour and
// writes only those that were drawn on since.
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Quarn::Chart {

class TileMap {
 public:
  static constexpr int kSize = 16;

  // A surface of the given size whose pixels are all of one colour.
  void Reset(int width, int height, QRgb color) {
    width_ = width;
    height_ = height;
    columns_ = (width + kSize - 1) / kSize;
    rows_ = (height + kSize - 1) / kSize;
    tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_),
                  Tile{color, true, false});
    pending_ = 0;
  }

  // A surface of the given size whose pixels are not known, nothing pending.
  void ResetUnknown(int width, int height) {
    Reset(width, height, 0);
    for (Tile& t : tiles_) t.uniform = false;
  }

  // Every tile is to get color, except those already of it throughout.
  void SetPending(QRgb color) {
    color_ = color;
    pending_ = 0;
    for (Tile& t : tiles_) {
      t.pending = !(t.uniform && t.color == color);
      pending_ += t.pending ? 1 : 0;
    }
  }
  bool HasPending() const { return pending_ > 0; }
  QRgb PendingColor() const { return color_; }

  // each(part, known, colour) for the part of r in each tile it meets: known when every pixel
  // there has colour, or is to get it where the pending colour waits.
  template <class Each>
  void Describe(const QRect& r, Each&& each) const {
    ForRange(r, [&](int row, int c0, int c1) {
      for (int c = c0; c <= c1; ++c) {
        const Tile& t = At(row, c);
        const QRect part = Span(row, c, c).intersected(r);
        each(part, t.pending || t.uniform, t.pending ? color_ : t.color);
      }
    });
  }

  // True when no pixel needs keeping: every tile waits for the pending colour or has it.
  bool NothingToKeep() const {
    return std::all_of(tiles_.begin(), tiles_.end(), [&](const Tile& t) {
      return t.pending || (t.uniform && t.color == color_);
    });
  }

  // The pending tiles meeting r get the pending colour: write(rect, colour) for each row of
  // neighbouring pending tiles.
  template <class Write>
  void Settle(const QRect& r, Write&& write) {
    if (pending_ == 0) return;
    ForRange(r, [&](int row, int c0, int c1) {
      int c = c0;
      while (c <= c1) {
        if (!At(row, c).pending) {
          ++c;
          continue;
        }
        const int start = c;
        while (c <= c1 && At(row, c).pending) {
          At(row, c) = Tile{color_, true, false};
          --pending_;
          ++c;
        }
        write(Span(row, start, c - 1), color_);
      }
    });
  }

  // Something other than a plain fill is drawn within r: its tiles are settled first, then of
  // mixed colours.
  template <class Write>
  void Touch(const QRect& r, Write&& write) {
    Settle(r, write);
    ForRange(r, [&](int row, int c0, int c1) {
      for (int c = c0; c <= c1; ++c) At(row, c).uniform = false;
    });
  }

  // An opaque fill of r in color, written as write(rect, colour) only where it changes pixels:
  // tiles it covers whole take the colour (and wait no more); a tile it covers in part is settled
  // first. A tile already of the colour throughout is not written at all.
  template <class Write>
  void Fill(const QRect& r, QRgb color, Write&& write) {
    const QRect area = r.intersected(QRect(0, 0, width_, height_));
    if (area.isEmpty()) return;
    // A tile the fill covers whole takes the colour; true when its pixels change.
    const auto take = [&](Tile& t) {
      const bool same = !t.pending && t.uniform && t.color == color;
      if (t.pending) --pending_;
      t = Tile{color, true, false};
      return !same;
    };
    // The columns of tiles the fill covers from side to side (a tile cut by the surface's right
    // edge counts as whole when the fill reaches that edge), worked out once, not tile by tile.
    const int wholeLeft = (area.left() + kSize - 1) / kSize;
    const int wholeRight =
        area.right() == width_ - 1 ? (width_ - 1) / kSize : (area.right() + 1) / kSize - 1;
    ForRange(area, [&](int row, int c0, int c1) {
      const int rowTop = row * kSize;
      const int rowBottom = std::min(rowTop + kSize, height_) - 1;
      const bool wholeRow = area.top() <= rowTop && rowBottom <= area.bottom();
      const auto whole = [&](int c) { return wholeRow && c >= wholeLeft && c <= wholeRight; };
      int c = c0;
      while (c <= c1) {
        const QRect tile = Span(row, c, c);
        Tile& t = At(row, c);
        if (whole(c)) {
          if (!take(t)) {
            ++c;
            continue;
          }
          // Neighbouring whole tiles that change go in one write.
          const int start = c++;
          while (c <= c1 && whole(c) && take(At(row, c))) ++c;
          write(Span(row, start, c - 1), color);
          continue;
        }
        if (t.pending) {
          write(tile, color_);
          t = Tile{color_, true, false};
          --pending_;
        }
        if (!(t.uniform && t.color == color)) {
          write(tile.intersected(area), color);
          t.uniform = false;
        }
        ++c;
      }
    });
  }

 private:
  struct Tile {
    QRgb color = 0;
    bool uniform = false;
    bool pending = false;
  };

  Tile& At(int row, int column) {
    return tiles_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
  }
  const Tile& At(int row, int column) const { return const_cast<TileMap*>(this)->At(row, column); }

  // The pixels of tiles c0..c1 in a row of tiles, cut to the surface.
  QRect Span(int row, int c0, int c1) const {
    return QRect(QPoint(c0 * kSize, row * kSize), QPoint(std::min((c1 + 1) * kSize, width_) - 1,
                                                         std::min((row + 1) * kSize, height_) - 1));
  }

  // each(row, first column, last column) for the rows of tiles r meets.
  template <class Each>
  void ForRange(const QRect& r, Each&& each) const {
    const QRect area = r.intersected(QRect(0, 0, width_, height_));
    if (area.isEmpty()) return;
    const int c0 = area.left() / kSize;
    const int c1 = area.right() / kSize;
    for (int row = area.top() / kSize; row <= area.bottom() / kSize; ++row) each(row, c0, c1);
  }

  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Tile> tiles_;
  QRgb color_ = 0;
  std::size_t pending_ = 0;
};

}  // namespace Quarn::Chart
