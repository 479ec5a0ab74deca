#pragma once
// Tool: the base of the mouse, wheel and touch behaviours attached to a chart (zoom, pan,
// rotate...), with the hooks the chart calls and the touch-gesture state all tools share;
// ToolList: a chart's tools, their dispatch and the classification of two-finger gestures.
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

  // The two-finger gesture being made: 0 none yet, 1 pinch, 2 two-finger pan. One gesture at a
  // time for every chart of the process (there is one touch screen).
  static int gestureType_;

 protected:
  // Touch state of the current gesture, shared by all tools (positions of touch inputs are in
  // hundredths of a screen pixel, the others in pixels).
  static std::vector<ChartMessage::TouchInput> touchInputs_;  // inputs of the current message
  static unsigned touchInputCount_;  // inputs read for the message being dispatched, else 0
  static bool resetStart_;           // the next two-finger message starts a new gesture
  static unsigned repeatCount_;      // two-finger messages in a row in which both fingers moved
  static CPoint ptStart_;            // start of a gesture or of a mouse pan press
  static CPoint ptCenter_;           // midpoint between the two fingers, client coordinates
  static CPoint ptPoints_[2];        // finger positions of the previous message, raw
  static long distanceX_;            // finger separation at the start of the gesture
  static long distanceY_;
  static long deltaX_;  // last separation of a pinch, or first offset of a touch pan
  static long deltaY_;

  friend class ToolList;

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
  // Keeps the inputs of a touch message and classifies a two-finger gesture.
  void ReadTouch(const ChartMessage& message);

  List list_;
};

}  // namespace Quarn::Chart
