#pragma once
// CursorPointer: the small square or circle with a cross where a cursor meets a curve.
#include "quarn/chart/geometry.h"
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;
class Cursor;
class Series;

class GRAPHER_EXPORT CursorPointer : public Shape {
 public:
  enum Style : int { Rectangle = 0, Ellipse = 1 };

  CursorPointer(ChartCtrl& chart, Cursor& cursor);
  CursorPointer(const CursorPointer&) = default;
  ~CursorPointer() override;

  Cursor& GetCursor() const { return *cursor_; }
  int GetStyle() const { return style_; }
  void SetStyle(int style) { style_ = style; }

  void Draw(Canvas& canvas, int px, int py);
  // One pointer per visible series of the horizontal axis, at its value interpolated at x.
  void Draw(Canvas& canvas, double x);
  // One pointer per visible series of the horizontal axis, at its point of that index.
  void Draw(Canvas& canvas, int index);

 private:
  void DrawInRange(Canvas& canvas, const Series& series, CPoint p);

  Cursor* cursor_;
  int style_ = Rectangle;
};

}  // namespace Quarn::Chart
