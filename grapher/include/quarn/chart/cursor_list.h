#pragma once
// CursorList: the cursors of a chart or of a diagram, in the order of addition, bound to that
// axis set; it draws them (the chart's active cursor last), finds the cursor under a point and
// reserves the label row above the plot.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "quarn/chart/chart_base.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Axes;
class Canvas;
class Cursor;

class GRAPHER_EXPORT CursorList : public ChartBase {
 public:
  using List = std::vector<boost::shared_ptr<Cursor>>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;

  CursorList(ChartCtrl& chart, Axes& axes) : ChartBase(chart), axes_(&axes) {}
  CursorList(const CursorList&) = delete;
  CursorList& operator=(const CursorList&) = delete;
  ~CursorList() override;

  // Nothing when the cursor is listed already; otherwise binds it to the list's axes and appends.
  void Add(const boost::shared_ptr<Cursor>& cursor);
  iterator Remove(unsigned int index);
  iterator Remove(const_iterator position);
  // Nothing when the cursor is not listed.
  void Remove(const boost::shared_ptr<Cursor>& cursor);
  // Resets the chart's active cursor, then releases every cursor.
  void Clear();

  unsigned int GetCount() const { return static_cast<unsigned int>(list_.size()); }
  boost::shared_ptr<Cursor>& GetAt(unsigned int index) { return list_.at(index); }
  const boost::shared_ptr<Cursor>& GetAt(unsigned int index) const { return list_.at(index); }
  const boost::shared_ptr<Cursor>& operator[](unsigned int index) const { return list_[index]; }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }
  bool Contains(const Cursor* cursor) const;
  Axes& GetAxes() const { return *axes_; }

  void SetColor(unsigned long color);
  void SetColor(unsigned long color, int transparency);

  // The chart's active cursor first, when it is one of this list's; then the others in order.
  bool HitTest(CPoint point, boost::shared_ptr<Cursor>& hit) const;
  void OnClipMargin(Canvas& canvas, const CRect& area, CRect& plot);
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  void OnDraw(Canvas& canvas);

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

 private:
  // The chart's active cursor when this list holds it.
  boost::shared_ptr<Cursor> ActiveMember() const;
  void DrawFixedValues(Canvas& canvas, Cursor& active);

  List list_;
  Axes* axes_;
  bool visible_ = false;
};

}  // namespace Quarn::Chart
