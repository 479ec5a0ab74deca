#pragma once
// Diagram: a small plot of its own beside a chart's main plot (its own walls, axes, series and
// cursors, drawn in its own rectangle); DiagramManager: the chart's diagrams, the strip of the
// chart they share and how they divide it.
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <vector>

#include "quarn/chart/axes.h"
#include "quarn/chart/chart_message.h"
#include "quarn/chart/cursor_list.h"
#include "quarn/chart/plot_area.h"
#include "quarn/chart/series_list.h"
#include "quarn/chart/walls.h"

namespace Quarn::Chart {

class Canvas;
class Cursor;

class GRAPHER_EXPORT Diagram : public ChartBase,
                               public PlotArea,
                               public boost::enable_shared_from_this<Diagram> {
 public:
  enum DrawLevel : int { BackgroundLayer = 0, SeriesLayer = 1, TopLayer = 2 };

  explicit Diagram(ChartCtrl& chart);
  Diagram(const Diagram&) = delete;
  Diagram& operator=(const Diagram&) = delete;
  ~Diagram() override;

  Walls& GetWalls() { return walls_; }
  const Walls& GetWalls() const { return walls_; }
  Wall& GetLeftWall() { return walls_.GetLeft(); }
  const Wall& GetLeftWall() const { return walls_.GetLeft(); }
  Wall& GetBottomWall() { return walls_.GetBottom(); }
  const Wall& GetBottomWall() const { return walls_.GetBottom(); }
  BackWall& GetBackWall() { return walls_.GetBack(); }
  const BackWall& GetBackWall() const { return walls_.GetBack(); }

  Axes& GetAxes() { return axes_; }
  const Axes& GetAxes() const override { return axes_; }
  decltype(auto) GetLeftAxis() const { return axes_.GetLeftAxis(); }
  decltype(auto) GetRightAxis() const { return axes_.GetRightAxis(); }
  decltype(auto) GetTopAxis() const { return axes_.GetTopAxis(); }
  decltype(auto) GetBottomAxis() const { return axes_.GetBottomAxis(); }
  decltype(auto) GetDepthAxis() const { return axes_.GetDepthAxis(); }
  decltype(auto) GetTopDepthAxis() const { return axes_.GetTopDepthAxis(); }
  decltype(auto) GetLeftPtr() const { return axes_.GetLeftPtr(); }
  decltype(auto) GetRightPtr() const { return axes_.GetRightPtr(); }
  decltype(auto) GetTopPtr() const { return axes_.GetTopPtr(); }
  decltype(auto) GetBottomPtr() const { return axes_.GetBottomPtr(); }
  decltype(auto) GetDepthPtr() const { return axes_.GetDepthPtr(); }
  decltype(auto) GetTopDepthPtr() const { return axes_.GetTopDepthPtr(); }

  SeriesList& GetSeriesList() { return series_; }
  const SeriesList& GetSeriesList() const override { return series_; }
  unsigned GetSeriesCount() const { return series_.GetCount(); }
  // Throws std::out_of_range at or past the count.
  const boost::shared_ptr<Series>& GetSeries(unsigned index) const { return series_.GetAt(index); }
  CursorList& GetCursorList() { return cursors_; }
  const CursorList& GetCursorList() const { return cursors_; }
  unsigned GetCursorCount() const { return cursors_.GetCount(); }
  // Throws std::out_of_range at or past the count.
  const boost::shared_ptr<Cursor>& GetCursor(unsigned index) const { return cursors_.GetAt(index); }

  void AddSeries(const boost::shared_ptr<Series>& series) { series_.Add(series); }
  void RemoveSeries(const boost::shared_ptr<Series>& series) { series_.Remove(series); }
  void ClearSeries() { series_.Clear(); }
  // Tells the cursor its diagram, adds it and makes it the active cursor.
  void AddCursor(const boost::shared_ptr<Cursor>& cursor);
  void RemoveCursor(const boost::shared_ptr<Cursor>& cursor);
  // Forgets the active cursor, then clears the list.
  void ClearCursor();
  // Empty once the active cursor is gone.
  boost::shared_ptr<Cursor> GetActiveCursor() const { return active_.lock(); }
  void SetActiveCursor(const boost::shared_ptr<Cursor>& cursor) { active_ = cursor; }

  // The diagram's plot rectangle of the last layout.
  const CRect& GetRect() const { return rect_; }

  // The diagram flag when the point is inside, plus the axis or the cursor under it.
  HitFlags HitTest(CPoint point, ChartBase*& object) const;
  bool HitTest(CPoint point) const;

  // Lays the diagram out in its cell `inner` (its axes and cursors take their margins).
  virtual void OnClipMargin(Canvas& canvas, const CRect& outer, CRect& inner);
  // Diagrams are flat: walls and axes are measured on the diagram's own rectangle.
  virtual void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  virtual void OnDraw(Canvas& canvas, DrawLevel level);
  // True when a cursor or an axis of the diagram took the click.
  virtual bool OnClick(CPoint point);
  virtual bool OnSetCursor(CPoint point);

 protected:
  virtual bool ProcessClickEvent(CPoint point);

 private:
  Walls walls_;
  Axes axes_;
  SeriesList series_;
  CursorList cursors_;
  CRect rect_;
  boost::weak_ptr<Cursor> active_;
};

class GRAPHER_EXPORT DiagramManager : public ChartBase {
 public:
  enum Position : std::int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
  enum Direction : std::int32_t { Horizontal = 0, Vertical = 1 };
  enum SizeType : std::int32_t { FixedSize = 0, PercentSize = 1 };

