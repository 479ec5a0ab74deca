#pragma once
// Title, Header, Footer: one-line or multi-line captions that take a band off the top or the
// bottom of the chart and open an editor when clicked.
#include <string>
#include <vector>

#include "quarn/chart/in_place_edit.h"
#include "quarn/chart/shape.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Title : public TextShapePosition {
 public:
  // A transparent box (only the text is painted) with a blue font and no lines.
  explicit Title(ChartCtrl& chart);
  Title(const Title&) = default;
  ~Title() override;

  void BeginEditing() override;
  using TextShape::OnEndEdit;
  // Takes the edited lines and repaints the whole chart.
  virtual void OnEndEdit(const std::vector<std::wstring>& lines);
  // Sizes the title and takes its band from `rect` (top for a header, bottom for a footer).
  virtual void OnMeasureItem(Canvas& canvas, CRect& rect);
  virtual void OnDraw(Canvas& canvas);

  // Strictly inside the box: a point on its border does not hit.
  bool HitTest(CPoint point) const;
  void OnClick(CPoint point);
  // The I-beam over a visible title.
  bool OnSetCursor(CPoint point);
  bool IsAtTop() const { return atTop_; }

 protected:
  void SetAtTop(bool atTop) { atTop_ = atTop; }

 private:
  // A title built directly takes its band from the top, like a header.
  bool atTop_ = true;
  // The open editor; a title that goes closes it without a call back.
  InPlaceEditLink editLink_;
};

class GRAPHER_EXPORT Header : public Title {
 public:
  explicit Header(ChartCtrl& chart);
  Header(const Header&) = default;
  ~Header() override;
};

class GRAPHER_EXPORT Footer : public Title {
 public:
  // Black text at the bottom.
  explicit Footer(ChartCtrl& chart);
  Footer(const Footer&) = default;
  ~Footer() override;
};

}  // namespace Quarn::Chart
