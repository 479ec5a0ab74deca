#pragma once
// CustomSeriesList: a chart's (or a diagram's) series in the order of addition, without
// duplicates; SeriesList: the same bound to an axis set, which binds and unbinds the series' axes.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "quarn/chart/chart_base.h"

namespace Quarn::Chart {

class Axes;
class Canvas;
class ColorMap;
class Series;

class GRAPHER_EXPORT CustomSeriesList : public ChartBase {
 public:
  using List = std::vector<boost::shared_ptr<Series>>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;

  explicit CustomSeriesList(ChartCtrl& chart) : ChartBase(chart) {}
  CustomSeriesList(const CustomSeriesList&) = delete;
  CustomSeriesList& operator=(const CustomSeriesList&) = delete;
  ~CustomSeriesList() override;

  // Nothing when the series is listed already.
  virtual void Add(const boost::shared_ptr<Series>& series);
  // Unknown series are ignored.
  virtual void Remove(const boost::shared_ptr<Series>& series);
  virtual iterator Remove(const_iterator position);
  // The index must be below GetCount.
  virtual iterator Remove(unsigned int index);
  virtual void Clear();

  unsigned int GetCount() const { return static_cast<unsigned int>(list_.size()); }
  // Throws std::out_of_range at or past the count.
  const boost::shared_ptr<Series>& GetAt(unsigned int index) const { return list_.at(index); }
  const boost::shared_ptr<Series>& operator[](unsigned int index) const { return list_[index]; }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }
  bool Contains(const Series* series) const;
  // Every surface series of the list gets a copy of the colour map (a colour axis' map, say).
  void ApplyColorMap(const ColorMap& map);

  // Draws from the last series to the first, so the first ends on top.
  void OnDraw(Canvas& canvas);

 protected:
  // Gives a series without a colour of its own the theme's least used colour.
  virtual void InternalAdd(const boost::shared_ptr<Series>& series);
  virtual void InternalRemove(const boost::shared_ptr<Series>& series);

  List list_;
};

class GRAPHER_EXPORT SeriesList : public CustomSeriesList {
 public:
  SeriesList(ChartCtrl& chart, Axes& axes) : CustomSeriesList(chart), axes_(&axes) {}
  ~SeriesList() override;

  void Remove(const boost::shared_ptr<Series>& series) override;
  iterator Remove(const_iterator position) override;
  iterator Remove(unsigned int index) override;
  void Clear() override;

  Axes& GetAxes() const { return *axes_; }
  // Series i gets the theme's colour i (alpha kept).
  void ResetColor();
  void SetAllVisible(bool visible);
  // True for an empty list.
  bool IsAllVisible() const;

 protected:
  void InternalAdd(const boost::shared_ptr<Series>& series) override;
  void InternalRemove(const boost::shared_ptr<Series>& series) override;

 private:
  Axes* axes_;
};

}  // namespace Quarn::Chart
