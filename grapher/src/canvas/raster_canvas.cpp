// The raster backend: paints an off-screen image with QPainter, aliased, in integer device
// pixels. The geometry of symbols, check boxes, gradients and stripes is computed here, so
// pixels do not depend on the rasteriser's choices except for slanted edges and text.
#include "canvas/canvas_impl.h"
#include "canvas/text_metrics.h"

#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_pen.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace Quarn::Chart {

namespace {

// The fixed colours of sunken edges and control frames.
const QColor kEdgeShadow(160, 160, 160);
const QColor kEdgeDarkShadow(105, 105, 105);
const QColor kEdgeLight(227, 227, 227);
const QColor kEdgeHighlight(255, 255, 255);

QColor Opaque(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QPolygon ToPolygon(const CPoint* points, int count) {
  QPolygon polygon(count);
  for (int i = 0; i < count; ++i) polygon.setPoint(i, points[i].x, points[i].y);
  return polygon;
}

QRegion ToRegion(const CRgn& region) {
  const CRect& box = region.GetBox();
  switch (region.GetKind()) {
    case CRgn::Kind::Rectangle:
      return QRegion(box.left, box.top, box.Width(), box.Height());
    case CRgn::Kind::Ellipse:
      return QRegion(box.left, box.top, box.Width(), box.Height(), QRegion::Ellipse);
    case CRgn::Kind::Polygon: {
      const auto& pts = region.GetPoints();
      return QRegion(ToPolygon(pts.data(), static_cast<int>(pts.size())),
                     region.GetFillMode() == CRgn::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    }
    case CRgn::Kind::Empty:
      break;
  }
  return QRegion();
}

// Four corners (a fifth closing one allowed) on two X and two Y values, each edge horizontal or
// vertical.
bool IsAxisAlignedRectangle(const CPoint* points, int count) {
  if (count == 5 && (points[4].x != points[0].x || points[4].y != points[0].y)) return false;
  if (count != 4 && count != 5) return false;
  for (int i = 0; i < 4; ++i) {
    const CPoint a = points[i];
    const CPoint b = points[(i + 1) % 4];
    if ((a.x == b.x) == (a.y == b.y)) return false;  // a slanted edge, or a repeated corner
  }
  return true;
}

// Constant alpha a transparent polygon fill is blended with: truncate(255 - T x 2.55).
int BlendAlpha(const ChartBrush& brush) {
  return std::clamp(static_cast<int>(255.0 - brush.GetTransparency() * 2.55), 0, 255);
}

class RasterCanvas final : public CanvasImpl {
 public:
  explicit RasterCanvas(const CRect& rect) : rect_(rect) {
    const int w = std::max(0, rect.Width());
    const int h = std::max(0, rect.Height());
    if (w > 0 && h > 0) {
      image_ = QImage(w, h, QImage::Format_RGB32);
      // A new surface is black, as a freshly made bitmap is.
      if (!image_.isNull()) image_.fill(Qt::black);
    }
  }
  ~RasterCanvas() override { End(); }

  std::unique_ptr<CanvasImpl> CreateCompatible() const override { return std::make_unique<RasterCanvas>(rect_); }
  // A chart makes its layers again on every full paint; a layer of the same size keeps its pixels'
  // memory, so a frame costs no fresh allocation and no page faults.
  bool RenewLike(const CanvasImpl& source) override {
    if (image_.isNull() || source.GetRect() != rect_ || !const_cast<CanvasImpl&>(source).Image()) return false;
    End();
    clip_.reset();
    target_ = nullptr;
    // The black of a new surface is painted only when something reads or partly covers it: a full
    // frame starts each layer with a block copy or an opaque panel over all of it, and a fill
    // that is painted over at once costs as much as the copy.
    blackPending_ = true;
    return true;
  }
  CRect GetRect() const override { return rect_; }

  void SetTarget(QPaintDevice* target) override { target_ = target; }

  void Present() override {
    if (!target_ || image_.isNull()) return;
    End();
    SettleBlack();
    QPainter painter(target_);
    painter.drawImage(QPoint(rect_.left, rect_.top), image_);
  }

  void Receive(const CanvasImpl& source) override {
    auto& raster = const_cast<CanvasImpl&>(source);
    const QImage* image = raster.Image();
    if (!image || image->isNull()) return;
    const CRect at = source.GetRect();
    if (CopyWhole(*image, at)) return;
    QPainter* p = P();
    if (!p) return;
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QPoint(at.left, at.top), *image);
    p->restore();
  }

  void Clear(COLORREF color) override {
    if (QPainter* p = P()) p->fillRect(QRect(0, 0, image_.width(), image_.height()), Opaque(color));
  }

  bool CopyToClipboard(QWidget* wnd) override {
    if (!wnd || image_.isNull()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    End();
    SettleBlack();
    clipboard->setImage(image_.copy(0, 0, wnd->width(), wnd->height()));
    return true;
  }

  const QImage* Image() override {
    End();
    SettleBlack();
    return &image_;
  }

  void Line(CPoint a, CPoint b, const ChartPen& pen) override { DrawLine(a, b, pen.CreatePenp()); }

  void Line(CPoint a, CPoint b, COLORREF color) override { DrawLine(a, b, ThinPen(Opaque(color))); }

  void Point(int x, int y, const ChartPen& pen) override {
    if (QPainter* p = P()) p->fillRect(QRect(x, y, 1, 1), QColor::fromRgb(WithAlpha(pen.GetARGB(), 255)));
  }

  void Polyline(const CPoint* points, int count, const ChartPen& pen) override {
    QPainter* p = P();
    if (!p) return;
    // A single point makes no line.
    if (count < 2) return;
    p->setPen(pen.CreatePenp());
    p->setBrush(Qt::NoBrush);
    p->drawPolyline(ToPolygon(points, count));
  }

  void Polyline(const CPoint* points, const ARGB* argb, int count) override {
    QPainter* p = P();
    if (!p) return;
    QPen pen = ThinPen(QColor::fromRgba(argb[0]));
    p->setPen(pen);
    ARGB current = argb[0];
    for (int i = 1; i < count; ++i) {
      if (argb[i] != current) {
        current = argb[i];
        pen.setColor(QColor::fromRgba(current));
        p->setPen(pen);
      }
      p->drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }
  }

  void Polygon(const CPoint* points, int count, const ChartPen* pen, const ChartBrush* brush) override {
    QPainter* p = P();
    if (!p) return;
    const QPolygon polygon = ToPolygon(points, count);
    if (brush && brush->IsVisible()) {
      p->setPen(Qt::NoPen);
      if (!brush->IsTransparent()) {
        const QRect box = polygon.boundingRect();
        if (IsAxisAlignedRectangle(points, count)) {
          // The plot's walls: a fill of the pixels whose centres lie inside, as the polygon
          // rasteriser would do, at the speed of a rectangle.
          p->fillRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1), brush->CreateBrushp());
        } else {
          p->setBrush(brush->CreateBrushp());
          p->drawPolygon(polygon, Qt::OddEvenFill);
        }
      } else {
        // The pattern brush, blended over the canvas with one constant alpha inside the polygon.
        QBrush blended = brush->CreateBrush();
        QColor color = blended.color();
        color.setAlpha(BlendAlpha(*brush));
        blended.setColor(color);
        p->setBrush(blended);
        p->drawPolygon(polygon, Qt::WindingFill);
      }
    }
    if (pen) {
      p->setPen(pen->CreatePenp());
      p->setBrush(Qt::NoBrush);
      p->drawPolygon(polygon);
    }
  }

  void Rectangle(const CRect& r, const ChartPen* pen, const ChartBrush* brush) override {
    if (image_.isNull()) return;
    if (brush && blackPending_ && !clip_ && !brush->IsGradientVisible() && brush->CreateBrushp().isOpaque() &&
        r.left <= 0 && r.top <= 0 && r.right >= image_.width() && r.bottom >= image_.height()) {
      blackPending_ = false;  // every pixel is painted over
    }
    QPainter* p = P();
    if (!p) return;
    if (brush) {
      if (brush->IsGradientVisible()) {
        GradientRect(r, brush->GetGradient());
      } else if (r.Width() > 0 && r.Height() > 0) {
        p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), brush->CreateBrushp());
      }
    }
    if (pen) {
      p->setPen(pen->CreatePenp());
      p->setBrush(Qt::NoBrush);
      p->drawRect(QRectF(r.left, r.top, r.Width(), r.Height()));
    }
  }

  void Ellipse(const CRect& r, const ChartPen* pen, const ChartBrush* brush) override {
    QPainter* p = P();
    if (!p) return;
    const QRectF box(r.left, r.top, r.Width(), r.Height());
    if (brush) {
      p->setPen(Qt::NoPen);
      p->setBrush(brush->CreateBrushp());
      p->drawEllipse(box);
    }
    if (pen) {
      p->setPen(pen->CreatePenp());
      p->setBrush(Qt::NoBrush);
      p->drawEllipse(box);
    }
  }

  void Arc(const CRect&, CPoint, CPoint, const ChartPen&) override {}

  void Fill(int x, int y, int width, int height, COLORREF color) override {
    QPainter* p = P();
    if (!p) return;
    CRect r(x, y, x + width, y + height);
    r.NormalizeRect();
    p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Opaque(color));
  }

  void GradientFill(int x, int y, int width, int height, bool horizontal, bool ascending, const COLORREF* colors,
                    int count) override {
    QPainter* p = P();
    if (!p) return;
    const int length = horizontal ? width : height;
    if (length < 1) return;
    const int stripe = std::max(1, length / count);
    for (int offset = 0; offset < length; offset += stripe) {
      const long long k = offset / stripe;
      int index = static_cast<int>((k * count * stripe) / length);
      index = std::clamp(index, 0, count - 1);
      if (!ascending) index = count - 1 - index;
      // The last stripe stops at the rectangle's edge instead of painting past it.
      const int size = std::min(stripe, length - offset);
      const QRect band = horizontal ? QRect(x + offset, y, size, height) : QRect(x, y + offset, width, size);
      p->fillRect(band, Opaque(colors[index]));
    }
  }

  void Symbol(int x, int y, int kind, const ChartPen& pen, const ChartBrush& brush) override {
    auto line = [&](int x1, int y1, int x2, int y2) { Line(CPoint(x1, y1), CPoint(x2, y2), pen); };
    auto poly = [&](std::initializer_list<CPoint> pts) {
      Polyline(pts.begin(), static_cast<int>(pts.size()), pen);
    };
    switch (kind) {
      case 1: Ellipse(CRect(x, y, x + 4, y + 4), nullptr, &brush); break;
      case 2: Ellipse(CRect(x - 4, y - 4, x + 4, y + 4), nullptr, &brush); break;
      case 3: Rectangle(CRect(x - 6, y - 6, x + 6, y + 6), &pen, nullptr); break;
      case 4: poly({{x - 8, y + 4}, {x + 8, y + 4}, {x, y - 8}, {x - 8, y + 4}}); break;
      case 5: poly({{x - 8, y - 4}, {x + 8, y - 4}, {x, y + 8}, {x - 8, y - 4}}); break;
      case 6: poly({{x - 12, y - 4}, {x + 12, y - 4}, {x - 8, y + 12}, {x, y - 12}, {x + 8, y + 12}, {x - 12, y - 4}}); break;
      case 7:
        poly({{x - 8, y + 4}, {x + 8, y + 4}, {x, y - 8}, {x - 8, y + 4}});
        poly({{x - 8, y - 4}, {x + 8, y - 4}, {x, y + 8}, {x - 8, y - 4}});
        break;
      case 8: poly({{x, y - 8}, {x - 8, y}, {x, y + 8}, {x + 8, y}, {x, y - 8}}); break;
      case 9:
        Rectangle(CRect(x - 8, y - 8, x + 8, y + 8), &pen, nullptr);
        line(x - 8, y - 8, x + 8, y + 8);
        line(x + 8, y - 8, x - 8, y + 8);
        break;
      case 11:
        line(x, y, x, y + 10);
        line(x, y, x, y - 10);
        line(x, y, x - 10, y);
        line(x, y, x + 10, y);
        break;
      case 12:
        line(x, y, x + 8, y - 8);
        line(x, y, x + 8, y + 8);
        line(x, y, x - 8, y + 8);
        line(x, y, x - 8, y - 8);
        break;
      case 13:
        poly({{x, y}, {x, y - 8}, {x - 8, y}, {x, y + 8}, {x + 8, y}, {x, y - 8}});
        line(x + 4, y - 4, x + 12, y - 12);
        line(x + 4, y + 4, x + 12, y + 12);
        line(x - 4, y + 4, x - 12, y + 12);
        line(x - 4, y - 4, x - 12, y - 12);
        break;
      default:
        break;  // 10 and unknown kinds draw nothing
    }
  }

  void Text(int x, int y, const std::wstring& text, const ChartFont* font, COLORREF color) override {
    QPainter* p = P();
    if (!p) return;
    const QFont qfont = font ? font->CreateFontW() : QGuiApplication::font();
    const QColor qcolor = font ? QColor::fromRgb(WithAlpha(font->GetARGB(), 255)) : Opaque(color);
    DrawLineOfText(*p, x, y, QString::fromStdWString(text), qfont, qcolor, font ? font->GetAngle() : 0);
  }

  void Text(const CRect& r, int align, const std::wstring& text, const ChartFont* font, COLORREF color) override {
    QPainter* p = P();
    if (!p) return;
    const QFont qfont = font ? font->CreateFontW() : QGuiApplication::font();
    const QColor qcolor = font ? QColor::fromRgb(WithAlpha(font->GetARGB(), 255)) : Opaque(color);
    const int angle = font ? font->GetAngle() : 0;
    const int lineHeight = LineHeight(qfont);
    p->save();
    p->setClipRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::IntersectClip);
    int y = r.top;
    for (const QString& line : SplitTextLines(text)) {
      const int width = TextWidth(qfont, line);
      const int x = align == Canvas::AlignCenter  ? r.left + (r.Width() - width) / 2
                    : align == Canvas::AlignRight ? r.right - width
                                                  : r.left;
      DrawLineOfText(*p, x, y, line, qfont, qcolor, angle);
      y += lineHeight;
    }
    p->restore();
  }

  void TextLines(const CRect& r, int align, const std::vector<std::wstring>& lines, const ChartFont& font) override {
    QPainter* p = P();
    if (!p) return;
    const QFont& qfont = font.CreateFontW();
    const QColor qcolor = QColor::fromRgb(WithAlpha(font.GetARGB(), 255));
    int y = r.top + 1;
    for (const std::wstring& line : lines) {
      const CSize size = MeasureText(qfont, line);
      const int x = align == Canvas::AlignCenter  ? r.left + (r.Width() - size.cx) / 2
                    : align == Canvas::AlignRight ? r.right - size.cx - 2
                                                  : r.left + 2;
      DrawLineOfText(*p, x, y, QString::fromStdWString(line), qfont, qcolor, font.GetAngle());
      y += size.cy;
    }
  }

  CSize GetTextExtent(const std::wstring& text, const ChartFont& font) const override {
    return MeasureText(font.CreateFontW(), text);
  }

  // Check boxes and radio buttons are drawn in fixed colours (the classic sunken look), so that
  // pictures of a chart do not change with the desktop's theme.
  void CheckBox(int x, int y, int w, int h, bool checked) override {
    QPainter* p = P();
    if (!p || w <= 0 || h <= 0) return;
    p->fillRect(QRect(x, y, w, h), Qt::white);
    // Sunken edge: two frames, dark above and left, light below and right.
    const auto frame = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
      const int l = x + inset, t = y + inset, r = x + w - 1 - inset, b = y + h - 1 - inset;
      if (r < l || b < t) return;
      p->fillRect(QRect(l, t, r - l, 1), topLeft);
      p->fillRect(QRect(l, t, 1, b - t), topLeft);
      p->fillRect(QRect(l, b, r - l + 1, 1), bottomRight);
      p->fillRect(QRect(r, t, 1, b - t + 1), bottomRight);
    };
    frame(0, kEdgeShadow, kEdgeHighlight);
    frame(1, kEdgeDarkShadow, kEdgeLight);
    if (checked) {
      const int cx = (x + x + w) / 2 - 1;
      const int cy = (y + y + h) / 2 + h / 4;
      QPen pen(Qt::black, 2);
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
      p->setPen(pen);
      p->setBrush(Qt::NoBrush);
      const QPoint tick[] = {{cx + 3 - w / 2, cy + 3 - h / 2}, {cx, cy}, {cx + 1 + w / 2, cy - h / 2 - 1}};
      p->drawPolyline(tick, 3);
    }
  }

  void Radio(int x, int y, int w, int h, bool checked) override {
    QPainter* p = P();
    if (!p || w <= 0 || h <= 0) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer(x + 0.5, y + 0.5, w - 1.0, h - 1.0);
    p->setPen(QPen(kEdgeShadow, 1.0));
    p->setBrush(Qt::white);
    p->drawEllipse(outer);
    if (checked && w > 4 && h > 4) {
      p->setPen(Qt::NoPen);
      p->setBrush(Qt::black);
      p->drawEllipse(QRectF(x + w / 2.0 - w / 4.0, y + h / 2.0 - h / 4.0, w / 2.0, h / 2.0));
    }
    p->restore();
  }

  void Output(int x, int y, int w, int h, const unsigned char* pixels) override {
    QPainter* p = P();
    if (!p || !pixels || w <= 0 || h <= 0 || w > INT_MAX / 4) return;
    // Rows are stored last row first; the fourth byte of a pixel is not used.
    const QImage source(pixels, w, h, w * 4, QImage::Format_RGB32);
    p->drawImage(QPoint(x, y), source.mirrored(false, true));
  }

  void OpenClipBox(const CRgn& region) override {
    clip_ = ToRegion(region);
    if (painter_) painter_->setClipRegion(*clip_);
  }

  void CloseClipBox() override {
    clip_.reset();
    if (painter_) painter_->setClipping(false);
  }

 private:
  QPainter* P() {
    if (image_.isNull()) return nullptr;
    if (!painter_) {
      SettleBlack();
      painter_ = std::make_unique<QPainter>(&image_);
      painter_->setRenderHint(QPainter::Antialiasing, false);
      painter_->setRenderHint(QPainter::TextAntialiasing, true);
      painter_->setBackgroundMode(Qt::TransparentMode);
      if (clip_) painter_->setClipRegion(*clip_);
    }
    return painter_.get();
  }

  void End() { painter_.reset(); }

  void SettleBlack() {
    if (!blackPending_) return;
    blackPending_ = false;
    image_.fill(Qt::black);
  }

  // A block copy of a surface of the same size and format onto all of this one, with no clip:
  // rows copied as they are (what drawImage in Source mode would do, without the painter).
  bool CopyWhole(const QImage& source, const CRect& at) {
    if (clip_ || at.left != 0 || at.top != 0 || source.size() != image_.size() ||
        source.format() != image_.format() || source.bytesPerLine() != image_.bytesPerLine()) {
      return false;
    }
    End();
    blackPending_ = false;
    uchar* bits = image_.bits();
    if (bits == nullptr) return false;
    std::memcpy(bits, source.constBits(), static_cast<std::size_t>(image_.sizeInBytes()));
    return true;
  }

  static QPen ThinPen(const QColor& color) {
    QPen pen(color, 1.0);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
  }

  void DrawLine(CPoint a, CPoint b, const QPen& pen) {
    QPainter* p = P();
    if (!p) return;
    p->setPen(pen);
    p->drawLine(a.x, a.y, b.x, b.y);
  }

  // One line of text with its cell's top-left corner at (x, y), turned counter-clockwise by angle
  // degrees about that corner.
  static void DrawLineOfText(QPainter& p, int x, int y, const QString& text, const QFont& font, const QColor& color,
                             int angle) {
    p.setFont(font);
    p.setPen(color);
    const int ascent = QFontMetrics(font).ascent();
    if (angle == 0) {
      p.drawText(x, y + ascent, text);
      return;
    }
    p.save();
    p.translate(x, y);
    p.rotate(-angle);
    p.drawText(0, ascent, text);
    p.restore();
  }

  // Gradient of a brush over a rectangle taken with its right and bottom edges included.
  void GradientRect(const CRect& r, const Gradient& g) {
    QPainter* p = P();
    // An empty or inverted rectangle would make the row count wrap around: nothing is drawn.
    if (!p || r.right <= r.left || r.bottom <= r.top || g.GetTransparency() == 100) return;
    const int direction = g.GetDirection();
    if (direction != Gradient::LeftToRight && direction != Gradient::TopToBottom) return;
    std::vector<COLORREF> colors{g.GetStartColor()};
    if (!g.IsNoMiddleColor() && g.GetMiddleColor() != Gradient::kNoColor) colors.push_back(g.GetMiddleColor());
    colors.push_back(g.GetEndColor());
    const bool vertical = direction == Gradient::TopToBottom;
    const int first = vertical ? r.top : r.left;
    const int last = vertical ? r.bottom : r.right;
    const int span = last - first + 1;
    if (colors.size() == 2) {
      // Pixel centres of the first and last row take the two colours exactly.
      const QPointF from = vertical ? QPointF(r.left, first + 0.5) : QPointF(first + 0.5, r.top);
      const QPointF to = vertical ? QPointF(r.left, last + 0.5) : QPointF(last + 0.5, r.top);
      QLinearGradient gradient(from, to);
      gradient.setColorAt(0.0, Opaque(colors[0]));
      gradient.setColorAt(1.0, Opaque(colors[1]));
      p->fillRect(QRect(r.left, r.top, r.Width() + 1, r.Height() + 1), gradient);
      return;
    }
    const auto band = [&](int from, int count, const QColor& color) {
      if (count <= 0) return;
      p->fillRect(vertical ? QRect(r.left, from, r.Width() + 1, count) : QRect(from, r.top, count, r.Height() + 1), color);
    };
    const int n = static_cast<int>(colors.size());
    const int segment = span / (n - 1);
    for (int pair = 0; pair + 1 < n; ++pair) {
      const int start = first + pair * segment;
      const COLORREF c0 = colors[static_cast<std::size_t>(pair)];
      const COLORREF c1 = colors[static_cast<std::size_t>(pair) + 1];
      for (int j = 0; j <= segment; ++j) {
        const double u = 1.0 - static_cast<double>(j) / segment;
        const double v = 1.0 - u;
        int rgb[3] = {(static_cast<int>(v * GetRValue(c1)) + static_cast<int>(u * GetRValue(c0))) & 0xFF,
                      (static_cast<int>(v * GetGValue(c1)) + static_cast<int>(u * GetGValue(c0))) & 0xFF,
                      (static_cast<int>(v * GetBValue(c1)) + static_cast<int>(u * GetBValue(c0))) & 0xFF};
        if (g.IsGammaCorrection()) {
          for (int& channel : rgb) channel = static_cast<int>(std::pow(channel / 255.0, 0.4) * 255.0);
        }
        band(std::min(start + j, last - 1), 1, QColor(rgb[0], rgb[1], rgb[2]));
      }
      const int tail = first - 1 + (n - 1) * segment;
      band(tail, last - tail + 1, Opaque(colors.back()));
    }
  }

  CRect rect_;
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::optional<QRegion> clip_;
  QPaintDevice* target_ = nullptr;
  bool blackPending_ = false;
};

}  // namespace

std::unique_ptr<CanvasImpl> MakeRasterCanvas(const CRect& rect) { return std::make_unique<RasterCanvas>(rect); }

}  // namespace Quarn::Chart
