#pragma once
// CircleSeries: draws the round frame of polar charts that the axes lay out (background disc, dot
// rings, degree ticks, rotation arrow, tacho mark, degree labels) and holds the angle geometry on
// it; PolarSeries: complex values (real part, imaginary part) drawn as a line on that frame.
#include <complex>
#include <vector>

#include "quarn/chart/axes.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/rotation_coord.h"
#include "quarn/chart/series_pointer.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT CircleSeries : public Line2dSeries {
 public:
  explicit CircleSeries(ChartCtrl& chart);
  ~CircleSeries() override;

  // Degrees added to the axes' zero angle; kept in 0..360.
  double GetCircleAngle() const { return circleAngle_; }
  void SetCircleAngle(double degrees);
  // The direction of the series' own rotation coordinate.
  RotationDir GetRotationDir() const { return GetCoord().GetDir(); }
  void SetRotationDir(RotationDir dir) { GetCoord().SetDir(dir); }
  bool IsAngleLabelVisible() const { return angleLabelVisible_; }
  void SetAngleLabelVisible(bool visible) { angleLabelVisible_ = visible; }
  bool IsTachoVisible() const { return tachoVisible_; }
  void SetTachoVisible(bool visible) { tachoVisible_ = visible; }
  // Degrees, kept in 0..360.
  double GetTachoAngle() const { return tachoAngle_; }
  void SetTachoAngle(double degrees);
  // The circle is always kept round: both radii come from the shorter side of the plot.
  static bool IsCircled() { return circle_; }

  // The frame of the chart's axes as last laid out: the circle, the square the degree labels may
  // use, the centre and the two radii in pixels.
  CRect GetCircleRect() const { return Frame().circle; }
  CRect GetCircleLabelRect() const { return Frame().labels; }
  CPoint GetCircleCenter() const { return Frame().center; }
  int GetXRadius() const { return Frame().XRadius(); }
  int GetYRadius() const { return Frame().YRadius(); }

  // Fits the chart's polar frame into the rectangle (the second one is not used) with a ring of
  // room for degree labels per visible series when this series shows its labels, as the chart's
  // layout does for its first visible circle series. Then, drawn under the axes in polar mode:
  // the frame, the degree labels of ring `ring` (along the ring when several circle series show)
  // and the tacho mark.
  virtual void OnMeasureItem(Canvas& canvas, const CRect& rect, const CRect& back);
  virtual void DrawZone(Canvas& canvas);
  virtual void DrawAngleLabel(Canvas& canvas, unsigned int ring, bool several);
  virtual void DrawTacho(Canvas& canvas);
  // The arrow at the top-left of the circle that shows which way angles run.
  void DrawArrow(Canvas& canvas, RotationDir dir);

 protected:
  void DrawHead(Canvas& canvas, CPoint from, CPoint to);
  // The screen angle (degrees, counter-clockwise from the positive x axis) of a data angle.
  double CalcDisplayAngle(double degrees) const;
  // A value turned into the screen frame: same magnitude, display angle.
  std::complex<double> CalcDisplayValue(double re, double im) const;
  // The inverse of CalcDisplayValue.
  std::complex<double> CalcDataValue(double x, double y) const;
  // The pixel on the circle (grown by extraRadius) at a data angle, with baseAngle added to the
  // zero angle; *outAngle (when given) receives the screen angle in degrees.
  CPoint CalcEdgePos(double angle, double baseAngle, int extraRadius, double* outAngle) const;
  // The start of a label of `size` set along ring `ring` outside the circle at a data angle.
  CPoint CalcEdgeLabelPos(double angle, CSize size, unsigned int ring) const;
  const RotationCoord& GetAxesCoord() const { return axesCoord_; }
  double GetZeroAngle() const { return Frame().zeroAngle; }

  static constexpr bool circle_ = true;
  // Radial spacing of the degree-label rings, in pixels.
  static constexpr int angleLabelHeight_ = 17;

 private:
  bool SameDirection() const;

  const PolarFrame& Frame() const { return axes_.GetPolarFrame(); }

  double circleAngle_ = 0.0;
  bool angleLabelVisible_ = true;
  bool tachoVisible_ = false;
  double tachoAngle_ = 0.0;
  const Axes& axes_;
  const RotationCoord& axesCoord_;
};

class GRAPHER_EXPORT PolarSeries : public CircleSeries {
 public:
  explicit PolarSeries(ChartCtrl& chart);
  ~PolarSeries() override;

  SeriesPointer& GetPointer() { return pointer_; }
  const SeriesPointer& GetPointer() const { return pointer_; }
  // Real parts are the Y values, imaginary parts the second Y values.
  ValueList& GetRealValues() { return GetYValues(); }
  const ValueList& GetRealValues() const { return GetYValues(); }
  ValueList& GetImagValues() { return GetY2Values(); }
  const ValueList& GetImagValues() const { return GetY2Values(); }

  // Append one value with its index as X, a label and a value colour; return the new count.
  virtual unsigned int AddValue(double magnitude, double degrees, const std::wstring& label,
                                COLORREF color);
  virtual unsigned int AddValue(std::complex<double> value, const std::wstring& label,
                                COLORREF color);
  // The index must be below the size.
  void SetValue(unsigned int index, std::complex<double> value);
  void SetValue(unsigned int index, double magnitude, double degrees);
  std::complex<double> GetValue(unsigned int index) const;
  // Writes the first count values; values beyond what both lists hold are not written.
  void AssignValues(const std::complex<double>* values, unsigned int count);

  // X, extra X, real and imaginary lists get n values (labels and value colours keep theirs).
  void SetSize(unsigned int n) override;
  void Clear() override;
  // Takes the value out of every list once (the int form hands over to this one).
  using Line2dSeries::Remove;
  void Remove(unsigned int index) override;

  double GetMinYValue() override;
  double GetMaxYValue() override;
  double GetMinPositiveYValue() override;

  CPoint ValueToScreen(double re, double im, double z) const override;
  CPoint ValueToScreen(unsigned int index) const override;
  std::wstring ValueToCursorText(double re, double im, double z) const override;
  std::wstring ValueToCursorText(unsigned int index) const override;
  // The value under a screen point: the point read off the four axes around the centre, turned
  // back from the display angle.
  std::complex<double> ScreenToValue(CPoint point) const;

  void OnDraw(Canvas& canvas) override;
  void CreateClipBox(CRgn& region) const override;
  // Polar.
  void SetUpAxes(Axes& axes) const override;

 private:
  SeriesPointer pointer_;
};

}  // namespace Quarn::Chart
