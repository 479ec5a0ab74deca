#pragma once
// CursorMarker: the value box of a cursor (its X text and the series' values at the cursor),
// editable in place.
#include <string>
#include <vector>

#include "quarn/chart/geometry.h"
#include "quarn/chart/in_place_edit.h"
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;
class Cursor;
class Formatter;

// The value box: the cursor's X text and the values of the series at the cursor. It also keeps
// the texts that the cursor list writes along the bottom of the chart in fixed position.
class GRAPHER_EXPORT CursorMarker : public TextShape {
 public:
  enum Position : int {
    BelowCentred = 0,       // centred on the line below the plot; Y marker left of the plot
    BelowCentredRight = 1,  // centred below the plot; Y marker right of the plot
    Middle = 2,             // beside the line at the vertical centre
    AboveCentred = 3,       // centred above the plot; Y marker left
    AboveCentredRight = 4,  // centred above the plot; Y marker right
    Beside = 5,             // beside the line at the dragged top (every other value too)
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
  // The time (or date and time), the speed and each trend-line series' value at a data index,
  // the values read from the matching series of the chart's first diagram.
  void DrawTrendMarker(Canvas& canvas, int index);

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

}  // namespace Quarn::Chart
