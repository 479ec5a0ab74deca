#pragma once
// CursorOutline: the profile of a cursor line across the planes of a 3D view.
#include "quarn/chart/chart_base.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Canvas;
class Cursor;

class GRAPHER_EXPORT CursorOutline : public ChartBase {
 public:
  CursorOutline(ChartCtrl& chart, Cursor& cursor);
  CursorOutline(const CursorOutline&) = default;
  ~CursorOutline() override;

  Cursor& GetCursor() const { return *cursor_; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsUseCursorColor() const { return useCursorColor_; }
  ARGB GetARGB() const { return argb_; }
  COLORREF GetColor() const { return ARGBToColorRef(argb_); }
  // The three setters store the outline's own colour and stop it following the cursor's.
  void SetColor(COLORREF color);
  void SetColor(COLORREF color, int transparency);
  void SetARGB(ARGB argb);
  ChartPen& GetPen() { return pen_; }
  const ChartPen& GetPen() const { return pen_; }

  void DrawXLine(Canvas& canvas, double x);
  void DrawZLine(Canvas& canvas, double z);
  void DrawSlantLine(Canvas& canvas, double x, double z);

 private:
  // Takes the colour and tells whether anything is to be drawn (visible, 3D view).
  bool Prepare();

  Cursor* cursor_;
  bool visible_ = true;
  ARGB argb_ = 0xFF000000;
  bool useCursorColor_ = true;
  ChartPen pen_;
};

}  // namespace Quarn::Chart
