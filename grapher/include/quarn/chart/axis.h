#pragma once
// Axis: one axis of a chart (range, scale, ticks, labels, title, pens, font, the series it
// scales), with its title (AxisTitle) and the records of its drawn labels (AxisLabel).
// The arithmetic is in axis_scale.h; the kinds in left_axis.h, depth_axis.h and color_axis.h.
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "quarn/chart/axis_scale.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/formatter.h"
#include "quarn/chart/geometry.h"
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Axes;
class Axis;
class AxisLabelInPlaceEdit;
class Canvas;
class ScaledSeries;
class Series;

// The caption of an axis; it remembers where it was last drawn for hit testing and editing.
class GRAPHER_EXPORT AxisTitle : public TextShape {
 public:
  AxisTitle(ChartCtrl& chart, Axis* axis, bool horizontal, bool secondary);
  ~AxisTitle() override;

  // 0 for horizontal axes, -90 for secondary vertical ones, 90 for the others.
  static int DefaultFontAngle(bool horizontal, bool secondary);
  // The control's top, bottom, right or left axis.
  static Axis& GetAxis(ChartCtrl& chart, bool horizontal, bool secondary);

  Axis* GetAxis() const { return axis_; }
  const std::wstring& GetCaption() const { return caption_; }
  const std::wstring& GetText() const { return caption_; }
  // Assigns only a text that differs from the caption.
  void SetCaption(const std::wstring& caption);
  void SetText(const std::wstring& text);
  bool IsEditable() const { return editable_; }
  void SetEditable(bool editable) { editable_ = editable; }

  // Width and height of the caption in the title font plus 2, swapped for a vertical font; 0 for a
  // hidden title or an empty caption.
  void CalcSize(Canvas& canvas);
  void OnDraw(Canvas& canvas, int x, int y);
  // Where the title was drawn: below (horizontal axes) or above (vertical axes) the point.
  CRect GetRect() const;

  void BeginEditing() override;
  // The caption becomes the text and the chart repaints; no notification.
  void OnEndEdit(const std::wstring& text) override;

 private:
  Axis* axis_;
  std::wstring caption_;
  bool editable_ = false;
  bool horizontal_;
};

// One drawn label: what it says, what an edit of it changes and where it is.
class GRAPHER_EXPORT AxisLabel : public boost::enable_shared_from_this<AxisLabel> {
 public:
  enum Type : int { Plain = 0, Minimum = 1, Maximum = 2, Inner = 3 };

  AxisLabel(Axis& axis, const std::wstring& text, Type type, const CRect& rect);
  virtual ~AxisLabel();

  Axis& GetAxis() const { return *axis_; }
  const std::wstring& GetText() const { return text_; }
  Type GetType() const { return type_; }
  Type GetLabelType() const { return editType_; }
  const CRect& GetRect() const { return rect_; }
  // The edit type: what an edit changes.
  void SetLabelType(Type type) { editType_ = type; }
  void SetType(Type type) { type_ = type; }
  bool HitTest(CPoint point) const { return rect_.PtInRect(point); }

  // Fixes the axis and opens an editor over the label with its text (the record must be held by a
  // shared pointer, as the axis holds its records).
  void BeginEditing();
  // Takes the editor's text: a number sets the minimum or maximum (by the edit type), the chart
  // repaints and its parent hears of the change. A text without a number restores the axis as it
  // was before the edit began, like a cancelled edit.
  void OnEndEdit(AxisLabelInPlaceEdit* editor);
  // An edit ended without a value: the axis gets back the state it had when editing began.
  void OnCancelEdit();

 private:
  Axis* axis_;
  std::wstring text_;
  Type type_;
  Type editType_;
  CRect rect_;
  bool savedAutoMin_ = true;
  bool savedAutoMax_ = true;
  double savedMin_ = 0.0;
  double savedMax_ = 0.0;
};

class GRAPHER_EXPORT Axis : public ChartBase {
 public:
  enum MasterAxisType : int { SameRange = 0, SameResolution = 1 };

  Axis(ChartCtrl& chart, Axes* axes, bool horizontal, bool secondary);
  ~Axis() override;
  Axis(const Axis&) = delete;
  Axis& operator=(const Axis&) = delete;

