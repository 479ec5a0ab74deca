#pragma once
// Dragger: the modal mouse drag of cursors and annotations: every move of the mouse is handed to
// a callback until the button is released, the right button is pressed or Escape cancels.
#include <functional>

#include "quarn/chart/chart_base.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Dragger : public ChartBase {
 public:
  // Called with the previous and the new point (incremental) or the start and the new point.
  using Callback = std::function<void(CPoint from, CPoint to)>;

  explicit Dragger(ChartCtrl& chart) : ChartBase(chart) {}
  Dragger(const Dragger&) = default;
  Dragger& operator=(const Dragger&) = default;
  ~Dragger() override;

  // Captures the mouse for the chart, calls the callback once with (start, start) and then for
  // every move to a new point, and returns false when Escape cancelled the drag, true for every
  // other end. An empty callback throws std::bad_function_call before the mouse is taken; the
  // mouse is released on every way out, also when the callback throws.
  bool StartDragging(CPoint start, const Callback& callback, bool incremental) const;
};

}  // namespace Quarn::Chart
