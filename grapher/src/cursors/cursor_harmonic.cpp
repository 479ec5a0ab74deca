// CursorHarmonic: a cursor's row of numbered marks at the multiples of a spacing.
#include "quarn/chart/cursor_harmonic.h"

#include <cmath>
#include <string>

#include "quarn/chart/axis.h"
#include "quarn/chart/axis_coord.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/cursor.h"

namespace Quarn::Chart {

CursorHarmonic::CursorHarmonic(ChartCtrl& chart, Cursor& cursor)
    : ChartBase(chart), cursor_(&cursor), pointer_(chart, cursor), pen_(chart, cursor.GetColor()) {
  // The marks are dashed lines in the colour of the owning cursor.
  pen_.SetStyle(ChartPen::Dash);
}

CursorHarmonic::~CursorHarmonic() = default;

void CursorHarmonic::Draw(Canvas& canvas, double start, double spacing, ChartFont& font) {
  const AxisCoord& coord = cursor_->GetCoord();
  const Axis* horizontal = coord.GetHorizontalAxis().get();
  const Axis* vertical = coord.GetVerticalAxis().get();
  // A zero spacing or a missing axis draws nothing. A negative spacing walks the marks toward the
  // axis minimum.
  if (!visible_ || spacing == 0.0 || horizontal == nullptr || vertical == nullptr) return;
  const double step = std::fabs(spacing);
  const double resolution = horizontal->GetResolution();
  // Nothing is drawn when the step is less than minResMultiple_ times the axis resolution.
  if (resolution * minResMultiple_ > step) return;  // the marks would crowd
  canvas.OpenClipBox(horizontal->GetPosMinimum(), vertical->GetPosMaximum(),
                     horizontal->GetPosMaximum(), vertical->GetPosMinimum());
  ChartFont numberFont(font);
  numberFont.SetColor(pen_.GetColor());
  const int bottom = horizontal->GetPosAxis();
  const int top = bottom - horizontal->GetGridLength();
  // Marks sit at start + n * spacing for n below maxNX_. Values past the far end stop the walk,
  // and values before the near end are skipped. For example, start 10 and spacing 5 on a 0 to 30
  // axis draw 10, 15, 20, 25 and 30, then 35 stops.
  for (int n = 0; n < maxNX_; ++n) {
    const double value = start + n * spacing;
    if (spacing > 0 ? value > horizontal->GetMaximum() : value < horizontal->GetMinimum()) break;
    if (spacing > 0 ? value < horizontal->GetMinimum() : value > horizontal->GetMaximum()) continue;
    const int x = coord.PositionX(value);
    canvas.Line(x, bottom, x, top, pen_);
    if (showNX_) {
      // Mark numbers start at 1, and are negative for a negative spacing: -1, -2 and so on.
      const std::wstring text = std::to_wstring(spacing > 0 ? n + 1 : -(n + 1));
      // A number is only written when the step spans more than its text width plus 4 px, in axis
      // units.
      if (step > resolution * (canvas.GetTextExtent(text, numberFont).cx + 4))
        canvas.Text(x + 2, top, text, numberFont);
    }
    pointer_.Draw(canvas, value);
  }
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
