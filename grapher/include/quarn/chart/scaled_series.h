#pragma once
// ScaledSeries: a series as the axes bound to it see it: whether it shows, the extent of its values
// in each dimension, its category and plane labels, its part in a left axis' windowed range, and
// its vertical axis. The series implement it, so the axes scale and label without knowing the
// series kinds above them.
#include <grapher_export.h>

#include <boost/shared_ptr.hpp>
#include <string>

namespace Quarn::Chart {

class Axis;
class LeftAxis;
class Series;

class GRAPHER_EXPORT ScaledSeries {
 public:
  // The values an axis scales by.
  enum Dimension : int { XValues = 0, YValues = 1, ZValues = 2 };

  virtual ~ScaledSeries();

  // The series itself, as the layers above the axes know it (Axis::GetSeries lists these).
  virtual Series& AsSeries() = 0;
  virtual bool IsVisible() const = 0;
  // Sync copies the visibility of the series of one axis to those of a linked one.
  virtual void SetVisible(bool visible) = 0;
  virtual unsigned int GetSize() const = 0;
  virtual double GetMinValue(Dimension dimension) = 0;
  virtual double GetMaxValue(Dimension dimension) = 0;
  // The smallest positive value, for a logarithmic axis.
  virtual double GetMinPositiveValue(Dimension dimension) = 0;

  // Whether a category axis draws the series' X labels, and the label of value `index` with that
  // value's X; null past the values or the labels.
  virtual bool IsLabelVisible() const = 0;
  virtual const std::wstring* GetCategoryLabel(unsigned int index, double& x) const = 0;

  // Planes at depths, each with a label, that a right or depth axis may mark instead of numbers;
  // a series without planes has none.
  virtual bool IsShowPlaneLabel() const { return false; }
  virtual unsigned GetPlaneCount() const { return 0; }
  // The index must be below GetPlaneCount.
  virtual double GetPlaneDepth(unsigned index) const;
  virtual std::wstring GetPlaneLabel(unsigned index) const;

  // Widens lo..hi by the Y values the series shows over a..b of the bottom axis, each curve
  // measured by the left axis (LeftAxis::FindYRangeByXRange); false when the series takes no part.
  virtual bool WidenWindowedRange(const LeftAxis& axis, bool view3D, double a, double b, double& lo,
                                  double& hi) const = 0;
  // A separate left axis binds the series to one of its bands, and back.
  virtual void SetVerticalAxis(boost::shared_ptr<Axis> axis) = 0;
};

}  // namespace Quarn::Chart
