#pragma once
// Theme: the colour scheme of one chart (background, text, cursor and wall colours, the default
// series colours) and DefaultTheme, the scheme a chart starts with.
#include "quarn/chart/chart_base.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class CustomSeriesList;
class Series;

class GRAPHER_EXPORT Theme : public ChartBase {
 public:
  static constexpr unsigned kSeriesColorCount = 13;

  explicit Theme(ChartCtrl& chart);
  ~Theme() override;

  // The table entry at index mod 13.
  virtual COLORREF GetDefaultSeriesColor(unsigned index) const;
  // The table colour used least by the series of `list` (the lowest index among equals).
  virtual COLORREF GetDefaultSeriesColor(const CustomSeriesList& list) const;
  // The series' own colour while it holds no values, else the entry at its value count.
  virtual COLORREF GetDefaultSeriesPointColor(const Series& series) const;
  virtual COLORREF GetBackColor() const { return back_; }
  virtual void SetBackColor(COLORREF color) { back_ = color; }
  virtual COLORREF GetTextColor() const { return text_; }
  virtual void SetTextColor(COLORREF color) { text_ = color; }
  virtual COLORREF GetCursorColor() const { return cursor_; }
  virtual void SetCursorColor(COLORREF color) { cursor_ = color; }
  virtual COLORREF GetWallColor() const { return wall_; }
  virtual void SetWallColor(COLORREF color) { wall_ = color; }
  // Pushes the scheme into the chart's parts and repaints the chart.
  virtual void Apply() = 0;

  int GetCursorTransparency() const { return cursorTransparency_; }

 protected:
  // Sets the four colours, then gives legend, panel, axes, walls, cursors and series theirs.
  void ApplyScheme(COLORREF back, COLORREF text, COLORREF cursor, COLORREF wall, COLORREF panel);

 private:
  COLORREF back_ = 0;
  COLORREF text_ = 0;
  COLORREF cursor_ = 0;
  COLORREF wall_ = 0;
  int cursorTransparency_ = 80;
};

// White chart on the desktop's button-face panel.
class GRAPHER_EXPORT DefaultTheme : public Theme {
 public:
  explicit DefaultTheme(ChartCtrl& chart) : Theme(chart) {}
  ~DefaultTheme() override;
  void Apply() override;
};

}  // namespace Quarn::Chart
