#pragma once
// Axes: the standard set of six axes of a chart or a diagram, with its mode (rectangular or
// polar), XY scale ratio and polar frame; CustomAxes: the further axes a user adds.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/axis_coord.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/left_axis.h"
#include "quarn/chart/rotation_coord.h"

namespace Quarn::Chart {

// The round frame of a polar plot: the circle fitted into the plot (kept round, never below
// radius 0), the square its degree labels may use, its centre, and the zero angle it was laid out
// with. The axes lay it out; the circle series draw on it.
struct GRAPHER_EXPORT PolarFrame {
  CRect circle;
  CRect labels;
  CPoint center;
  double zeroAngle = 0.0;

  int XRadius() const { return (circle.right - circle.left + 1) / 2; }
  int YRadius() const { return (circle.bottom - circle.top + 1) / 2; }
  // The frame centred in the plot: labelRoom pixels of the radius go to the degree labels and 3
  // to the ticks across the rim.
  static PolarFrame Fit(const CRect& plot, int labelRoom, double zeroAngle);
};

class GRAPHER_EXPORT Axes : public ChartBase {
 public:
  enum Mode { Rectangular = 0, Polar = 1 };

  explicit Axes(ChartCtrl& chart);
  ~Axes() override;
  Axes(const Axes&) = delete;
  Axes& operator=(const Axes&) = delete;

  // Unregisters the series from every axis of the set (its own bindings are the series list's to
  // clear).
  virtual void Remove(ScaledSeries& series);
  void UnregisterAllSeries();
  // Empties the list of axes the passes visit; the six axes stay.
  void Clear();
  void ResetContext();

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  Mode GetMode() const { return mode_; }
  Mode GetDefaultMode() const { return mode_; }
  // Switches between rectangular and polar (links, visibility, labels, titles); nothing when the
  // mode is unchanged.
  void SetDefaultMode(Mode mode);
  double GetXYScaleRatio() const { return ratio_; }
  // 0 drops the fixed increment of every axis.
  void SetXYScaleRatio(double ratio);

  void ResetSync();
  void CalcResolution();
  void OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot);
  // In polar mode the frame is fitted into the front rectangle first; the axes stand on it.
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  void OnDraw(Canvas& canvas);
  // The frame of the last polar layout.
  const PolarFrame& GetPolarFrame() const { return polarFrame_; }
  // Fits the frame into the plot with room for `rings` rings of degree labels around the circle,
  // each as wide as "270°" in the chart's default font.
  void FitPolarFrame(Canvas& canvas, const CRect& plot, unsigned rings);
  // The rings of degree labels the polar layout leaves room for (the owner's series tell it).
  unsigned GetDegreeLabelRings() const { return degreeLabelRings_; }
  void SetDegreeLabelRings(unsigned rings) { degreeLabelRings_ = rings; }
  // Left and right of the bottom axis, top and bottom of the left axis (grown by the top-depth
  // axis in a 3D view).
  CRect GetAxisRect() const;
  // The first axis hit, or null.
  Axis* HitTest(CPoint point, bool withRect) const;
  bool HitTest(CPoint point, Axis*& axis, bool withRect) const;
  void SetColor(COLORREF color);
  void SetFormatPattern(Formatter::Pattern pattern);

  const boost::shared_ptr<Axis>& GetBottomPtr() const { return bottom_; }
  const boost::shared_ptr<Axis>& GetTopPtr() const { return top_; }
  const boost::shared_ptr<LeftAxis>& GetLeftPtr() const { return left_; }
  const boost::shared_ptr<Axis>& GetRightPtr() const { return right_; }
  const boost::shared_ptr<DepthAxis>& GetDepthPtr() const { return depth_; }
  const boost::shared_ptr<DepthAxis>& GetTopDepthPtr() const { return topDepth_; }
  Axis& GetBottomAxis() const { return *bottom_; }
  Axis& GetTopAxis() const { return *top_; }
  LeftAxis& GetLeftAxis() const { return *left_; }
  Axis& GetRightAxis() const { return *right_; }
  DepthAxis& GetDepthAxis() const { return *depth_; }
  DepthAxis& GetTopDepthAxis() const { return *topDepth_; }
  // Zero angle and direction of the polar and orbit plots drawn on these axes.
  RotationCoord& GetRotationCoord() { return rotation_; }
  const RotationCoord& GetRotationCoord() const { return rotation_; }
  // The axes the passes visit: top, bottom, left, right, depth, top-depth.
  const std::vector<Axis*>& GetAxisList() const { return all_; }

  // Sets compare by identity.
  bool operator!=(const Axes& other) const { return this != &other; }
  bool operator==(const Axes& other) const { return this == &other; }

 private:
  void ApplyRatio();

  bool visible_ = true;
  Mode mode_ = Rectangular;
  double ratio_ = 0.0;
  RotationCoord rotation_;
  PolarFrame polarFrame_;
  unsigned degreeLabelRings_ = 0;
  boost::shared_ptr<LeftAxis> left_;
  boost::shared_ptr<Axis> right_;
  boost::shared_ptr<Axis> top_;
  boost::shared_ptr<Axis> bottom_;
  boost::shared_ptr<DepthAxis> depth_;
  boost::shared_ptr<DepthAxis> topDepth_;
  std::vector<Axis*> all_;
};

class GRAPHER_EXPORT CustomAxes : public ChartBase {
 public:
  using List = std::vector<boost::shared_ptr<Axis>>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;

  explicit CustomAxes(ChartCtrl& chart);
  ~CustomAxes() override;

  // Nothing when the axis is listed already.
  void Add(const boost::shared_ptr<Axis>& axis);
  // Removes the first entry with the axis.
  void Remove(const boost::shared_ptr<Axis>& axis);
  iterator Remove(const_iterator position);
  void Clear();
  unsigned GetCount() const { return static_cast<unsigned>(list_.size()); }
  const boost::shared_ptr<Axis>& GetAt(unsigned index) const { return list_.at(index); }
  const boost::shared_ptr<Axis>& operator[](unsigned index) const { return list_[index]; }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }

  void CalcResolution();
  void ResetSync();
  void OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot);
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  void OnDraw(Canvas& canvas);
  Axis* HitTest(CPoint point) const;
  bool HitTest(CPoint point, Axis*& axis) const;
  void SetColor(COLORREF color);

 private:
  List list_;
};

}  // namespace Quarn::Chart
