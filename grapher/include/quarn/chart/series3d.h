#pragma once
// Series3d: a series with a Z value per point; PlaneSeries3d: a stack of planes, each a curve of
// (X, Y) values at one depth, drawn from the farthest plane to the nearest.
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "quarn/chart/series.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Series3d : public Series {
 public:
  explicit Series3d(ChartCtrl& chart);
  ~Series3d() override;

  // The Z list follows every change of the X and Y lists, so that Z[i] always belongs to X[i].
  void SetSize(unsigned int n) override;
  double GetMinZValue() override;
  double GetMaxZValue() override;
  double GetMinPositiveZValue() override;
  void Clear() override;
  // Both removal forms take one path: X, Y, Z, the label and the value colour go together.
  void Remove(unsigned int index) override;
  void Remove(int index) override;
  // Unlabelled adds put Z 0 beside the new value; the rolling add drops the first Z too.
  unsigned int AddX(double x) override;
  unsigned int AddY(double y) override;
  unsigned int AddXY(double x, double y) override;
  unsigned int AddYLast(double y) override;

  // Labelled adds (COLORREF colour, see Series); each returns the Z list's new count.
  virtual unsigned int AddX(double x, const std::wstring& label, COLORREF color);
  virtual unsigned int AddY(double y, const std::wstring& label, COLORREF color);
  virtual unsigned int AddXY(double x, double y, const std::wstring& label, COLORREF color);
  virtual unsigned int AddXYZ(double x, double y, double z, const std::wstring& label,
                              COLORREF color);
  using Series::Add;

  // The index must be below the Z count.
  double GetZ(unsigned int index) const { return z_.GetAt(index); }
  void SetZ(unsigned int index, double z) { z_.SetAt(index, z); }
  ValueList& GetZValues() { return z_; }
  const ValueList& GetZValues() const { return z_; }
  void AssignZValues(const double* values, unsigned int n) { z_.AssignValue(values, n); }

 private:
  ValueList z_;
};

class GRAPHER_EXPORT PlaneSeries3d : public Series3d {
 public:
  // One plane: its X and Y values are a curve, its Z order is its depth.
  class GRAPHER_EXPORT Plane : public CustomSeries {
   public:
    // Depth = the parent's plane count, so planes made and added in turn stand at 0, 1, 2...
    explicit Plane(PlaneSeries3d& parent);
    Plane(PlaneSeries3d& parent, double z, const std::wstring& label);
    ~Plane() override;

    PlaneSeries3d& GetParent() const { return *parent_; }
    std::wstring GetLabel() const { return label_; }
    void SetLabel(std::wstring label) { label_ = std::move(label); }
    double GetStartX() const { return GetXValues().GetStartValue(); }
    void SetStartX(double start) { GetXValues().SetStartValue(start); }
    double GetDeltaX() const { return GetXValues().GetDeltaValue(); }
    void SetDeltaX(double delta) { GetXValues().SetDeltaValue(delta); }

    // The values around the parent's horizontal axis range; -1 without values or when the range
    // cannot be searched (a NaN limit).
    int GetFirstValueIndex() const;
    int GetLastValueIndex() const;

   private:
    PlaneSeries3d* parent_;
    std::wstring label_;
  };
  using PlanePtr = boost::shared_ptr<Plane>;

  explicit PlaneSeries3d(ChartCtrl& chart);
  ~PlaneSeries3d() override;

  // The number of planes.
  unsigned int GetSize() const override { return GetPlaneCount(); }
  void SetSize(unsigned int) override {}
  double GetMinXValue() override;
  double GetMaxXValue() override;
  double GetMinPositiveXValue() override;
  double GetMinYValue() override;
  double GetMaxYValue() override;
  double GetMinPositiveYValue() override;
  double GetMinZValue() override;
  double GetMaxZValue() override;
  // The smallest positive plane depth, 0.1 unless the first plane's depth is positive.
  double GetMinPositiveZValue() override;
  bool IsLabelVisible() const override { return false; }
  // In a 3D view every plane of a visible series, each its X values against its Y values.
  bool WidenWindowedRange(const LeftAxis& axis, bool view3D, double a, double b, double& lo,
                          double& hi) const override;
  // Rectangular, with the depth axis and without the right axis.
  void SetUpAxes(Axes& axes) const override;
  // Every plane in list order (reverse order on an inverted depth axis).
  void OnDraw(Canvas& canvas) override;
  // A new plane of this series, not yet added.
  virtual PlanePtr CreatePlane();

  void AddPlane(const PlanePtr& plane);
  unsigned GetPlaneCount() const override { return static_cast<unsigned>(planes_.size()); }
  // A plane's depth is its largest Z value.
  double GetPlaneDepth(unsigned index) const override;
  std::wstring GetPlaneLabel(unsigned index) const override;
  // The index must be below GetPlaneCount.
  PlanePtr GetPlane(unsigned index) const { return planes_[index]; }
  void RemovePlane(unsigned index);
  void ClearPlane() { planes_.clear(); }

  int GetStartPlaneIndex() const { return startPlane_; }
  void SetStartPlaneIndex(int index) { startPlane_ = index; }
  int GetEndPlaneIndex() const { return endPlane_; }
  void SetEndPlaneIndex(int index) { endPlane_ = index; }
  bool IsShowPlaneLabel() const override { return showPlaneLabel_; }
  void SetShowPlaneLabel(bool show) { showPlaneLabel_ = show; }

  // The upper outline on the screen of plane (planeNumber - start plane index): one point per
  // screen column, the highest; empty when no value lies in the horizontal range or the plane
  // does not exist.
  std::vector<CPoint> GetZOutlinePoints(int planeNumber) const;

 protected:
  virtual void DrawPlane(Canvas& canvas, const PlanePtr& plane);

  std::vector<PlanePtr>& GetPlanes() { return planes_; }
  const std::vector<PlanePtr>& GetPlanes() const { return planes_; }
  // The planes from the farthest to the nearest (largest depth first, smallest first on an
  // inverted depth axis).
  std::vector<PlanePtr> SortedPlanes() const;
  // The values at the start of the horizontal and vertical axes (their maxima when inverted).
  void SetBases();
  double GetHorizontalBase() const { return horizontalBase_; }
  double GetVerticalBase() const { return verticalBase_; }
  // Whether a depth lies in the depth axis' range (true without a depth axis).
  bool IsDepthInRange(double z) const;
  // Whether the horizontal and vertical axes are bound and laid out (resolution not 0).
  bool HasDrawableAxes() const;

 private:
  double PlaneRange(double (CustomSeries::*query)(), bool smallest, CacheSlot slot, double none);

  std::vector<PlanePtr> planes_;
  double horizontalBase_ = 0.0;
  double verticalBase_ = 0.0;
  int startPlane_ = 0;
  int endPlane_ = 0;
  bool showPlaneLabel_ = false;
};

}  // namespace Quarn::Chart
