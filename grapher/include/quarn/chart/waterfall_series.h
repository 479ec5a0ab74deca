#pragma once
// WaterfallSeries: each plane (typically a spectrum) a filled curve in the background colour that
// hides the planes behind it; RePlanedWaterfallSeries draws only as many planes as fit the depth.
#include "quarn/chart/series3d.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT WaterfallSeries : public PlaneSeries3d {
 public:
  explicit WaterfallSeries(ChartCtrl& chart);
  ~WaterfallSeries() override;

  // A plane whose X list is an evenly spaced sequence (set its start and step).
  PlanePtr CreatePlane() override;
  void OnDraw(Canvas& canvas) override;

  // Vertical lines from the curve's points down to the plane's base.
  bool IsShowWire() const { return showWire_; }
  void SetShowWire(bool show) { showWire_ = show; }

 protected:
  void DrawPlane(Canvas& canvas, const PlanePtr& plane) override;

 private:
  bool showWire_ = false;
};

class GRAPHER_EXPORT RePlanedWaterfallSeries : public WaterfallSeries {
 public:
  // spacing: the screen pixels of depth one drawn plane should take.
  RePlanedWaterfallSeries(ChartCtrl& chart, int spacing);
  ~RePlanedWaterfallSeries() override;

  void OnDraw(Canvas& canvas) override;
  int GetSpacing() const { return spacing_; }

 private:
  int spacing_;
};

}  // namespace Quarn::Chart
