#pragma once
// The parts every cursor carries: its value box (CursorMarker), its name label (CursorLabel), its
// 3D profile line (CursorOutline) and its snapping object (CursorTracker).
// What is here is what the cursor base and the cursor list use; the parts' drawing, measuring,
// editing and snapping come with the cursor parts' own work.
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;
class Cursor;
class Series;

class GRAPHER_EXPORT CursorLabel : public TextShape {
 public:
  CursorLabel(ChartCtrl& chart, Cursor& cursor);
  CursorLabel(const CursorLabel&) = default;
  ~CursorLabel() override;

  Cursor& GetCursor() const { return *cursor_; }
  // The box size of `text` in the label's font (0 x 0 until labels are measured).
  CSize CalcSize(Canvas& canvas, const std::wstring& text) const;

 private:
  Cursor* cursor_;
};

class GRAPHER_EXPORT CursorMarker : public TextShape {
 public:
  CursorMarker(ChartCtrl& chart, Cursor& cursor);
  CursorMarker(const CursorMarker&) = default;
  ~CursorMarker() override;

  Cursor& GetCursor() const { return *cursor_; }
  bool IsFixedPostion() const { return fixed_; }
  void SetFixedPosition(bool fixed) { fixed_ = fixed; }
  const std::wstring& GetXLabel() const { return xLabel_; }
  void SetXLabel(const std::wstring& text) { xLabel_ = text; }
  const std::wstring& GetExtraX() const { return extraX_; }
  void SetExtraX(const std::wstring& text) { extraX_ = text; }
  const std::vector<std::wstring>& GetYLabels() const { return yLabels_; }
  void SetYLabels(const std::vector<std::wstring>& labels) { yLabels_ = labels; }

 private:
  Cursor* cursor_;
  bool fixed_ = false;
  std::wstring xLabel_;
  std::wstring extraX_;
  std::vector<std::wstring> yLabels_;
};

class GRAPHER_EXPORT CursorOutline : public ChartBase {
 public:
  CursorOutline(ChartCtrl& chart, Cursor& cursor) : ChartBase(chart), cursor_(&cursor), pen_(chart) {}
  CursorOutline(const CursorOutline&) = default;
  ~CursorOutline() override;

  Cursor& GetCursor() const { return *cursor_; }
  ChartPen& GetPen() { return pen_; }
  const ChartPen& GetPen() const { return pen_; }

 private:
  Cursor* cursor_;
  ChartPen pen_;
};

class GRAPHER_EXPORT CursorTracker : public ChartBase {
 public:
  CursorTracker(ChartCtrl& chart, Cursor& cursor) : ChartBase(chart), cursor_(&cursor) {}
  CursorTracker(const CursorTracker&) = default;
  ~CursorTracker() override;

  Cursor& GetCursor() const { return *cursor_; }
  void SetSensitivity(int pixels) { sensitivity_ = pixels; }
  int GetSensitivity() const { return sensitivity_; }

 private:
  Cursor* cursor_;
  int sensitivity_ = 0;
  boost::shared_ptr<Series> series_;
};

}  // namespace Quarn::Chart
