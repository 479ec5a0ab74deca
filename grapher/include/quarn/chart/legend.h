#pragma once
// Legend: the box that lists a chart's series, one entry each, with a check box (or radio button)
// that switches the series, an optional colour symbol and the name in the series colour.
// LegendItem: one entry; LegendTitle: the legend's bold caption.
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "quarn/chart/chart_message.h"
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class Series;
class SeriesList;

class GRAPHER_EXPORT LegendItem {
 public:
  // A custom entry: its own name and colour, no series.
  LegendItem() = default;
  // An entry that stands for `series`.
  explicit LegendItem(const boost::shared_ptr<Series>& series);

  // Custom: the own name; else the first series' name (empty when no series is left).
  std::wstring GetName() const;
  void SetName(const std::wstring& name) { name_ = name; }
  // Custom: the own colour; else the first series' colour (0 when no series is left).
  COLORREF GetColor() const;
  void SetColor(COLORREF color) { color_ = color; }
  bool IsCustom() const { return custom_; }
  // False without series; else whether every series is visible.
  bool IsVisible() const;
  void SetVisible(bool visible);
  unsigned GetSeriesCount() const { return static_cast<unsigned>(series_.size()); }
  // Throws std::out_of_range at or past the count.
  boost::shared_ptr<Series> GetSeries(unsigned index) const { return series_.at(index); }
  // Adds the series unless it is there already.
  void Register(const boost::shared_ptr<Series>& series);
  // Removes the first entry for the series.
  void Unregister(const boost::shared_ptr<Series>& series);

 private:
  bool custom_ = true;
  std::wstring name_;
  COLORREF color_ = 0;
  std::vector<boost::shared_ptr<Series>> series_;
};

class GRAPHER_EXPORT LegendTitle : public TextShape {
 public:
  // Bold text.
  explicit LegendTitle(ChartCtrl& chart);
  ~LegendTitle() override;
  void CalcSize(Canvas& canvas) { TextShape::CalcSize(canvas); }
};

class GRAPHER_EXPORT Legend : public TextShapePosition {
 public:
  enum Position : std::int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
  // Check boxes toggle each entry on its own; radio buttons leave exactly one entry shown. Other
  // values draw no box and ignore clicks.
  enum CheckBoxStyle : std::int32_t { CheckStyle = 0, RadioStyle = 1 };
  // What a point lies on (1 is never returned).
  enum Area : std::int32_t {
    NoArea = 0,
    CheckBoxArea = 2,
    SymbolArea = 3,
    TextArea = 4,
    LegendArea = 5
  };
  using ItemPtr = boost::shared_ptr<LegendItem>;

  // Lists the chart's own series.
  explicit Legend(ChartCtrl& chart);
  // Lists the series of `list`, on the list's chart.
  explicit Legend(SeriesList& list);
  ~Legend() override;

  LegendTitle& GetTitle() { return title_; }
  const LegendTitle& GetTitle() const { return title_; }
  SeriesList& GetSeriesList() const { return *seriesList_; }

  // Setters repaint the whole chart unless said otherwise.
  Position GetPosition() const { return position_; }
  void SetPosition(Position position);
  bool IsCheckBoxVisible() const { return checkBoxVisible_; }
  void SetCheckBoxVisible(bool visible);
  CheckBoxStyle GetCheckBoxStyle() const { return checkBoxStyle_; }
  void SetCheckBoxStyle(CheckBoxStyle style);
  bool IsSymbolVisible() const { return symbolVisible_; }
  void SetSymbolVisible(bool visible);
  bool IsUseSeriesColor() const { return useSeriesColor_; }
  void SetUseSeriesColor(bool use);
  // No repaint.
  CSize GetCheckBoxSize() const { return checkBoxSize_; }
  void SetCheckBoxSize(CSize size) { checkBoxSize_ = size; }
  // Repaints only on a change.
  bool IsPrefixNameUsed() const { return prefixNameUsed_; }
  void SetPrefixNameUsed(bool used);
  // A change drops every item. Without custom items the items are rebuilt at every layout.
  bool IsCustomItem() const { return customItem_; }
  void SetCustomItem(bool custom);

  // Appends the item unless it is listed already.
  void AddItem(const ItemPtr& item);
  // Removes the item's first occurrence.
  void RemoveItem(const ItemPtr& item);
  void ClearItem();
  unsigned GetItemCount() const { return static_cast<unsigned>(items_.size()); }
  // Throws std::out_of_range at or past the count.
  const ItemPtr& GetItem(unsigned index) const { return items_.at(index); }

  // Sizes and places the legend and takes its band off `rect`; `bounds` limits the columns of a
  // legend at the top or bottom.
  void OnMeasureItem(Canvas& canvas, CRect& rect, CRect bounds);
  void OnDraw(Canvas& canvas);
  // The legend's rectangle of the last layout; empty when it takes no space.
  const CRect& GetLegendRect() const { return legendRect_; }
  // The common name prefix cut from the entries' names at the last layout.
  const std::wstring& GetNamePrefix() const { return namePrefix_; }

  bool HitTest(CPoint point) const;
  // Which part of which entry lies under the point; `item` is reset first.
  Area HitTest(CPoint point, ItemPtr& item) const;
  // A click on an entry's box or text switches the entry.
  bool OnClick(CPoint point);
  // The hand over a check box.
  bool OnSetCursor(CPoint point);
  // A double click on an entry's box or text becomes a second button-down (true); anything else
  // stays as it is (false).
  bool FilterWndMessage(ChartMessage& message) const;

 private:
  // The name as shown: without the common prefix when it is long enough to have one.
  std::wstring DisplayName(const LegendItem& item) const;
  void ClickOnCheckbox(const ItemPtr& item);

  LegendTitle title_;
  Position position_ = Top;
  bool checkBoxVisible_ = true;
  CheckBoxStyle checkBoxStyle_ = CheckStyle;
  bool symbolVisible_ = false;
  bool useSeriesColor_ = true;
  bool customItem_ = false;
  std::vector<ItemPtr> items_;
  SeriesList* seriesList_;
  CSize itemSize_;
  int columns_ = 0;
  int rows_ = 0;
  CSize checkBoxSize_{12, 12};
  CPoint textOrigin_;
  CRect legendRect_;
  std::wstring namePrefix_;
  bool prefixNameUsed_ = true;
  // Height of "X" in the legend font at the last layout: the height of an entry's text area.
  int textHeightX_ = 0;
};

}  // namespace Quarn::Chart
