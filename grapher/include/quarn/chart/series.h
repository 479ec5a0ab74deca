#pragma once
// CustomSeries: the data and range part of every series and of every plane of a 3D series;
// Series: adds the binding to the chart's axes, colours, per-value labels and colours, marks,
// number formatting, and the conversion of values to screen points and cursor texts; the axes
// bound to it read it as a ScaledSeries.
// The chart draws, scales and hit-tests through the virtual operations, in this order.
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "quarn/chart/chart_base.h"
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/formatter.h"
#include "quarn/chart/geometry.h"
#include "quarn/chart/label_list.h"
#include "quarn/chart/scaled_series.h"
#include "quarn/chart/series_marks.h"
#include "quarn/chart/value_list.h"

namespace Quarn::Chart {

class Axes;
class Axis;
class Canvas;
class DepthAxis;
class LeftAxis;

// Result of the value searches.
enum FindResult : int {
  FindExact = 0,
  FindNearest = -1,
  FindBelow = 1,
  FindAbove = 2,
  FindInvalid = 3,
};

class GRAPHER_EXPORT CustomSeries : public ChartBase {
 public:
  explicit CustomSeries(ChartCtrl& chart);
  CustomSeries(const CustomSeries&) = delete;
  CustomSeries& operator=(const CustomSeries&) = delete;
  ~CustomSeries() override;

  virtual bool IsVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  // The number of Y values.
  virtual unsigned int GetSize() const { return y_.GetSize(); }
  // Both lists get n values.
  virtual void SetSize(unsigned int n);
  virtual double GetMinXValue();
  virtual double GetMaxXValue();
  virtual double GetMinPositiveXValue();
  virtual double GetMinYValue();
  virtual double GetMaxYValue();
  virtual double GetMinPositiveYValue();
  // The Z order.
  virtual double GetMinZValue();
  virtual double GetMaxZValue();
  // The smallest positive normal double.
  virtual double GetMinPositiveZValue();
  // Each appends one value to both lists and returns the X list's new count.
  virtual unsigned int AddX(double x);
  virtual unsigned int AddY(double y);
  virtual unsigned int AddXY(double x, double y);
  // Rolling window: the first value drops out and the count stays.
  virtual unsigned int AddYLast(double y);
  // Writes both values below the size and returns the index; otherwise writes nothing, returns 0.
  virtual unsigned int SetXY(unsigned int index, double x, double y);
  virtual void Remove(int index);
  virtual void Clear();
  virtual bool IsUpdating() const { return updating_; }
  // Value search on the X list (value_search.h); Series searches its current X values.
  virtual int FindX(double x, int& index, int start, int end) const;
  virtual int ReverseFindX(double x, int& index, int start, int end) const;
  int FindY(double y, int& index, int start, int end) const;
  int ReverseFindY(double y, int& index, int start, int end) const;

  unsigned int Add(double y) { return AddY(y); }

  double GetX(unsigned int index) const { return x_[index]; }
  double GetY(unsigned int index) const { return y_[index]; }
  void SetX(unsigned int index, double x) { x_[index] = x; }
  void SetY(unsigned int index, double y) { y_[index] = y; }
  void AssignXValues(const std::vector<double>& values) { x_.AssignValue(values); }
  void AssignXValues(const double* values, unsigned int n) { x_.AssignValue(values, n); }
  void AssignYValues(const std::vector<double>& values) { y_.AssignValue(values); }
  void AssignYValues(const double* values, unsigned int n) { y_.AssignValue(values, n); }
  void SetX(const std::vector<double>& values) { AssignXValues(values); }
  void SetY(const std::vector<double>& values) { AssignYValues(values); }
  ValueList& GetXValues() { return x_; }
  const ValueList& GetXValues() const { return x_; }
  ValueList& GetYValues() { return y_; }
  const ValueList& GetYValues() const { return y_; }

  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name);
  ChartPen& GetPen() { return pen_; }
  const ChartPen& GetPen() const { return pen_; }
  ChartBrush& GetBrush() { return brush_; }
  const ChartBrush& GetBrush() const { return brush_; }
  Gradient& GetGradient() { return brush_.GetGradient(); }
  const Gradient& GetGradient() const { return brush_.GetGradient(); }
  double GetZOrder() const { return zOrder_; }
  void SetZOrder(double z) { zOrder_ = z; }