  // Scaling and ticks.
  virtual void CalcResolution();
  virtual void CalcTickIncrement();
  virtual std::wstring GetUnit() const { return unit_; }
  virtual void SetUnit(const std::wstring& unit) { unit_ = unit; }
  // Visible, its master (if any) visible, and in polar mode or with registered series.
  virtual bool IsVisibleOnChart() const;
  // Layout and drawing.
  virtual void OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot);
  virtual void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  virtual void OnDraw(Canvas& canvas);
  // Mouse: editing of the end labels and the title.
  virtual void OnClick(CPoint point);
  virtual void OnDoubleClick(CPoint point);
  virtual bool OnSetCursor(CPoint point);
  // Forgets the fixed step, the series and the labels.
  virtual void ResetContext();
  // Adds the series to the axis' series once.
  virtual void RegisterSeries(ScaledSeries* series);
  virtual void DrawAxis(Canvas& canvas, int position);
  virtual void DrawTick(Canvas& canvas, int position, int at);
  virtual void DrawGrid(Canvas& canvas, int at);
  virtual void DrawLabel(Canvas& canvas, int position, int at, const std::wstring& text,
                         AxisLabel::Type type);

  void UnregisterSeries(ScaledSeries* series);
  void UnregisterAllSeries() {
    series_.clear();
    scaled_.clear();
  }
  const std::vector<Series*>& GetSeries() const { return series_; }
  const std::vector<Series*>& GetSeriesList() const { return series_; }
  unsigned GetVisibleSeriesCount() const;

  // Flags.
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsHorizontal() const { return horizontal_; }
  bool IsSecondary() const { return secondary_; }
  bool IsDepthAxis() const { return depth_; }
  bool IsAutomatic() const { return autoMin_ && autoMax_; }
  bool IsAutomaticMinimum() const { return autoMin_; }
  bool IsAutomaticMaximum() const { return autoMax_; }
  void SetAutomatic(bool automatic) { autoMin_ = autoMax_ = automatic; }
  // Nothing when unchanged; when both flags end up set the fixed increment is dropped.
  void SetAutomaticMinimum(bool automatic);
  void SetAutomaticMaximum(bool automatic);
  bool IsHasBaseValue() const { return hasBaseValue_; }
  void SetHasBaseValue(bool on) { hasBaseValue_ = on; }
  bool IsLogarithmic() const { return logarithmic_; }
  void SetLogarithmic(bool on) { logarithmic_ = on; }
  bool IsDecibels() const { return decibels_; }
  void SetDecibels(bool on) { decibels_ = on; }
  bool IsInverted() const { return inverted_; }
  void SetInverted(bool inverted) { inverted_ = inverted; }
  bool IsDateTime() const { return dateTime_; }
  void SetDateTime(bool on) { dateTime_ = on; }
  bool IsShowTicks() const { return showTicks_; }
  void SetShowTicks(bool on) { showTicks_ = on; }
  bool IsShowLabels() const { return showLabels_; }
  void SetShowLabels(bool on) { showLabels_ = on; }
  bool IsShowGrid() const { return showGrid_; }
  void SetShowGrid(bool on) { showGrid_ = on; }
  bool IsZeroAtCenter() const { return zeroAtCenter_; }
  void SetZeroAtCenter(bool on) { zeroAtCenter_ = on; }
  bool IsEditable() const { return editable_; }
  void SetEditable(bool on) { editable_ = on; }
  bool IsSynced() const { return synced_; }
  void SetSynced(bool synced) { synced_ = synced; }
  bool IsSingleColor() const { return singleColor_; }
  void SetSingleColor(bool on) { singleColor_ = on; }
  bool IsRadiusUpright() const { return radiusUpright_; }
  bool IsPassingZero() const { return passingZero_; }
  void SetPassingZero(bool on) { passingZero_ = on; }
  bool IsBusy() const { return busy_; }

  // Range.
  double GetMaximum() const { return maximum_; }
  double GetMinimum() const { return minimum_; }
  double GetRange() const { return maximum_ - minimum_; }
  // Clear the matching automatic flag unless keep is set.
  void SetMaximum(double value, bool keepAutomatic = false);
  void SetMinimum(double value, bool keepAutomatic = false);
  void SetMax(double value) { SetMaximum(value, false); }
  void SetMin(double value) { SetMinimum(value, false); }
  // Fixes both ends: neither stays automatic.
  void SetMinMax(double minimum, double maximum);
  int GetMaximumOffset() const { return maxOffset_; }
  void SetMaximumOffset(int pixels) { maxOffset_ = pixels; }
  int GetMinimumOffset() const { return minOffset_; }
  void SetMinimumOffset(int pixels) { minOffset_ = pixels; }
  double GetLogarithmicBase() const { return logBase_; }
  void SetLogarithmicBase(double base) { logBase_ = base; }
  double GetStartPosition() const { return startPosition_; }
  void SetStartPosition(double fraction) { startPosition_ = fraction; }
  double GetEndPosition() const { return endPosition_; }
  void SetEndPosition(double fraction) { endPosition_ = fraction; }
  double GetIncrement() const { return increment_; }
  void SetIncrement(double step) { increment_ = step; }
  int GetTickLength() const { return tickLength_; }
  void SetTickLength(int pixels) { tickLength_ = pixels; }
  double GetPositiveMinimum() const { return positiveMinimum_; }
  // Also clears the automatic minimum.
  void SetPositiveMinimum(double value);
  double GetResolution() const { return resolution_; }
  double GetTickIncrement() const { return tickStep_; }
  double GetFirstTick() const { return firstTick_; }
  Formatter::DateTimeStyle GetDateTimeStyle() const;

  // Parts.
  AxisTitle& GetTitle() { return title_; }
  const AxisTitle& GetTitle() const { return title_; }
  AxisPen& GetAxisPen() { return axisPen_; }
  const AxisPen& GetAxisPen() const { return axisPen_; }
  AxisTickPen& GetTicks() { return tickPen_; }
  const AxisTickPen& GetTicks() const { return tickPen_; }
  AxisGridPen& GetGrid() { return gridPen_; }
  const AxisGridPen& GetGrid() const { return gridPen_; }
  Formatter& GetFormat() { return format_; }
  const Formatter& GetFormat() const { return format_; }
  ChartFont& GetLabelsFont() { return labelsFont_; }
  const ChartFont& GetLabelsFont() const { return labelsFont_; }
  unsigned GetLabelCount() const { return static_cast<unsigned>(labels_.size()); }
  // The index must be below GetLabelCount.
  const boost::shared_ptr<AxisLabel>& GetLabel(unsigned index) const { return labels_[index]; }
  void ClearLabel() { labels_.clear(); }
  // The axis pen's colour.
  void SetColor(COLORREF color) { axisPen_.SetColor(color); }
  COLORREF GetColor() const { return axisPen_.GetColor(); }

  // Master axis and link groups.
  Axis* GetMasterAxis() const { return master_; }
  MasterAxisType GetMasterAxisType() const { return masterType_; }
  void SetMasterAxis(Axis* master, MasterAxisType type) {
    master_ = master;
    masterType_ = type;
  }
  void Link(Axis& other);
  void Unlink(Axis& other);
  void Unlink();
  void LinkClear();
  bool IsLinked() const { return static_cast<bool>(links_); }
  bool IsLinkMaster() const;
  bool IsLinkWith(const Axis& other) const;
  // Passes this axis' state to the other members of its link group.
  void Sync();

  // Geometry.
  Axes* GetAxes() const { return axes_; }
  int GetMode() const;
  const CRect& GetRect() const { return rect_; }
  int GetPosAxis() const { return axisPos_; }
  int GetPosLabel() const;
  int GetPosTitle() const;
  int GetStartPixel() const { return startPixel_; }
  int GetEndPixel() const { return endPixel_; }
  int GetLength() const { return endPixel_ - startPixel_; }
  int GetSize() const { return std::abs(endPixel_ - startPixel_); }
  int GetGridLength() const { return gridLength_; }
  // Pixel positions of the minimum and the maximum (swapped on an inverted axis).
  int GetPosMinimum() const { return inverted_ ? endPixel_ : startPixel_; }
  int GetPosMaximum() const { return inverted_ ? startPixel_ : endPixel_; }
  // Sets start and end pixel directly (a layout of the caller's own).
  void SetPixelSpan(int start, int end) {
    startPixel_ = start;
    endPixel_ = end;
  }
  void SetRect(const CRect& rect) { rect_ = rect; }
  // Extent of a sample label ("2010-Nov-08", "+123456" or "+1234m") in the labels font, measured
  // on the chart's window canvas (on `canvas` when the window has none).
  CSize GetMaxLabelSize(Canvas* canvas = nullptr) const;
  CRect GetLabelRect(Canvas& canvas, int position, int at, const std::wstring& text) const;

  // Mapping.
  int ValueToScreen(double value) const;
  double ScreenToValue(int pixel) const;
  AxisScale::Mapping GetMapping() const;
  // Moves the range so that the value under pixel `from` comes under `to`; the axis becomes fixed.
  void ShiftFromTo(int from, int to);
  // Widens a degenerate range (see AxisScale::DegenerateSpan).
  void AdjustMinimumMaximum(double& min, double& max, double span);
  void ApplyOffsetResolution(int a, int b, int offMin, int offMax);

  // Hit testing (the rects of the last draw).
  bool HitTest(CPoint point, bool withRect) const;
  bool HitTest(CPoint point, AxisTitle*& title);
  bool HitTest(CPoint point, boost::shared_ptr<AxisLabel>& label) const;

 protected:
  // The registered series as the axis reads them, in the order of GetSeries.
  const std::vector<ScaledSeries*>& GetScaledSeries() const { return scaled_; }
  void SetDepthAxis(bool depth) { depth_ = depth; }
  void SetBusy(bool busy) { busy_ = busy; }
  void OnSync(const Axis& source);
  // The rectangular scale from the series (master, polar and zero-at-centre paths included).
  void CalcRangeFromSeries(int& offMin, int& offMax);
  // The numeric ticks and labels of a linear or logarithmic axis.
  void DrawTicksAndLabels(Canvas& canvas, int labelPos);
  void DrawLinearTicks(Canvas& canvas, int labelPos);
  void DrawLogTicks(Canvas& canvas, int labelPos);
  bool DrawCategoryLabels(Canvas& canvas, int labelPos);
  bool DrawPlaneLabels(Canvas& canvas, int labelPos);
  void DrawTitleRectangular(Canvas& canvas, int titlePos);
  void DrawTitlePolar(Canvas& canvas, int titlePos);
  void ApplySingleColor();
  void AddLabel(const boost::shared_ptr<AxisLabel>& label) { labels_.push_back(label); }
  void SetRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }
  void SetResolution(double resolution) { resolution_ = resolution; }
  void SetTickState(double first, double step) {
    firstTick_ = first;
    tickStep_ = step;
  }
  void SetPositiveMinimumValue(double value) { positiveMinimum_ = value; }
  void SetGeometry(int start, int end, int axisPos, const CRect& rect, int gridLength) {
    startPixel_ = start;
    endPixel_ = end;
    axisPos_ = axisPos;
    rect_ = rect;
    gridLength_ = gridLength;
  }

 private:
  friend class AxisLabel;
  bool visible_ = true;
  bool horizontal_;
  bool secondary_;
  bool depth_ = false;
  bool autoMax_ = true;
  bool autoMin_ = true;
  bool hasBaseValue_ = false;
  bool logarithmic_ = false;
  bool decibels_ = false;
  bool inverted_ = false;
  bool dateTime_ = false;
  bool showTicks_ = true;
  bool showLabels_ = true;
  bool showGrid_ = true;
  bool zeroAtCenter_ = false;
  bool editable_ = false;
  bool synced_ = false;
  bool singleColor_ = true;
  bool radiusUpright_ = false;
  bool passingZero_ = true;
  bool busy_ = false;
  double maximum_ = 0.0;
  double minimum_ = 0.0;
  int maxOffset_ = 1;
  int minOffset_ = 1;
  double logBase_ = 10.0;
  double startPosition_ = 0.0;
  double endPosition_ = 1.0;
  double increment_ = 0.0;
  int tickLength_ = 4;
  AxisTitle title_;
  AxisPen axisPen_;
  AxisTickPen tickPen_;
  AxisGridPen gridPen_;
  Formatter format_;
  std::vector<boost::shared_ptr<AxisLabel>> labels_;
  ChartFont labelsFont_;
  Axis* master_ = nullptr;
  MasterAxisType masterType_ = SameRange;
  std::shared_ptr<std::vector<Axis*>> links_;
  Axes* axes_;
  std::wstring unit_;
  CRect rect_;
  int axisPos_ = 0;
  int startPixel_ = 0;
  int endPixel_ = 0;
  int gridLength_ = 0;
  double resolution_ = 0.0;
  double firstTick_ = 0.0;
  double tickStep_ = 0.0;
  double positiveMinimum_ = 0.0;
  std::vector<Series*> series_;
  std::vector<ScaledSeries*> scaled_;
  // The sample label size of the last layout, for the tick spacing between layouts.
  mutable CSize sampleSize_;
  mutable bool sampleMeasured_ = false;
};

}  // namespace Quarn::Chart
