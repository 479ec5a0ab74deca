#pragma once
// CycleCursor: highlights one revolution of the orbit plots (every visible orbit series on its
// horizontal axis and every orbit waveform in the chart's diagrams) in its own pen; the arrow keys
// step through the revolutions. It has no line, label, marker, hit area or drag.
#include "quarn/chart/cursor.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT CycleCursor : public Cursor {
 public:
  // Black, 2 pixels wide.
  explicit CycleCursor(ChartCtrl& chart);
  ~CycleCursor() override;

  // The zero-based revolution shown; a negative index shows nothing. Stored as given.
  int GetRevIndex() const { return revIndex_; }
  void SetRevIndex(int index) { revIndex_ = index; }

  void OnDraw(Canvas& canvas) override;
  // Up and Right step to the next revolution (not beyond the last of the longest orbit), Left and
  // Down to the previous one (not below 0). Every key, arrow or not, notifies a move.
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;

 private:
  // The largest revolution count of the visible orbit series on the horizontal axis; 0 without.
  int GetMaxRevCount() const;

  int revIndex_ = 0;
};

}  // namespace Quarn::Chart