 protected:
  void SetUpdatingFlag(bool updating) { updating_ = updating; }

  // Slots of the last computed ranges; some kinds answer from them while they are updating.
  enum CacheSlot {
    MinX,
    MinY,
    MaxX,
    MaxY,
    MinPositiveX,
    MinPositiveY,
    MinZ,
    MaxZ,
    MinPositiveZ,
    CacheSize
  };
  double cache_[CacheSize] = {};

 private:
  bool visible_ = true;
  std::wstring name_;
  ValueList x_;
  ValueList y_;
  double zOrder_ = 0.0;
  ChartPen pen_;
  ChartBrush brush_;
  bool updating_ = false;
};

class GRAPHER_EXPORT Series : public CustomSeries, public ScaledSeries {
 public:
  explicit Series(ChartCtrl& chart);
  ~Series() override;

  // What the axes bound to the series read (ScaledSeries); the first three are CustomSeries'.
  Series& AsSeries() override { return *this; }
  bool IsVisible() const override { return CustomSeries::IsVisible(); }
  void SetVisible(bool visible) override { CustomSeries::SetVisible(visible); }
  unsigned int GetSize() const override { return CustomSeries::GetSize(); }
  double GetMinValue(Dimension dimension) override;
  double GetMaxValue(Dimension dimension) override;
  double GetMinPositiveValue(Dimension dimension) override;
  const std::wstring* GetCategoryLabel(unsigned int index, double& x) const override;
  // The current X values against the Y values, in a flat view of a visible series with values.
  bool WidenWindowedRange(const LeftAxis& axis, bool view3D, double a, double b, double& lo,
                          double& hi) const override;

  // Overrides of CustomSeries.
  void SetSize(unsigned int n) override;
  double GetMinXValue() override;
  double GetMaxXValue() override;
  unsigned int AddX(double x) override;
  unsigned int AddY(double y) override;
  unsigned int AddXY(double x, double y) override;
  void Clear() override;
  int FindX(double x, int& index, int start, int end) const override;
  int ReverseFindX(double x, int& index, int start, int end) const override;
  // Hands over to Remove (unsigned int): every series kind removes a value in that one place, so
  // the lists it keeps beside X and Y (labels, colours, second Y, extra X, Z) stay as long.
  void Remove(int index) override;

  // Visible, has values and has at least one label.
  bool IsLabelVisible() const override;
  // Removes the value, and its label and value colour where there are such. Kinds with further
  // lists override this form only.
  virtual void Remove(unsigned int index);
  virtual CPoint ValueToScreen(double x, double y, double z) const;
  virtual CPoint ValueToScreen(unsigned int index) const;
  virtual std::wstring ValueToCursorText(double x, double y, double z) const;
  virtual std::wstring ValueToCursorText(unsigned int index) const;
  virtual void OnDraw(Canvas& canvas) = 0;
  virtual void CreateClipBox(CRgn& region) const;
  virtual bool IsUseExtraX() const { return useExtraX_; }
  virtual void SetUseExtraX(bool use) { useExtraX_ = use; }
  virtual ValueList& GetExtraXs() { return extraX_; }
  virtual const ValueList& GetExtraXs() const { return extraX_; }
  virtual int FindExtraX(double x, int& index, int start, int end) const;
  // Called when the series becomes the first of a chart: the chart's axes take the mode and show
  // the side axes that suit the kind (rectangular, with the axes as they are, by default).
  virtual void SetUpAxes(Axes& axes) const;

