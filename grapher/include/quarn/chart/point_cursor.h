#pragma once
// PointCursor: one position on the X (time) axis of the chart's 2D line series: a symbol where
// each visible series stands at that position, with a value box beside it or in the fixed box;
// dragged to the data point nearest the mouse, stepped with the keys. The base of the orbit and
// centreline point cursors.
#include "quarn/chart/cursor.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT PointCursor : public Cursor {
 public:
  enum Symbol : int { SymbolRectangle = 0, SymbolCircle = 1, SymbolCross = 2 };
  enum Area : int { AreaNone = 0, AreaSymbol = 1 };

  explicit PointCursor(ChartCtrl& chart);
  ~PointCursor() override;

  // Full width and height of the symbol in pixels.
  int GetCX() const { return cx_; }
  void SetCX(int width) { cx_ = width; }
  int GetCY() const { return cy_; }
  void SetCY(int height) { cy_ = height; }
  void SetSize(int width, int height) {
    cx_ = width;
    cy_ = height;
  }
  Symbol GetSymbol() const { return symbol_; }
  void SetSymbol(Symbol symbol) { symbol_ = symbol; }
  // The index stood on the last data index when SetIndex last ran.
  bool IsLast() const { return last_; }

  // The X value, the matching extra X value, and the data index.
  double GetPos() const { return pos_; }
  double GetPos2() const { return pos2_; }
  bool HasPos2() const { return hasPos2_; }
  int GetIndex() const { return index_; }
  // Snaps x to the nearest X value of the visible series (x itself without series); the second
  // position follows from the first series' extra X value at the index found.
  void SetPos(double x);
  // Snaps x to the nearest extra X value of the visible series.
  void SetPos2(double x);
  // Stores i; the position moves to the first visible series' point i (its last point when i lies
  // beyond; a negative i counts as 0).
  void SetIndex(int i);
  // Position and second position of the series' point i; the index is not changed.
  void SetPosByIndex(const boost::shared_ptr<Series>& series, int i);

  bool HitTest(CPoint point) const override;
  void OnDraw(Canvas& canvas) override;
  // A press on a symbol (or, with ActionMoveToClick, anywhere in the plot) drags the cursor.
  bool OnClick(CPoint point, HitFlags flags, ChartBase* object) override;
  // Left, Right, Home and End: by value with more than two series, by index otherwise.
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  bool OnSetCursor(CPoint point, HitFlags flags) override;

  virtual Area HitTestArea(CPoint point) const;
  // One drag step: the cursor goes to the data point nearest to `current` on screen.
  virtual void OnDrag(Area area, double position, CPoint start, CPoint current);
  // The value box text of the series at (x, y, y2): the mark-text handlers' text when they give
  // one, else the X text over the series' cursor text.
  virtual std::wstring GetMarkerText(const boost::shared_ptr<Series>& series, double x, double y,
                                     double y2) const;

 protected:
  void OnSync(const Cursor& other) override;
  // The name label is never shown.
  bool IsLabelVisible() const override { return false; }

  // The X value of the visible series nearest to x (x itself without series); index gets what the
  // last search wrote.
  double CalcPosition(double x, int& index) const;
  // The same over the extra X values.
  double CalcPosition2(double x, int& index) const;
  // The symbol over the box (x - w, y - h) .. (x + w, y + h) in the cursor's pen and brush.
  void DrawSymbol(Canvas& canvas, int x, int y, int w, int h, Symbol symbol);
  // Runs the modal drag from the point, each step through OnDrag.
  void RunDrag(CPoint point, Area area);
  // The drawing of OnDraw over the visible 2D line series, or with `orbits` over the visible orbit
  // series only, each mirrored (y times -1) where its rotation runs against the chart's.
  void DrawPoints(Canvas& canvas, bool orbits);

  // Raw stores for the kinds that move the cursor their own way.
  void StorePosition(double pos) { pos_ = pos; }
  void StorePosition2(double pos2, bool has) {
    pos2_ = pos2;
    hasPos2_ = has;
  }
  void StoreIndex(int index) { index_ = index; }

  // Whether this kind draws orbits and centre lines mirrored where they turn against the chart (the
  // drag must then measure to the mirrored points, where the user sees them).
  void SetMirrorAgainstChart(bool on) { mirror_ = on; }
  // The visible 2D line series' data point nearest to the screen point (as this cursor shows the
  // points); false when there is none.
  bool FindNearestPoint(CPoint point, boost::shared_ptr<Series>& series, int& index) const;

 private:
  double CalcNearest(double x, int& index, bool extra) const;
  // The fixed box's date, time and second-position lines for the series.
  void AppendXLines(const Series& series, std::vector<std::wstring>& lines) const;
  // The fixed box's magnitude and angle line of (y, y2), the angle measured with x scaled by d.
  std::wstring PolarLine(double y, double y2, double d) const;

  int cx_ = 10;
  int cy_ = 10;
  int index_ = 0;
  double pos_ = 0.0;
  double pos2_ = 0.0;
  bool hasPos2_ = false;
  Symbol symbol_ = SymbolCircle;
  bool last_ = false;
  bool mirror_ = false;
};

}  // namespace Quarn::Chart
