#pragma once
// CursorLabel: the name box of a cursor just above the plot.
#include <string>

#include "quarn/chart/chart_brush.h"
#include "quarn/chart/geometry.h"
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;
class Cursor;

// The name box just above the plot at the cursor's line; highlighted while its cursor is the
// chart's active cursor.
class GRAPHER_EXPORT CursorLabel : public TextShape {
 public:
  CursorLabel(ChartCtrl& chart, Cursor& cursor);
  CursorLabel(const CursorLabel&) = default;
  ~CursorLabel() override;

  Cursor& GetCursor() const { return *cursor_; }
  COLORREF GetActiveColor() const { return activeBrush_.GetColor(); }
  ARGB GetActiveARGB() const { return activeBrush_.GetARGB(); }
  void SetActiveColor(COLORREF color, int transparency) {
    activeBrush_.SetColor(color, transparency);
  }
  void SetActiveTransparency(int transparency) { activeBrush_.SetTransparency(transparency); }
  // The ordinary brush's transparency.
  void SetTransparency(int transparency) { GetBrush().SetTransparency(transparency); }

  // The text extent in the label font plus 2 pixels in each direction.
  CSize CalcSize(Canvas& canvas, const std::wstring& text) const;
  void Draw(Canvas& canvas, int x, const std::wstring& text);
  bool HitTest(Canvas& canvas, int x, const std::wstring& text, CPoint point) const;

  // A label cannot be edited.
  void BeginEditing() override {}
  void OnEndEdit(const std::wstring&) override {}

 private:
  CRect CalcRect(Canvas& canvas, int x, const std::wstring& text) const;

  Cursor* cursor_;
  ChartBrush activeBrush_;
};

}  // namespace Quarn::Chart
