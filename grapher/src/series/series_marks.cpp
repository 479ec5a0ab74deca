// SeriesMarks: the value marks of a series.
#include "quarn/chart/series_marks.h"

namespace Quarn::Chart {

SeriesMarks::~SeriesMarks() = default;

}  // namespace Quarn::Chart
