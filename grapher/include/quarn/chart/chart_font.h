#pragma once
// ChartFont: face, size in points, weight, angle and colour of chart text, with the drawing
// surface's font objects built on demand and kept until an attribute changes.
#include <quarn/chart/chart_base.h>
#include <quarn/chart/geometry.h>

#include <memory>
#include <string>

class QFont;

namespace Quarn::Chart {

class GRAPHER_EXPORT ChartFont : public ChartBase {
 public:
  // Longest face name the text font takes; longer names are cut.
  static constexpr std::size_t kMaxFaceLength = 31;

  explicit ChartFont(ChartCtrl& chart);
  // Copies colour, height, width, angle, weight and face, not the caches.
  ChartFont(const ChartFont& other);
  // A copy with another height in points.
  ChartFont(const ChartFont& other, int height);
  ChartFont& operator=(const ChartFont& other);
  ~ChartFont() override;
  ChartFont Clone() const { return *this; }

  // All at once; the angle is stored as given.
  void SetFont(int height, unsigned width, int angle, int weight, const std::wstring& face);
  void SetHeight(int height);
  void SetWidth(int width);
  void SetWeight(int weight);
  void SetFaceName(const std::wstring& face);
  // Stores trunc(fmod(angle + 360, 360)): -90 becomes 270, 450 becomes 90.
  void SetAngle(int angle);
  // Opaque text colour; the cached fonts stay valid.
  void SetColor(COLORREF color);

  int GetHeight() const { return height_; }
  int GetWidth() const { return width_; }
  int GetAngle() const { return angle_; }
  int GetWeight() const { return weight_; }
  const std::wstring& GetFaceName() const { return face_; }
  COLORREF GetColor() const { return ARGBToColorRef(argb_); }
  ARGB GetARGB() const { return argb_; }
  bool IsFontVertical() const { return angle_ == 90 || angle_ == 270; }

  // The text font: its cell height (ascent plus descent) is the height in points at the screen's
  // vertical DPI, in pixels; average character width, weight and face (cut to 31 characters) as
  // set. The angle is applied by the drawing surface.
  const QFont& CreateFontW() const;
  // The point-size font: floor(height x 72 / DPI + 0.99) points, regular, the face or the generic
  // sans-serif family.
  const QFont& CreateFontp() const;
  // Drops both cached fonts.
  void Reset();

 private:
  void MarkStale() { staleGdi_ = staleGdip_ = true; }

  ARGB argb_ = 0xFF000000u;
  int height_ = 11;
  int width_ = 0;
  int angle_ = 0;
  int weight_ = 400;
  std::wstring face_ = L"Arial";
  mutable bool staleGdi_ = true;
  mutable bool staleGdip_ = true;
  mutable std::unique_ptr<QFont> font_;
  mutable std::unique_ptr<QFont> fontp_;
};

}  // namespace Quarn::Chart
