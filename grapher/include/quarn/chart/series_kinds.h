#pragma once
// The series kinds whose run-time type the chart control tests (a polar first series switches the
// axes to polar mode; plane and surface series choose between the depth and the right axis), in
// one include.
#include "quarn/chart/circle_series.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/surface_series.h"
