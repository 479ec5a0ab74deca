#pragma once
// Annotation and AnnotationManager: free text boxes on a chart and the chart's list of them.
// The annotations' drawing, dragging and editing come with the annotation part; the list and the
// hooks the chart control calls are here.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "quarn/chart/chart_message.h"
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Canvas;

class GRAPHER_EXPORT Annotation : public TextShape {
 public:
  explicit Annotation(ChartCtrl& chart);
  ~Annotation() override;

  virtual void OnDraw(Canvas& canvas);
  virtual bool HitTest(CPoint point) const;
  virtual bool OnClick(CPoint point);
  virtual bool OnDblClk(CPoint point);
  virtual bool OnSetCursor(CPoint point);
};

class GRAPHER_EXPORT AnnotationManager {
 public:
  using List = std::vector<boost::shared_ptr<Annotation>>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;

  AnnotationManager();
  virtual ~AnnotationManager();

  // Appends every addition; removing by pointer removes every entry that holds the annotation.
  void Add(const boost::shared_ptr<Annotation>& annotation);
  void Remove(const boost::shared_ptr<Annotation>& annotation);
  iterator Remove(const_iterator position);
  iterator Remove(unsigned index);
  void Clear();

  unsigned GetCount() const { return static_cast<unsigned>(list_.size()); }
  const boost::shared_ptr<Annotation>& GetAt(unsigned index) const { return list_.at(index); }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }

  void OnDraw(Canvas& canvas);
  // The last annotation drawn (the topmost) under the point, or null.
  Annotation* HitTest(CPoint point) const;

 private:
  List list_;
};

}  // namespace Quarn::Chart
