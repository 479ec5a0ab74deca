#pragma once
// CenterlinePointCursor: stands on the data point of one index in every visible 2D line series of
// a centre-line plot; a click anywhere in the plot jumps to the data point nearest the mouse.
#include "quarn/chart/point_cursor.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT CenterlinePointCursor : public PointCursor {
 public:
  // Clicks in the plot move the cursor (ActionMoveToClick).
  explicit CenterlinePointCursor(ChartCtrl& chart);
  ~CenterlinePointCursor() override;

  // The data index shown; SetIndex only stores (the next draw lowers an index beyond the shortest
  // series and moves the position to it).
  int GetIndex() const { return centerIndex_; }
  void SetIndex(int index) { centerIndex_ = index; }

  void OnDraw(Canvas& canvas) override;
  bool OnClick(CPoint point, HitFlags flags, ChartBase* object) override;
  // Left and Right step the index (not below 0, not beyond the shortest series); every key
  // notifies.
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  Area HitTestArea(CPoint point) const override;
  void OnDrag(Area area, double position, CPoint start, CPoint current) override;

 private:
  // The smallest last index of the visible, non-empty 2D line series; the largest int without.
  int GetMaxIndex() const;

  int centerIndex_ = 0;
};

}  // namespace Quarn::Chart
