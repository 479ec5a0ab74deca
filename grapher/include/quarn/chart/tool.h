#pragma once
// Tool: the base of the mouse, wheel and touch behaviours attached to a chart (zoom, pan,
// rotate...), with the hooks the chart calls; ToolList: a chart's tools and their dispatch.
// Touch-gesture classification and the tools themselves come with the tools part.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "quarn/chart/chart_base.h"
#include "quarn/chart/chart_message.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Canvas;

class GRAPHER_EXPORT Tool : public ChartBase {
 public:
  enum ToolType {
    ToolZoom = 0,
    ToolPan = 1,
    ToolRotate = 2,
    ToolEffectInfo = 3,
    ToolRotationArrow = 5,
  };

  Tool(ChartCtrl& chart, int type);
  ~Tool() override;

  virtual void OnClipMargin(Canvas& canvas, const CRect& area, CRect& plot);
  virtual void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  virtual void OnAfterCalcAxisRes();
  virtual void OnDrawAfterBackground(Canvas& canvas);
  virtual void OnDrawAfterAxis(Canvas& canvas);
  virtual void OnDrawAfterSeries(Canvas& canvas);
  virtual void OnDrawAfterCursor(Canvas& canvas);
  virtual bool OnClick(CPoint point, HitFlags flags, ChartBase* object);
  virtual bool OnSetCursor(CPoint point, HitFlags flags);
  // Sees every message before the chart; true consumes it, with *result as the chart's answer.
  virtual bool OnWndMsg(const ChartMessage& message, long* result);

  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  bool IsLoaded() const { return loaded_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  int GetType() const { return type_; }

 private:
  bool active_ = true;
  bool loaded_ = false;
  int type_;
};

class GRAPHER_EXPORT ToolList : public ChartBase {
 public:
  using List = std::vector<boost::shared_ptr<Tool>>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;

  explicit ToolList(ChartCtrl& chart) : ChartBase(chart) {}
  ~ToolList() override;

  // Appends (a tool may be listed twice).
  void Add(const boost::shared_ptr<Tool>& tool);
  iterator Remove(unsigned index);
  iterator Remove(const_iterator position);
  // Removes every entry that holds the tool.
  void Remove(const boost::shared_ptr<Tool>& tool);
  // Releases all tools and repaints the chart.
  void Clear();

  unsigned GetCount() const { return static_cast<unsigned>(list_.size()); }
  const boost::shared_ptr<Tool>& GetAt(unsigned index) const { return list_.at(index); }
  const boost::shared_ptr<Tool>& operator[](unsigned index) const { return list_[index]; }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }
  void SetActive(bool active);

  // Layout hooks: in list order.
  void OnClipMargin(Canvas& canvas, const CRect& area, CRect& plot);
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  void OnAfterCalcAxisRes();
  // Drawing hooks: the last tool added first.
  void OnDrawAfterBackground(Canvas& canvas);
  void OnDrawAfterAxis(Canvas& canvas);
  void OnDrawAfterSeries(Canvas& canvas);
  void OnDrawAfterCursor(Canvas& canvas);
  // In list order; true at the first tool that takes it.
  bool OnClick(CPoint point, HitFlags flags, ChartBase* object);
  bool OnSetCursor(CPoint point, HitFlags flags);
  bool OnWndMsg(const ChartMessage& message, long* result);

 private:
  List list_;
};

}  // namespace Quarn::Chart
