// Legend, LegendItem and LegendTitle: the entries, their layout in rows and columns, painting,
// hit testing and the switching of series by clicks.
#include "quarn/chart/legend.h"

#include <QCursor>
#include <algorithm>
#include <quarn/codepage.h>
#include <quarn/dpi.h>
#include <set>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/series.h"
#include "quarn/chart/series_list.h"

namespace Quarn::Chart {
namespace {

// Inner margins of the box, gaps between cells, and the symbol's length in its slot.
constexpr int kInnerMarginX = 3;
constexpr int kInnerMarginY = 2;
constexpr int kColumnGap = 5;
constexpr int kRowGap = 2;
constexpr int kMinItemHeight = 16;
constexpr int kSymbolLength = 12;
constexpr int kSymbolSlot = 15;
constexpr int kSideGap = 8;

}  // namespace

LegendItem::LegendItem(const boost::shared_ptr<Series>& series) : custom_(false) {
  if (series) series_.push_back(series);
}

std::wstring LegendItem::GetName() const {
  if (custom_) return name_;
  return series_.empty() ? std::wstring() : series_.front()->GetName();
}

COLORREF LegendItem::GetColor() const {
  if (custom_) return color_;
  return series_.empty() ? 0 : series_.front()->GetColor();
}

bool LegendItem::IsVisible() const {
  if (series_.empty()) return false;
  return std::all_of(series_.begin(), series_.end(), [](const auto& s) { return s->IsVisible(); });
}

void LegendItem::SetVisible(bool visible) {
  for (const auto& s : series_) s->SetVisible(visible);
}

void LegendItem::Register(const boost::shared_ptr<Series>& series) {
  if (series && std::find(series_.begin(), series_.end(), series) == series_.end())
    series_.push_back(series);
}

void LegendItem::Unregister(const boost::shared_ptr<Series>& series) {
  const auto it = std::find(series_.begin(), series_.end(), series);
  if (it != series_.end()) series_.erase(it);
}

LegendTitle::LegendTitle(ChartCtrl& chart) : TextShape(chart) {
  GetFont().SetWeight(700);
}
LegendTitle::~LegendTitle() = default;

Legend::Legend(ChartCtrl& chart)
    : TextShapePosition(chart), title_(chart), seriesList_(&chart.GetSeriesList()) {}

Legend::Legend(SeriesList& list)
    : TextShapePosition(list.GetChart()), title_(list.GetChart()), seriesList_(&list) {}

Legend::~Legend() = default;

void Legend::SetPosition(Position position) {
  position_ = position;
  GetChart().Invalidate(true);
}

void Legend::SetCheckBoxVisible(bool visible) {
  checkBoxVisible_ = visible;
  GetChart().Invalidate(true);
}

void Legend::SetCheckBoxStyle(CheckBoxStyle style) {
  checkBoxStyle_ = style;
  GetChart().Invalidate(true);
}

void Legend::SetSymbolVisible(bool visible) {
  symbolVisible_ = visible;
  GetChart().Invalidate(true);
}

void Legend::SetUseSeriesColor(bool use) {
  useSeriesColor_ = use;
  GetChart().Invalidate(true);
}

void Legend::SetPrefixNameUsed(bool used) {
  if (prefixNameUsed_ == used) return;
  prefixNameUsed_ = used;
  GetChart().Invalidate(true);
}

void Legend::SetCustomItem(bool custom) {
  if (customItem_ == custom) return;
  items_.clear();
  customItem_ = custom;
  GetChart().Invalidate(true);
}

void Legend::AddItem(const ItemPtr& item) {
  if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  GetChart().Invalidate(true);
}

void Legend::RemoveItem(const ItemPtr& item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end()) items_.erase(it);
  GetChart().Invalidate(true);
}

void Legend::ClearItem() {
  items_.clear();
  GetChart().Invalidate(true);
}

std::wstring Legend::DisplayName(const LegendItem& item) const {
  std::wstring name = item.GetName();
  if (name.size() >= namePrefix_.size()) name.erase(0, namePrefix_.size());
  return name;
}

