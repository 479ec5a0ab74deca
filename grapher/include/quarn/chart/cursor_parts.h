#pragma once
// The drawing companions every cursor composes: its value box (CursorMarker), its name label
// (CursorLabel), the pointer where it meets a curve (CursorPointer), its 3D profile line
// (CursorOutline) and the harmonic marks (CursorHarmonic); the tracker is in cursor_tracker.h.
#include <string>
#include <vector>

#include "quarn/chart/cursor_tracker.h"
#include "quarn/chart/in_place_edit.h"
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
  void SetActiveColor(COLORREF color, int transparency) { activeBrush_.SetColor(color, transparency); }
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

// The value box: the cursor's X text and the values of the series at the cursor. It also keeps
// the texts that the cursor list writes along the bottom of the chart in fixed position.
class GRAPHER_EXPORT CursorMarker : public TextShape {
 public:
  enum Position : int {
    BelowCentred = 0,     // centred on the line below the plot; Y marker left of the plot
    BelowCentredRight = 1,  // centred below the plot; Y marker right of the plot
    Middle = 2,           // beside the line at the vertical centre
    AboveCentred = 3,     // centred above the plot; Y marker left
    AboveCentredRight = 4,  // centred above the plot; Y marker right
    Beside = 5,           // beside the line at the dragged top (every other value too)
  };

  CursorMarker(ChartCtrl& chart, Cursor& cursor);
  CursorMarker(const CursorMarker&) = default;
  ~CursorMarker() override;

  Cursor& GetCursor() const { return *cursor_; }
  bool IsShowValue() const { return showValue_; }
  void SetShowValue(bool on) { showValue_ = on; }
  bool IsFixedPostion() const { return fixed_; }
  void SetFixedPosition(bool fixed) { fixed_ = fixed; }
  bool IsHideYValues() const { return hideYValues_; }
  void SetHideYValues(bool on) { hideYValues_ = on; }
  int GetPosition() const { return position_; }
  void SetPosition(int position) { position_ = position; }
  std::wstring GetXLabel() const { return xLabel_; }
  void SetXLabel(std::wstring text) { xLabel_ = std::move(text); }
  std::wstring GetExtraX() const { return extraX_; }
  void SetExtraX(std::wstring text) { extraX_ = std::move(text); }
  std::vector<std::wstring>& GetYLabels() { return yLabels_; }
  const std::vector<std::wstring>& GetYLabels() const { return yLabels_; }
  void SetYLabels(const std::vector<std::wstring>& labels) { yLabels_ = labels; }
  int GetYOffset() const { return yOffset_; }
  void SetYOffset(int offset) { yOffset_ = offset; }
  // The brush's transparency in percent.
  int GetTransparency() const { return GetBrush().GetTransparency(); }
  void SetTransparency(int transparency) { GetBrush().SetTransparency(transparency); }

  // The box at (x, y) with the text (lines split at '\n'); y at or above the vertical axis'
  // start keeps the stored top.
  void Draw(Canvas& canvas, int x, int y, const std::wstring& text);
  // The X text and the series' values interpolated at x.
  void DrawXMarker(Canvas& canvas, double x);
  // The X text and the series' values at a data index.
  void DrawXMarker(Canvas& canvas, int index);
  void DrawYMarker(Canvas& canvas, double y);
  void DrawZMarker(Canvas& canvas, double z);
  // The values where the X line crosses the Y (or Z) line.
  void DrawCrossValue(Canvas& canvas, double x, double second, double third);
  // The order ("1.00X") of a line through the origin of an X-over-Z plot.
  void DrawSlantMarker(Canvas& canvas, double x, double z);

  // Remembers where the box was grabbed, so that a drag keeps the grab point under the pointer.
  void OnClick(CPoint point) { yOffset_ = point.y - GetTop(); }

  // Opens an editor over the box with its lines; the edited lines stay until the next marker
  // is built.
  void BeginEditing() override;
  void OnEndEdit(const std::wstring&) override {}
  void OnEndEdit(const std::vector<std::wstring>& lines);

 private:
  CPoint CalcPostion(Canvas& canvas, double x, const std::wstring& text) const;
  // The formatter of Y values: the vertical axis' or the cursor's own.
  const Formatter& YFormatter() const;
  void AddValue(const Formatter& format, double y);
  std::wstring JoinedLines() const;

  Cursor* cursor_;
  bool showValue_ = true;
  bool fixed_ = false;
  bool hideYValues_ = false;
  int position_ = Beside;
  std::wstring xLabel_;
  std::wstring extraX_;
  std::vector<std::wstring> yLabels_;
  int yOffset_ = 0;
  InPlaceEditLink editor_;
};

// The small square or circle with a cross where a cursor meets a curve.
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

// The profile of a cursor line across the planes of a 3D view.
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

// A row of numbered lines at the multiples of a spacing (harmonic and side-band cursors).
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
