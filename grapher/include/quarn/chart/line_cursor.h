#pragma once
// LineCursor: the everyday measurement cursor: a vertical line at an X position (and optionally
// a horizontal Y line, a depth line and a slant line through the origin) with its label, pointers
// and value box, moved by clicks, drags and keys. GapLineCursor: a line cursor that stands on a
// data index, one line per line series at that series' own X.
#include <bitset>
#include <optional>

#include "quarn/chart/cursor.h"
#include "quarn/chart/cursor_pointer.h"

namespace Quarn::Chart {

class PlaneSeries3d;

class GRAPHER_EXPORT LineCursor : public Cursor {
 public:
  // The parts HitTestArea reports, in the order they are tested.
  enum Area : int {
    AreaNone = 0,
    AreaXLine = 1,
    AreaYLine = 2,
    AreaZLine = 3,
    AreaSlantLine = 4,
    AreaLabel = 5,
    AreaThreshold = 6,  // the peak-threshold line of the active peak cursor
    AreaMarker = 7,
  };
  // Bits of the line types.
  enum LineType : int { XLine = 0, YLine = 1, ZLine = 2, SlantLine = 3 };
  // A line of the cursor on the screen, end to end, in pixels.
  struct Segment {
    CPoint from;
    CPoint to;
  };

  explicit LineCursor(ChartCtrl& chart);
  ~LineCursor() override;

  bool HitTest(CPoint point) const override { return HitTestArea(point) != AreaNone; }
  void OnDraw(Canvas& canvas) override;
  bool OnClick(CPoint point, HitFlags flags, ChartBase* object) override;
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  bool OnSetCursor(CPoint point, HitFlags flags) override;

  virtual Area HitTestArea(CPoint point) const;
  // Where a line of the cursor is drawn, and so where it is hit: the X line across the plot (along
  // the depth in a 3D view), the Y and 2D Z lines along the vertical axis' grid, the 3D Z line
  // across the plot at its depth, the slant line through the origin clipped to the axis ranges.
  // None for a line the cursor does not show: switched off, outside its axis range, a slant line
  // at a depth that is not positive, or every line while the X line's axis carries no series.
  std::optional<Segment> GetSegment(LineType type) const;
  // Visible and the X position inside the horizontal axis range.
  virtual bool IsVisibleOnChart() const;

  std::bitset<4> GetLineTypes() const { return lineTypes_; }
  void SetLineTypes(std::bitset<4> types) { lineTypes_ = types; }
  double GetExtraX() const { return extraX_; }
  void SetExtraX(double value) { extraX_ = value; }
  double GetXPos() const { return xPos_; }
  void SetXPos(double x) { xPos_ = x; }
  double GetYPos() const { return yPos_; }
  void SetYPos(double y) { yPos_ = y; }
  double GetZPos() const { return zPos_; }
  void SetZPos(double z) { zPos_ = z; }
  int GetXIndex() const { return xIndex_; }
  int GetYIndex() const { return yIndex_; }
  int GetZIndex() const { return zIndex_; }
  // Its own depth index: the tracker's position index also follows X drags, where it is a sample
  // index, not a plane.
  int GetDepthIndex() const override { return zIndex_; }
  // The first series of the horizontal axis long enough sets the position; a negative index or
  // no such series changes nothing.
  void SetXIndex(int index);
  void SetYIndex(int index);
  void SetZIndex(int index);
  // The X (or Y) index is the last of the series used.
  bool IsLast() const { return last_; }
  CursorPointer& GetPointer() { return pointer_; }
  const CursorPointer& GetPointer() const { return pointer_; }

  // To the largest value in view, with the cursor-moved notification.
  void MoveToPeakMaximum();

 protected:
  void OnSync(const Cursor& other) override;
  // The X and Z indexes the tracker found; without a peak to snap to the cursor stays put.
  void OnTracked(Tracked what, int index) override;
  double PositionWithoutPeak(double) const override { return xPos_; }
  // Pulls the X position into the range of the visible data.
  virtual void OptimalPosition();
  void OnDrag(Area area, double x0, double y0, double z0, CPoint start, CPoint current);

  bool HasLine(LineType type) const { return lineTypes_.test(type); }
  // The screen Y of the peak-threshold line.
  int ThresholdY() const;
  // The threshold line is drawn (and so hit) only on the active peak cursor of a 2D view.
  bool ShowsThreshold() const;
  void Notify();
  // Only the index, without moving the position.
  void SetXIndexOnly(int index) { xIndex_ = index; }

 private:
  void StepLeftRight(unsigned repeat, bool right);
  void StepPeak(bool right);
  // One key step through the planes of a plane series: the nearest X beyond the position over
  // all planes (n values on, or the next peak); false when no plane can step.
  bool StepPlanes(const PlaneSeries3d& series, unsigned repeat, bool right, bool peaks, double& x,
                  int& index) const;
  // Puts the depth line of a 3D view on the plane of the Z index when the depth axis has planes.
  void SnapDepthToPlane();
  // The depth the depth line of a 3D view stands at: the plane of the Z index when the depth axis
  // has planes (none past the last plane), else the Z position.
  std::optional<double> DepthLineZ() const;
  void ToExtreme(bool largest);
  void ToLowestPeak();

  std::bitset<4> lineTypes_{1};
  double extraX_ = 0.0;
  double xPos_ = 0.0;
  double yPos_ = 0.0;
  double zPos_ = 0.0;
  int xIndex_ = 0;
  int yIndex_ = 0;
  int zIndex_ = 0;
  bool last_ = false;
  CursorPointer pointer_;
};

class GRAPHER_EXPORT GapLineCursor : public LineCursor {
 public:
  explicit GapLineCursor(ChartCtrl& chart) : LineCursor(chart) {}
  ~GapLineCursor() override;

  void OnDraw(Canvas& canvas) override;
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  Area HitTestArea(CPoint point) const override;

 private:
  // The smallest last index over the visible line series (the largest int without one).
  int GetMaxIndex() const;
};

}  // namespace Quarn::Chart
