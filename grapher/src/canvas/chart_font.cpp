// ChartFont: attribute setters and the two font objects: the text font sized by its cell height
// in pixels, and the point-size font.
#include "quarn/chart/chart_font.h"

#include <quarn/dpi.h>

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace Quarn::Chart {

ChartFont::ChartFont(ChartCtrl& chart) : ChartBase(chart) {}

// The cached font objects are not copied; the copy builds its own on first use.
ChartFont::ChartFont(const ChartFont& other)
    : ChartBase(other),
      argb_(other.argb_),
      height_(other.height_),
      width_(other.width_),
      angle_(other.angle_),
      weight_(other.weight_),
      face_(other.face_) {}

// Copies every attribute but the height, for a variant of the same face at another size.
ChartFont::ChartFont(const ChartFont& other, int height) : ChartFont(other) {
  height_ = height;
}

// Marking stale makes both font objects rebuild from the assigned attributes.
ChartFont& ChartFont::operator=(const ChartFont& other) {
  if (this != &other) {
    ChartBase::operator=(other);
    argb_ = other.argb_;
    height_ = other.height_;
    width_ = other.width_;
    angle_ = other.angle_;
    weight_ = other.weight_;
    face_ = other.face_;
    MarkStale();
  }
  return *this;
}

ChartFont::~ChartFont() = default;

void ChartFont::SetFont(int height, unsigned width, int angle, int weight,
                        const std::wstring& face) {
  height_ = height;
  // The width arrives unsigned and is stored as int.
  width_ = static_cast<int>(width);
  angle_ = angle;
  weight_ = weight;
  face_ = face;
  MarkStale();
}

void ChartFont::SetHeight(int height) {
  height_ = height;
  MarkStale();
}

void ChartFont::SetWidth(int width) {
  width_ = width;
  MarkStale();
}

void ChartFont::SetWeight(int weight) {
  weight_ = weight;
  MarkStale();
}

void ChartFont::SetFaceName(const std::wstring& face) {
  face_ = face;
  MarkStale();
}

void ChartFont::SetAngle(int angle) {
  // Shifts the angle into 0..359 for angles from -360 upward: -90 becomes 270 and 450 becomes 90.
  angle_ = static_cast<int>(std::fmod(static_cast<double>(angle) + 360.0, 360.0));
  MarkStale();
}

void ChartFont::SetColor(COLORREF color) {
  // Neither font object uses the colour, so nothing is marked stale; drawing code reads the colour
  // through GetARGB.
  argb_ = ColorRefToARGB(color);
}

// Builds the text font from the face cut to kMaxFaceLength, a weight clamped to 1..1000 (only when
// positive), a pixel size from the height, and a stretch from the width; it is rebuilt only when
// stale or missing.
const QFont& ChartFont::CreateFontW() const {
  if (staleGdi_ || !font_) {
    auto font = std::make_unique<QFont>(QString::fromStdWString(face_.substr(0, kMaxFaceLength)));
    font->setStyleHint(QFont::SansSerif);
    if (weight_ > 0) font->setWeight(static_cast<QFont::Weight>(std::clamp(weight_, 1, 1000)));
    // A positive height is the cell height (ascent plus descent), a negative one the character
    // height; Qt sizes a font by the latter, so the cell is fitted by one correction step.
    const int cell = DPI::Instance().PointsToPixels(height_);
    if (cell < 0) {
      font->setPixelSize(-cell);
    } else if (cell > 0) {
      font->setPixelSize(cell);
      const QFontMetrics metrics(*font);
      const int measured = metrics.ascent() + metrics.descent();
      if (measured > 0 && measured != cell) {
        // Scales by cell over measured height, so a 20-pixel cell that measures 23 becomes
        // round(20 x 20 / 23) = 17 pixels, never below 1.
        font->setPixelSize(std::max(
            1, static_cast<int>(std::lround(static_cast<double>(cell) * cell / measured))));
      }
    }
    // Stretch is the width as a percentage of the average character width, so width 6 over an
    // average of 8 gives 75, clamped to 1..4000.
    if (width_ > 0) {
      const int average = QFontMetrics(*font).averageCharWidth();
      if (average > 0)
        font->setStretch(
            std::clamp(static_cast<int>(std::lround(100.0 * width_ / average)), 1, 4000));
    }
    font_ = std::move(font);
    staleGdi_ = false;
  }
  return *font_;
}

const QFont& ChartFont::CreateFontp() const {
  if (staleGdip_ || !fontp_) {
    const int dpi = DPI::Instance().GetDPIY();
    // Converts the height to points and rounds up unless the fraction is under 0.01: at 96 dpi, 16
    // gives 12 and 17 gives floor(13.74) = 13; a DPI of zero or less uses the height unchanged.
    const double points = dpi > 0 ? std::floor(height_ * 72.0 / dpi + 0.99) : height_;
    auto font = std::make_unique<QFont>(QString::fromStdWString(face_));
    // Without the face, the generic sans-serif family stands in.
    font->setStyleHint(QFont::SansSerif);
    // Never smaller than one point.
    font->setPointSizeF(std::max(1.0, points));
    fontp_ = std::move(font);
    staleGdip_ = false;
  }
  return *fontp_;
}

// Drops both cached fonts, so the next CreateFontW or CreateFontp rebuilds.
void ChartFont::Reset() {
  font_.reset();
  fontp_.reset();
  MarkStale();
}

}  // namespace Quarn::Chart