// rect is the area still free for the plot and is shrunk by the legend's side; bounds gives only
// the width that decides how many columns fit. legendRect_ is emptied first, so a hidden, empty or
// unplaced legend draws nothing and hit-tests nothing.
void Legend::OnMeasureItem(Canvas& canvas, CRect& rect, CRect bounds) {
  legendRect_.SetRectEmpty();
  if (!IsVisible()) return;
  // In automatic mode the items are rebuilt from the series list on every measure. A hidden series
  // keeps its entry only while check boxes are shown, so the user can switch it back on.
  if (!customItem_) {
    items_.clear();
    for (const auto& series : *seriesList_) {
      if (series->IsShowInLegend() && (series->IsVisible() || checkBoxVisible_)) {
        items_.push_back(boost::shared_ptr<LegendItem>(new LegendItem(series)));
      }
    }
  }
  if (items_.empty()) return;

  // A prefix shared by every entry that has one ("Acc-" of "Acc-X", "Acc-Y") is not repeated.
  const std::wstring delimiter = mbs2tcs("-");
  std::set<std::wstring> prefixes;
  for (const auto& item : items_) {
    const std::wstring name = item->GetName();
    const auto at = name.find(delimiter);
    if (at != std::wstring::npos) prefixes.insert(name.substr(0, at + delimiter.size()));
  }
  // Only one distinct prefix, with prefixNameUsed_ set, is stripped. "Acc-X" and "Acc-Y" give
  // {"Acc-"}, which is stripped. "Acc-X" and "Vel-Y" give two prefixes, so none is stripped. Names
  // without the delimiter add nothing to the set.
  namePrefix_ = prefixes.size() == 1 && prefixNameUsed_ ? *prefixes.begin() : std::wstring();

  const ChartFont& font = GetFont();
  int w = 0;
  int textHeight = 0;
  for (const auto& item : items_) {
    const CSize size = canvas.GetTextExtent(DisplayName(*item), font);
    w = std::max(w, size.cx);
    textHeight = std::max(textHeight, size.cy);
  }
  CSize box = checkBoxSize_;
  DPI::Instance().ScaleSize(box);
  // The row height is the tallest of 16, the tallest text and the scaled box plus 2. For example,
  // text 14 and a scaled box 20 give h = 22.
  int h = std::max({kMinItemHeight, textHeight, box.cy + 2});
  // The cell width is the widest name, plus the box and 4 pixels of space, plus the symbol slot
  // when each is shown.
  if (checkBoxVisible_) w += box.cx + 4;
  if (symbolVisible_) w += kSymbolSlot;
  itemSize_ = CSize(w, h);
  // The height of "X" is kept for HitTest, which uses it as the clickable text band.
  textHeightX_ = canvas.GetTextExtent(L"X", font).cy;

  title_.CalcSize(canvas);
  // A title with no lines takes no height, so the first row starts right under the top margin.
  const int titleHeight = title_.GetLines().empty() ? 0 : title_.GetHeight();
  const int titleWidth = title_.GetWidth();
  const int n = static_cast<int>(items_.size());
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  switch (position_) {
    case Left:
    case Right:
      columns_ = 1;
      rows_ = n;
      width = std::max(w + 2 * kInnerMarginX, titleWidth);
      height = titleHeight + (h + kRowGap) * n + kInnerMarginY;
      // On the left the plot starts after the legend and the side gap. On the right the gap lies
      // outside the legend and rect.right is moved to its left edge.
      if (position_ == Left) {
        x = rect.left;
        rect.left = x + width + kSideGap;
      } else {
        x = rect.right - width - kSideGap;
        rect.right = x;
      }
      y = rect.top;
      break;
    case Top:
    case Bottom: {
      // The number of columns is how many cells with gaps fit across bounds. For example, width
      // 400 and w 90 give 400 / 95 = 4; six items then make 4 columns and 2 rows. The max with 1
      // keeps the divisor of rows nonzero when one cell is wider than bounds.
      const int fit = std::max(1, (bounds.right - bounds.left) / (w + kColumnGap));
      columns_ = std::min(fit, n);
      rows_ = (n + fit - 1) / fit;
      // The trailing gap is dropped. For example, 4 * 95 + 6 - 5 = 381, unless the title is wider.
      width = std::max(columns_ * (w + kColumnGap) + 2 * kInnerMarginX - kColumnGap, titleWidth);
      height = titleHeight + (h + kRowGap) * rows_ + kInnerMarginY;
      x = rect.left + (rect.right - rect.left - width) / 2;
      if (position_ == Top) {
        y = rect.top;
        rect.top += height;
      } else {
        y = rect.bottom - height;
        rect.bottom = y;
      }
      break;
    }
    // For other positions legendRect_ stays empty, so OnDraw and HitTest do nothing.
    default:
      return;
  }
  legendRect_.SetRect(x, y, x + width, y + height);
  title_.SetWidth(width);
  // textOrigin_ is the first cell's top-left: inside the margins, below the title.
  textOrigin_ = CPoint(x + kInnerMarginX, y + titleHeight + kInnerMarginY);
}

// Cells are walked in the same row-major order as in HitTest; after columns_ cells the walk
// returns to the left margin on the next row.
void Legend::OnDraw(Canvas& canvas) {
  if (!IsVisible() || legendRect_.IsRectEmpty()) return;
  Shape::Draw(canvas, legendRect_);
  title_.Draw(canvas, legendRect_.left, legendRect_.top);
  // The font is cloned so that per-item series colours never change the legend's own font.
  ChartFont font = GetFont().Clone();
  const int w = itemSize_.cx;
  const int h = itemSize_.cy;
  int x = textOrigin_.x;
  int y = textOrigin_.y;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const LegendItem& item = *items_[i];
    int cx = x;
    if (checkBoxVisible_) {
      const CRect box(x, y + 2, x + checkBoxSize_.cx, y + 2 + checkBoxSize_.cy);
      if (checkBoxStyle_ == CheckStyle) {
        canvas.CheckBox(box, item.IsVisible());
      } else if (checkBoxStyle_ == RadioStyle) {
        canvas.Radio(box, item.IsVisible());
      }
      cx = x + checkBoxSize_.cx + 2;
    }
    if (symbolVisible_) {
      canvas.Line(cx, y + h / 2, cx + kSymbolLength, y + h / 2, item.GetColor());
      cx += kSymbolSlot;
    }
    if (useSeriesColor_) font.SetColor(item.GetColor());
    const std::wstring name = DisplayName(item);
    const CSize size = canvas.GetTextExtent(name, font);
    canvas.Text(cx, y + (h - size.cy) / 2, name, font);
    // This is the last cell of a row. With 4 columns, items 3 and 7 end rows.
    if (static_cast<int>(i % static_cast<std::size_t>(columns_)) == columns_ - 1) {
      y += h + kRowGap;
      x = legendRect_.left + kInnerMarginX;
    } else {
      x += w + kColumnGap;
    }
  }
}