  using List = std::vector<boost::shared_ptr<Diagram>>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;

  explicit DiagramManager(ChartCtrl& chart) : ChartBase(chart) {}
  ~DiagramManager() override;

  Position GetPosition() const { return position_; }
  void SetPosition(Position position) { position_ = position; }
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction direction) { direction_ = direction; }
  SizeType GetSizeType() const { return sizeType_; }
  void SetSizeType(SizeType type) { sizeType_ = type; }
  // Pixels, or percent of the chart (above 100 counts as 100).
  unsigned GetSize() const { return size_; }
  void SetSize(unsigned size) { size_ = size; }

  // Appends every addition; removing by pointer removes every entry that holds the diagram.
  void Add(const boost::shared_ptr<Diagram>& diagram);
  void Remove(const boost::shared_ptr<Diagram>& diagram);
  iterator Remove(const_iterator position);
  iterator Remove(unsigned index);
  void Clear();
  // Every diagram forgets its active cursor and drops its cursors.
  void ClearCursor();
  unsigned GetCount() const { return static_cast<unsigned>(list_.size()); }
  // Throws std::out_of_range at or past the count.
  const boost::shared_ptr<Diagram>& GetAt(unsigned index) const { return list_.at(index); }
  const boost::shared_ptr<Diagram>& operator[](unsigned index) const { return list_[index]; }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }

  // The first diagram's cursor under the point.
  bool HitTest(CPoint point, Cursor*& cursor) const;
  // The first diagram under the point.
  bool HitTest(CPoint point, Diagram*& diagram) const;
  bool OnClick(CPoint point);
  bool OnSetCursor(CPoint point);

  // Takes the diagrams' strip off `plot` (the main plot) on the manager's side of the chart area
  // `area` and divides the strip among the diagrams.
  void OnClipMargin(Canvas& canvas, const CRect& area, CRect& plot);
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  void OnDraw(Canvas& canvas, Diagram::DrawLevel level);

 private:
  Position position_ = Bottom;
  Direction direction_ = Vertical;
  SizeType sizeType_ = PercentSize;
  unsigned size_ = 50;
  List list_;
};

}  // namespace Quarn::Chart
