#pragma once
// The series kinds whose run-time type the chart control tests (a polar first series switches the
// axes to polar mode; plane and surface series choose between the depth and the right axis).
// The 3D kinds are shells here; their data, ranges and drawing come with their own series work.
#include <vector>

#include "quarn/chart/circle_series.h"
#include "quarn/chart/color_map.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/line_series.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Series3d : public Series {
 public:
  explicit Series3d(ChartCtrl& chart) : Series(chart) {}
  ~Series3d() override;
};

class GRAPHER_EXPORT PlaneSeries3d : public Series3d {
 public:
  // One plane: X and Y values at one depth (its largest Z), with a label.
  class GRAPHER_EXPORT Plane : public CustomSeries {
   public:
    Plane(PlaneSeries3d& parent, double z, const std::wstring& label)
        : CustomSeries(parent.GetChart()), parent_(&parent), z_(z), label_(label) {}
    ~Plane() override;
    double GetMinZValue() override { return z_; }
    double GetMaxZValue() override { return z_; }
    std::wstring GetLabel() const { return label_; }
    PlaneSeries3d& GetParent() const { return *parent_; }

   private:
    PlaneSeries3d* parent_;
    double z_;
    std::wstring label_;
  };

  explicit PlaneSeries3d(ChartCtrl& chart) : Series3d(chart) {}
  ~PlaneSeries3d() override;

  unsigned GetPlaneCount() const { return static_cast<unsigned>(planes_.size()); }
  // The index must be below GetPlaneCount.
  boost::shared_ptr<Plane> GetPlane(unsigned index) const { return planes_[index]; }
  bool IsShowPlaneLabel() const { return showPlaneLabel_; }
  void SetShowPlaneLabel(bool show) { showPlaneLabel_ = show; }
  bool IsLabelVisible() const override { return false; }

 protected:
  std::vector<boost::shared_ptr<Plane>>& GetPlanes() { return planes_; }

 private:
  std::vector<boost::shared_ptr<Plane>> planes_;
  bool showPlaneLabel_ = false;
};

class GRAPHER_EXPORT SurfaceSeries : public PlaneSeries3d {
 public:
  explicit SurfaceSeries(ChartCtrl& chart) : PlaneSeries3d(chart) {}
  ~SurfaceSeries() override;
  ColorMap& GetColorMap() { return map_; }
  const ColorMap& GetColorMap() const { return map_; }
  void SetColorMap(const ColorMap& map) { map_ = map; }

 private:
  ColorMap map_;
};

}  // namespace Quarn::Chart