  // Adds with a label and a value colour (COLORREF; 0xFFFFFFFF asks for the theme's point colour
  // when each point is coloured).
  unsigned int AddX(double x, const std::wstring& label, COLORREF color);
  unsigned int AddY(double y, const std::wstring& label, COLORREF color);
  unsigned int AddXY(double x, double y, const std::wstring& label, COLORREF color);
  unsigned int Add(double y, const std::wstring& label, COLORREF color) {
    return AddY(y, label, color);
  }
  using CustomSeries::Add;

  // The series' own flag and the chart's updating counter; neither repaints.
  void BeginUpdate();
  void EndUpdate();

  ARGB GetARGB() const { return argb_; }
  void SetARGB(ARGB argb) { argb_ = argb; }
  COLORREF GetColor() const { return ARGBToColorRef(argb_); }
  // Keeps the series' alpha.
  void SetColor(COLORREF color);
  int GetTransparency() const;
  void SetTransparency(int percent);

  bool IsColorEachPoint() const { return colorEachPoint_; }
  void SetColorEachPoint(bool on);
  // 0xFFFFFFFF beyond the stored value colours.
  ARGB GetValueARGB(unsigned int index) const;
  COLORREF GetValueColor(unsigned int index) const;
  // Ignored beyond the stored value colours.
  void SetValueARGB(unsigned int index, ARGB argb);
  void SetValueColor(unsigned int index, COLORREF color);
  std::vector<ARGB>& GetValueARGBs() { return valueARGBs_; }
  const std::vector<ARGB>& GetValueARGBs() const { return valueARGBs_; }

  bool IsShowInLegend() const { return showInLegend_; }
  void SetShowInLegend(bool show) { showInLegend_ = show; }

  LabelList& GetXLabels() { return labels_; }
  const LabelList& GetXLabels() const { return labels_; }
  const std::wstring& GetXLabel(unsigned int index) const { return labels_[index]; }
  void SetXLabel(unsigned int index, const std::wstring& text) { labels_.SetAt(index, text); }

  SeriesMarks& GetMarks() { return marks_; }
  const SeriesMarks& GetMarks() const { return marks_; }
  Formatter& GetFormat() { return format_; }
  const Formatter& GetFormat() const { return format_; }

  double GetExtraX(unsigned int index) const { return extraX_[index]; }
  void SetExtraX(unsigned int index, double x) { extraX_[index] = x; }
  // The extra X values when they are in use, else the X values; GetCurExtraXs is the other one.
  const ValueList* GetCurXValues() const;
  const ValueList* GetCurExtraXs() const;

  const boost::shared_ptr<Axis>& GetHorizontalAxis() const { return horizontal_; }
  const boost::shared_ptr<Axis>& GetVerticalAxis() const { return vertical_; }
  const boost::shared_ptr<DepthAxis>& GetAxialAxis() const { return axial_; }
  // The same axis again does nothing; an axis of the wrong kind is refused; null only unbinds.
  void SetHorizontalAxis(boost::shared_ptr<Axis> axis);
  void SetVerticalAxis(boost::shared_ptr<Axis> axis) override;
  void SetAxialAxis(boost::shared_ptr<DepthAxis> axis);

 protected:
  // The first and last index that can show on the horizontal axis' range; -1 without values.
  int GetFirstValueIndex() const;
  int GetLastValueIndex() const;

 private:
  unsigned int AddLabelAndColor(unsigned int count, const std::wstring& label, COLORREF color);

  bool useExtraX_ = false;
  ValueList extraX_;
  bool showInLegend_ = true;
  ARGB argb_ = 0xFFFFFFFFu;
  bool colorEachPoint_ = false;
  std::vector<ARGB> valueARGBs_;
  LabelList labels_;
  SeriesMarks marks_;
  Formatter format_;
  boost::shared_ptr<Axis> horizontal_;
  boost::shared_ptr<Axis> vertical_;
  boost::shared_ptr<DepthAxis> axial_;
};

}  // namespace Quarn::Chart
