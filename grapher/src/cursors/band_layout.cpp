// The band cursors' value texts: unit conversion, durations and placement above the band.
#include "cursors/band_layout.h"

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cmath>

#include "quarn/time_format.h"

namespace Quarn::Chart::detail {

namespace {

// ASCII case folding only: unit names are ASCII, and the process locale (set by Qt) must not
// decide whether "SEC" is "Sec".
bool SameUnit(const std::wstring& a, const wchar_t* b) {
  // Characters are compared up to the shorter length, then both strings must end together. "SEC"
  // matches "Sec"; "Secs" does not.
  std::size_t i = 0;
  for (; i < a.size() && b[i] != L'\0'; ++i) {
    auto lower = [](wchar_t c) {
      return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return i == a.size() && b[i] == L'\0';
}

enum class Kind { Seconds, Hertz, PerMinute, Other };

// Units other than these three kinds are Other, and Other never converts.
Kind KindOf(const std::wstring& unit) {
  if (SameUnit(unit, L"Sec")) return Kind::Seconds;
  if (SameUnit(unit, L"Hz")) return Kind::Hertz;
  if (SameUnit(unit, L"RPM") || SameUnit(unit, L"CPM")) return Kind::PerMinute;
  return Kind::Other;
}

}  // namespace

ShownInterval ConvertInterval(double d, const std::wstring& axisUnit,
                              const std::wstring& cursorUnit) {
  const Kind from = KindOf(axisUnit);
  const Kind to = KindOf(cursorUnit);
  // Seconds and hertz are reciprocals; per-minute speeds add a factor of 60. For example, 0.5 Sec
  // gives 2 Hz or 120 RPM, and 30 Hz gives 1800 CPM.
  if (from == Kind::Seconds && to == Kind::Hertz) return {1.0 / d, cursorUnit};
  if (from == Kind::Seconds && to == Kind::PerMinute) return {60.0 / d, cursorUnit};
  if (from == Kind::Hertz && to == Kind::Seconds) return {1.0 / d, cursorUnit};
  if (from == Kind::Hertz && to == Kind::PerMinute) return {60.0 * d, cursorUnit};
  if (from == Kind::PerMinute && to == Kind::Seconds) return {60.0 / d, cursorUnit};
  if (from == Kind::PerMinute && to == Kind::Hertz) return {d / 60.0, cursorUnit};
  // A pair that does not convert: d is still in the axis unit, whatever the cursor asks for.
  return {d, axisUnit};
}

// An empty unit adds no trailing space.
std::wstring JoinValueAndUnit(const std::wstring& value, const std::wstring& unit) {
  return unit.empty() ? value : value + L" " + unit;
}

std::wstring DurationText(double days) {
  if (!std::isfinite(days)) return {};
  days = std::fabs(days);
  // whole days and the fraction are split. For example, -1.5 becomes 1.5: 1 day as 24 hours plus a
  // 12-hour time of day, 36 hours in all.
  const double whole = std::floor(days);
  // Beyond what a duration holds the text would be meaningless.
  if (whole > 1e8) return {};
  const boost::posix_time::time_duration fraction =
      VariantTimeToPosixTime(days - whole).time_of_day();
  return FormatDayTimes(boost::posix_time::hours(24 * static_cast<long>(whole)) + fraction);
}

BandText LayoutDualBand(const CRect& r, CSize text, CSize name1, CSize name2, bool pos1Greater,
                        int axisMiddle) {
  BandText out;
  // The dimension line runs 16 pixels above the band's top, moved down by half a text height so
  // that it passes through the text's middle.
  out.lineY = r.top - 16 + text.cy / 2;
  // The line ends at the middles of the two names, so it joins them.
  out.lineFrom = r.left + name1.cx / 2;
  out.lineTo = r.right - name2.cx / 2;
  out.drawLine = true;
  out.drawText = true;
  // gap is half the width left over after both names and the text. With width 200, names 20 each
  // and text 60, gap is 50 and the text is centred at r.left + 70.
  const int gap = (r.Width() - name2.cx - name1.cx - text.cx) / 2;
  if (gap > 0) {
    out.box = true;
    out.at = CPoint(r.left + (r.Width() - text.cx) / 2, r.top - text.cy);
    return out;
  }
  // Beside the band: the name extents follow the lines to their screen sides.
  if (pos1Greater) std::swap(name1, name2);
  // The text goes left of the band when the axis middle lies left of it, else right, 2 pixels
  // clear of the name on that side.
  const int x =
      axisMiddle < r.left ? r.left - name1.cx / 2 - text.cx - 2 : r.right + name2.cx / 2 + 2;
  out.at = CPoint(x, r.top - text.cy);
  return out;
}

// The line is clipped to posMin..posMax and drawn only when the clipped span still meets the axis.
BandText LayoutUpperSideBand(int top, int xc, int xu, CSize text, CSize carrier, CSize upper,
                             bool upperShown, int posMin, int posMax) {
  BandText out;
  out.lineY = top - 16 + text.cy / 2;
  out.lineFrom = std::max(xc + carrier.cx / 2, posMin);
  out.lineTo = std::min(posMax, xu - upper.cx / 2);
  out.drawLine = posMax >= out.lineFrom && out.lineTo >= posMin;
  // e is the room between the two names left after the text. With xc 100, xu 300, names 20 and
  // text 60, e is 120 and x is 170: the text spans 170 to 230, centred on 200.
  const int e = xu - (carrier.cx + upper.cx) / 2 - text.cx - xc;
  if (e > 0) {
    const int x = xc + (e + carrier.cx) / 2;
    // Centred text is drawn only when it lies wholly within the axis span.
    out.drawText = x >= posMin && x + text.cx <= posMax;
    out.box = true;
    out.at = CPoint(x, top - text.cy);
  } else if (upperShown) {
    out.drawText = true;
    out.at = CPoint(xu + upper.cx / 2 + 3, top - text.cy);
  }
  return out;
}

BandText LayoutLowerSideBand(int top, int xc, int xl, CSize text, CSize carrier, CSize lower,
                             int posMin, int posMax) {
  BandText out;
  out.lineY = top - 16 + text.cy / 2;
  out.lineFrom = std::max(xl + lower.cx / 2, posMin);
  out.lineTo = std::min(posMax, xc - carrier.cx / 2);
  out.drawLine = posMax >= out.lineFrom && out.lineTo >= posMin;
  // This mirrors the upper half from the lower line to the carrier. When the text does not fit,
  // this half writes no text.
  const int a = xc - ((carrier.cx + lower.cx) / 2 + text.cx + xl);
  if (a > 0) {
    const int x = xl + (a + lower.cx) / 2;
    out.drawText = x >= posMin && x + text.cx <= posMax;
    out.box = true;
    out.at = CPoint(x, top - text.cy);
  }
  return out;
}

}  // namespace Quarn::Chart::detail