bool Legend::HitTest(CPoint point) const {
  return IsVisible() && legendRect_.PtInRect(point);
}

// hit is cleared first, so NoArea and LegendArea leave it null. Each cell is tested as check box,
// then symbol, then text. A point inside the box but on no part gives LegendArea.
Legend::Area Legend::HitTest(CPoint point, ItemPtr& hit) const {
  hit.reset();
  if (!IsVisible() || !legendRect_.PtInRect(point)) return NoArea;
  const int w = itemSize_.cx;
  const int h = itemSize_.cy;
  int x = textOrigin_.x;
  int y = textOrigin_.y;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    int cx = x;
    int cw = w;
    if (checkBoxVisible_) {
      if (CRect(x, y, x + checkBoxSize_.cx, y + checkBoxSize_.cy).PtInRect(point)) {
        hit = items_[i];
        return CheckBoxArea;
      }
      cx = x + checkBoxSize_.cx;
      // cw shrinks by each part, so the text rectangle ends at the cell's right edge.
      cw -= checkBoxSize_.cx;
    }
    if (symbolVisible_) {
      if (CRect(cx, y, cx + kSymbolLength, y + h).PtInRect(point)) {
        hit = items_[i];
        return SymbolArea;
      }
      cx += kSymbolSlot;
      cw -= kSymbolSlot;
    }
    // The clickable text is one "X" height, centred in the row, not the full row.
    const int top = y + (h - textHeightX_) / 2;
    if (CRect(cx, top, cx + cw, top + textHeightX_).PtInRect(point)) {
      hit = items_[i];
      return TextArea;
    }
    if (static_cast<int>(i % static_cast<std::size_t>(columns_)) == columns_ - 1) {
      y += h + kRowGap;
      x = legendRect_.left + kInnerMarginX;
    } else {
      x += w + kColumnGap;
    }
  }
  return LegendArea;
}

// Only check box and text clicks are taken. Symbol and background clicks return false.
bool Legend::OnClick(CPoint point) {
  ItemPtr item;
  const Area area = HitTest(point, item);
  if (area != CheckBoxArea && area != TextArea) return false;
  ClickOnCheckbox(item);
  return true;
}

// item must be non-null: OnClick calls this only after a hit on a check box or text.
void Legend::ClickOnCheckbox(const ItemPtr& item) {
  ChartCtrl& chart = GetChart();
  switch (checkBoxStyle_) {
    case CheckStyle:
      // IsVisible is false when any of the item's series is hidden, so an item with mixed
      // visibility becomes fully shown.
      item->SetVisible(!item->IsVisible());
      // Diagrams share the bottom axis' range: it follows the series now shown.
      if (chart.GetDiagramCount() > 0) chart.GetBottomAxis().Sync();
      chart.Invalidate(true);
      break;
    // All items are hidden, then the chosen one is shown, so exactly one entry's series stay
    // visible.
    case RadioStyle: {
      // The list may change under the series' visibility handlers: walk a copy.
      const std::vector<ItemPtr> items = items_;
      for (const auto& other : items) other->SetVisible(false);
      item->SetVisible(true);
      chart.GetBottomAxis().Sync();
      chart.Invalidate(true);
      break;
    }
    default:
      break;
  }
}

// The hand pointer is shown only over a check box. Text stays clickable but keeps the ordinary
// pointer.
bool Legend::OnSetCursor(CPoint point) {
  ItemPtr item;
  if (!IsVisible() || HitTest(point, item) != CheckBoxArea) return false;
  GetChart().setCursor(QCursor(Qt::PointingHandCursor));
  return true;
}

// A double-click on a check box or text is rewritten as a button-down, so the second click of a
// pair toggles again. The message is changed in place and true is returned.
bool Legend::FilterWndMessage(ChartMessage& message) const {
  if (message.type != ChartMessage::Type::LButtonDblClk) return false;
  ItemPtr item;
  const Area area = HitTest(message.point, item);
  if (area != CheckBoxArea && area != TextArea) return false;
  message.type = ChartMessage::Type::LButtonDown;
  return true;
}

}  // namespace Quarn::Chart
