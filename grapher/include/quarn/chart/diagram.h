#pragma once
// Diagram: a plot of its own inside a chart (its own axes, series and cursors); DiagramManager:
// the chart's diagrams and the hooks the chart calls for them.
// The diagrams' layout and drawing come with the layout parts.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <vector>

#include "quarn/chart/axes.h"
#include "quarn/chart/chart_message.h"
#include "quarn/chart/cursor_list.h"
#include "quarn/chart/series_list.h"

namespace Quarn::Chart {

class Canvas;
class Cursor;

class GRAPHER_EXPORT Diagram : public ChartBase {
 public:
  explicit Diagram(ChartCtrl& chart);
  ~Diagram() override;

  Axes& GetAxes() { return axes_; }
  Axis& GetLeftAxis() { return axes_.GetLeftAxis(); }
  Axis& GetBottomAxis() { return axes_.GetBottomAxis(); }
  SeriesList& GetSeriesList() { return series_; }
  CursorList& GetCursorList() { return cursors_; }

  // Sets the cursor's diagram, adds it and makes it the diagram's active cursor.
  void AddCursor(const boost::shared_ptr<Cursor>& cursor);
  void RemoveCursor(const boost::shared_ptr<Cursor>& cursor);
  void ClearCursor();
  boost::shared_ptr<Cursor> GetActiveCursor() const { return active_.lock(); }
  void ResetActiveCursor() { active_.reset(); }

  // Layout and drawing passes: 0 background, 1 series, 2 top.
  virtual void OnClipMargin(Canvas& canvas, const CRect& area, CRect& plot);
  virtual void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  virtual void OnDraw(Canvas& canvas, int pass);
  // What lies under the point inside the diagram (its axes); the diagram's own area otherwise.
  virtual HitFlags HitTest(CPoint point, ChartBase*& object) const;
  virtual bool IsHit(CPoint point) const;
  virtual bool OnClick(CPoint point);
  virtual bool OnSetCursor(CPoint point);

 private:
  Axes axes_;
  SeriesList series_;
  CursorList cursors_;
  boost::weak_ptr<Cursor> active_;
};

class GRAPHER_EXPORT DiagramManager : public ChartBase {
 public:
  using List = std::vector<boost::shared_ptr<Diagram>>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;

  explicit DiagramManager(ChartCtrl& chart) : ChartBase(chart) {}
  ~DiagramManager() override;

  // Appends every addition; removing by pointer removes every entry that holds the diagram.
  void Add(const boost::shared_ptr<Diagram>& diagram);
  void Remove(const boost::shared_ptr<Diagram>& diagram);
  iterator Remove(const_iterator position);
  iterator Remove(unsigned index);
  void Clear();
  unsigned GetCount() const { return static_cast<unsigned>(list_.size()); }
  const boost::shared_ptr<Diagram>& GetAt(unsigned index) const { return list_.at(index); }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }

  void OnClipMargin(Canvas& canvas, const CRect& area, CRect& plot);
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  void OnDraw(Canvas& canvas, int pass);
  // The diagram under the point, or null.
  Diagram* HitTest(CPoint point) const;

 private:
  List list_;
};

}  // namespace Quarn::Chart
