#pragma once
// Value search over value lists and series (locate an X, read Y between points), peak tests and
// peak lists, and the minimum and maximum of an index range. Stateless; nothing here draws.
#include <vector>

#include "quarn/chart/series.h"
#include "quarn/chart/value_list.h"

namespace Quarn::Chart {

class Line2dSeries;
class SeriesList;

// Absolute tolerance of an exact hit: |v - x| at most this counts as equal, whatever x's size.
inline constexpr double kFindExactTolerance = 2.220446049250313e-16;
// Allowed rise of a peak walk, relative to the magnitude of the previous value.
inline constexpr double kPeakSlopeTolerance = 1e-4;

// Locates x in the inclusive index range [start, end] of list (a negative start means 0, an end
// of -1 or at or beyond the size means the last index). Returns a FindResult and writes index for
// every result but FindInvalid. An evenly spaced list is answered by arithmetic; stored values
// are scanned in the direction of the search (the first exact hit, else the first crossing).
GRAPHER_EXPORT int Find(const ValueList& list, double x, int& index, int start, int end,
                        bool forward = true);
GRAPHER_EXPORT int Find(const ValueList* list, double x, int& index, int start, int end,
                        bool forward = true);
GRAPHER_EXPORT int ReverseFind(const ValueList& list, double x, int& index, int start, int end);
GRAPHER_EXPORT int ReverseFind(const ValueList* list, double x, int& index, int start, int end);

// Y of the series at x, linear between the two values around x, searched with the series'
// FindX (a series with extra X values searches and interpolates on them). false, and y untouched,
// when x lies outside the values or nothing can be searched.
GRAPHER_EXPORT bool InterpolationY(const CustomSeries& series, double x, double& y, int start = 0,
                                   int end = -1);
// The same for a 2D line, which also reads its second Y at x on the same segment; y and y2 are
// written together or not at all.
GRAPHER_EXPORT bool InterpolationY(const Line2dSeries& series, double x, double& y, double& y2,
                                   int start = 0, int end = -1);

// Whether Y[index] is a peak: at least threshold (or, with bothSigns, a trough below it), falling
// away on both sides. width > 0 looks at most width values to each side, which must fall at least
// once; width 0 walks until a value more than minHeight below the candidate is met. The first
// and last values are never peaks; an index at or beyond the size is none either.
GRAPHER_EXPORT bool IsPeakValue(const CustomSeries& series, unsigned int index, double threshold,
                                unsigned int width, double minHeight, bool bothSigns);

// Minimum and maximum of list over [start, end] (negative start 0; end -1 or beyond the size the
// last index). false, with nothing written, for an empty list or an empty range.
GRAPHER_EXPORT bool SearchMinMaxValue(const ValueList& list, double& minimum, double& maximum,
                                      int start, int end);

// Indices of the count highest peaks of the series (width 1, at least threshold), highest first,
// equal heights in index order. count -1 lists all; other counts below 1 list none. Returns the
// number written; indices is cleared first.
GRAPHER_EXPORT int SearchPeakValues(const CustomSeries& series, std::vector<int>& indices,
                                    int count, double threshold);
// The same over every series of a list, by X position: peaks of several series at the same X
// count once, with the largest height. Writes the X positions.
GRAPHER_EXPORT int SearchPeakValues(const SeriesList& list, std::vector<double>& positions,
                                    int count, double threshold);

}  // namespace Quarn::Chart
