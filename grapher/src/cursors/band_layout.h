#pragma once
// What the band cursors write above their bands, as pure arithmetic: the interval shown in the
// cursor's unit, a span of days as a duration, and where the dimension line and its text go.
#include <string>

#include "grapher_export.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart::detail {

// The interval between two lines as the cursor shows it.
struct ShownInterval {
  double value;
  std::wstring unit;
};

// d (axis units, not negative) converted into the cursor unit when the pair converts (seconds,
// hertz and per-minute speeds, compared without regard to case); otherwise d itself with the axis
// unit, which is what d is measured in.
GRAPHER_EXPORT ShownInterval ConvertInterval(double d, const std::wstring& axisUnit,
                                             const std::wstring& cursorUnit);

// "v unit", or "v" alone when there is no unit.
GRAPHER_EXPORT std::wstring JoinValueAndUnit(const std::wstring& value, const std::wstring& unit);

// |days| as "HH:MM:SS.t" or "D HH:MM:SS.t" (whole days as 24-hour multiples, the fraction as a
// time of day); empty for a value that is not finite.
GRAPHER_EXPORT std::wstring DurationText(double days);

// Where a band's value text goes above the band.
struct BandText {
  int lineY = 0;  // the dimension line's row
  int lineFrom = 0, lineTo = 0;
  bool drawLine = false;
  bool drawText = false;
  bool box = false;  // the text is written on a box of the background colour
  CPoint at;         // the text's top-left
};

// Dual-line band: r the band (normalised), text, name1 and name2 the extents of the value text and
// of the two line names, pos1Greater whether position 1 is the larger value, axisMiddle the
// horizontal axis' middle pixel. A text too wide for the band goes beside it, on the side that
// faces the middle of the axis.
GRAPHER_EXPORT BandText LayoutDualBand(const CRect& r, CSize text, CSize name1, CSize name2,
                                       bool pos1Greater, int axisMiddle);

// Side-band halves: top the plot's top row, xc, xo the carrier's and the outer line's screen X,
// carrier and outer the extents of their names (an outer name counts 0 while its line is hidden),
// posMin..posMax the horizontal axis' pixel span. The upper half writes its text beside its outer
// line when it does not fit; the lower half then writes none.
GRAPHER_EXPORT BandText LayoutUpperSideBand(int top, int xc, int xu, CSize text, CSize carrier,
                                            CSize upper, bool upperShown, int posMin, int posMax);
GRAPHER_EXPORT BandText LayoutLowerSideBand(int top, int xc, int xl, CSize text, CSize carrier,
                                            CSize lower, int posMin, int posMax);

}  // namespace Quarn::Chart::detail
