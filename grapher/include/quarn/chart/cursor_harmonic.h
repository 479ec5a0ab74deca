#pragma once
// CursorHarmonic: a row of numbered lines at the multiples of a spacing (harmonic and side-band
// cursors).
#include "quarn/chart/chart_base.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/cursor_pointer.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Canvas;
class ChartFont;
class Cursor;

class GRAPHER_EXPORT CursorHarmonic : public ChartBase {
 public:
  CursorHarmonic(ChartCtrl& chart, Cursor& cursor);
  CursorHarmonic(const CursorHarmonic&) = default;
  ~CursorHarmonic() override;

  Cursor& GetCursor() const { return *cursor_; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsShowNX() const { return showNX_; }
  void SetShowNX(bool on) { showNX_ = on; }
  int GetMaxNX() const { return maxNX_; }
  void SetMaxNX(int count) { maxNX_ = count; }
  int GetMinResMultiple() const { return minResMultiple_; }
  void SetMinResMultiple(int multiple) { minResMultiple_ = multiple; }
  CursorPointer& GetPointer() { return pointer_; }
  const CursorPointer& GetPointer() const { return pointer_; }
  ChartPen& GetPen() { return pen_; }
  const ChartPen& GetPen() const { return pen_; }
  COLORREF GetColor() const { return pen_.GetColor(); }
  void SetColor(COLORREF color) { pen_.SetColor(color); }
  void SetColor(COLORREF color, int transparency) { pen_.SetColor(color, transparency); }
  ARGB GetARGB() const { return pen_.GetARGB(); }
  void SetARGB(ARGB argb) { pen_.SetARGB(argb); }
  void SetTransparency(int transparency) { pen_.SetTransparency(transparency); }

  // Marks at start + n x spacing for n = 0 .. maximum - 1, numbered 1, 2, ... (negative for a
  // negative spacing); nothing when the marks would be closer than the minimum spacing.
  void Draw(Canvas& canvas, double start, double spacing, ChartFont& font);

 private:
  Cursor* cursor_;
  bool visible_ = true;
  bool showNX_ = true;
  int maxNX_ = 10;
  int minResMultiple_ = 4;
  CursorPointer pointer_;
  ChartPen pen_;
};

}  // namespace Quarn::Chart
