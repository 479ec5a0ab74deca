// The parts every cursor carries: value box, name label, 3D outline and tracker.
#include "quarn/chart/cursor_parts.h"

namespace Quarn::Chart {

CursorLabel::CursorLabel(ChartCtrl& chart, Cursor& cursor) : TextShape(chart), cursor_(&cursor) {}
CursorLabel::~CursorLabel() = default;
CSize CursorLabel::CalcSize(Canvas&, const std::wstring&) const { return CSize(); }

CursorMarker::CursorMarker(ChartCtrl& chart, Cursor& cursor) : TextShape(chart), cursor_(&cursor) {}
CursorMarker::~CursorMarker() = default;

CursorOutline::~CursorOutline() = default;
CursorTracker::~CursorTracker() = default;

}  // namespace Quarn::Chart
