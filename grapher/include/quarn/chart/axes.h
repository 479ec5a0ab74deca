#pragma once
// Axes: the standard set of six axes of a chart or a diagram, with its mode (rectangular or
// polar); CustomAxes: the further axes a user adds.
// The passes forward to the axes; measuring and drawing come with the axes part.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "quarn/chart/axis.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Axes : public ChartBase {
 public:
  enum Mode { Rectangular = 0, Polar = 1 };

  explicit Axes(ChartCtrl& chart);
  ~Axes() override;
  Axes(const Axes&) = delete;
  Axes& operator=(const Axes&) = delete;

  // Unregisters the series from every axis of the set and clears its three axis bindings.
  virtual void Remove(const boost::shared_ptr<Series>& series);
  void UnregisterAllSeries();
  void Clear();
  void ResetContext();

  Mode GetMode() const { return mode_; }
  void SetDefaultMode(Mode mode) { mode_ = mode; }

  void ResetSync();
  void CalcResolution();
  void OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot);
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  void OnDraw(Canvas& canvas);
  // The axis under the point, or null.
  Axis* HitTest(CPoint point, bool option) const;
  void SetColor(COLORREF color);

  const boost::shared_ptr<Axis>& GetBottomPtr() const { return bottom_; }
  const boost::shared_ptr<Axis>& GetTopPtr() const { return top_; }
  const boost::shared_ptr<Axis>& GetLeftPtr() const { return left_; }
  const boost::shared_ptr<Axis>& GetRightPtr() const { return right_; }
  const boost::shared_ptr<DepthAxis>& GetDepthPtr() const { return depth_; }
  const boost::shared_ptr<DepthAxis>& GetTopDepthPtr() const { return topDepth_; }
  Axis& GetBottomAxis() const { return *bottom_; }
  Axis& GetTopAxis() const { return *top_; }
  Axis& GetLeftAxis() const { return *left_; }
  Axis& GetRightAxis() const { return *right_; }
  DepthAxis& GetDepthAxis() const { return *depth_; }
  DepthAxis& GetTopDepthAxis() const { return *topDepth_; }

  // Sets compare by identity.
  bool operator!=(const Axes& other) const { return this != &other; }
  bool operator==(const Axes& other) const { return this == &other; }

 private:
  std::vector<Axis*> All() const;

  Mode mode_ = Rectangular;
  boost::shared_ptr<Axis> bottom_;
  boost::shared_ptr<Axis> top_;
  boost::shared_ptr<Axis> left_;
  boost::shared_ptr<Axis> right_;
  boost::shared_ptr<DepthAxis> depth_;
  boost::shared_ptr<DepthAxis> topDepth_;
};

class GRAPHER_EXPORT CustomAxes : public ChartBase {
 public:
  using List = std::vector<boost::shared_ptr<Axis>>;

  explicit CustomAxes(ChartCtrl& chart);
  ~CustomAxes() override;

  void Add(const boost::shared_ptr<Axis>& axis);
  void Clear();
  unsigned GetCount() const { return static_cast<unsigned>(list_.size()); }
  const boost::shared_ptr<Axis>& GetAt(unsigned index) const { return list_.at(index); }

  void CalcResolution();
  void OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot);
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  void OnDraw(Canvas& canvas);
  Axis* HitTest(CPoint point) const;
  void SetColor(COLORREF color);

 private:
  List list_;
};

// A horizontal, a vertical and an axial axis bound together: where a cursor is drawn.
class GRAPHER_EXPORT AxisCoord : public ChartBase {
 public:
  explicit AxisCoord(ChartCtrl& chart) : ChartBase(chart) {}
  ~AxisCoord() override;

  const boost::shared_ptr<Axis>& GetHorizontalAxis() const { return horizontal_; }
  const boost::shared_ptr<Axis>& GetVerticalAxis() const { return vertical_; }
  const boost::shared_ptr<DepthAxis>& GetAxialAxis() const { return axial_; }
  void SetHorizontalAxis(const boost::shared_ptr<Axis>& axis) { horizontal_ = axis; }
  void SetVerticalAxis(const boost::shared_ptr<Axis>& axis) { vertical_ = axis; }
  void SetAxialAxis(const boost::shared_ptr<DepthAxis>& axis) { axial_ = axis; }

 private:
  boost::shared_ptr<Axis> horizontal_;
  boost::shared_ptr<Axis> vertical_;
  boost::shared_ptr<DepthAxis> axial_;
};

}  // namespace Quarn::Chart
