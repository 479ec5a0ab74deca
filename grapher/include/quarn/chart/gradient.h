#pragma once
// Gradient: the colours, direction and options of a gradient fill; plain settings, no device
// objects.
#include <quarn/chart/chart_base.h>
#include <quarn/chart/geometry.h>

namespace Quarn::Chart {

class GRAPHER_EXPORT Gradient : public ChartBase {
 public:
  // Any other value fills nothing.
  enum Direction : int { LeftToRight = 0, TopToBottom = 1 };
  // A middle colour of this value means "no middle colour".
  static constexpr COLORREF kNoColor = 0xFFFFFFFFu;

  explicit Gradient(ChartCtrl& chart) : ChartBase(chart) {}
  Gradient(const Gradient&) = default;
  Gradient& operator=(const Gradient&) = default;
  ~Gradient() override;
  Gradient Clone() const { return *this; }

  void SetDirection(Direction d) { direction_ = d; }
  void SetStartColor(COLORREF c) { start_ = c; }
  void SetMiddleColor(COLORREF c) { middle_ = c; }
  void SetEndColor(COLORREF c) { end_ = c; }
  void SetNoMiddleColor(bool on) { noMiddle_ = on; }
  void SetGammaCorrection(bool on) { gamma_ = on; }
  // Percent; 100 hides the gradient, other values have no effect on the fill.
  void SetTransparency(int percent) { transparency_ = percent; }
  void SetVisible(bool on) { visible_ = on; }

  Direction GetDirection() const { return direction_; }
  COLORREF GetStartColor() const { return start_; }
  COLORREF GetMiddleColor() const { return middle_; }
  COLORREF GetEndColor() const { return end_; }
  bool IsNoMiddleColor() const { return noMiddle_; }
  bool IsGammaCorrection() const { return gamma_; }
  int GetTransparency() const { return transparency_; }
  bool IsVisible() const { return visible_; }

 private:
  bool visible_ = false;
  Direction direction_ = TopToBottom;
  COLORREF start_ = 0x000000FFu;  // red
  COLORREF middle_ = kNoColor;
  COLORREF end_ = 0x00FF00FFu;  // magenta
  bool noMiddle_ = true;
  bool gamma_ = false;
  int transparency_ = 0;
};

}  // namespace Quarn::Chart
