// The raster backend: paints an off-screen image with QPainter, aliased, in integer device
// pixels. The geometry of symbols, check boxes, gradients and stripes is computed here, so
// pixels do not depend on the rasteriser's choices except for slanted edges and text.
#include "canvas/canvas_impl.h"
#include "canvas/pixel_runs.h"
#include "canvas/text_metrics.h"
#include "canvas/tile_map.h"

#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_pen.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFontMetrics>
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
#include <map>
#include <optional>
#include <unordered_map>

namespace Quarn::Chart {

namespace {

// The fixed colours of sunken edges and control frames.
const QColor kEdgeShadow(160, 160, 160);
const QColor kEdgeDarkShadow(105, 105, 105);
const QColor kEdgeLight(227, 227, 227);
const QColor kEdgeHighlight(255, 255, 255);

QColor Opaque(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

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

// How far the pixels of a stroke can reach from the line it follows: a thin line puts its pixels
// on the line (a square cap one further); a wide one half its width, as much again for a mitred
// corner or a square cap, and a pixel for rounding.
int Reach(const QPen& pen) {
  if (pen.style() == Qt::NoPen) return 0;
  if (pen.widthF() <= 1.0) return 1;
  return static_cast<int>(std::ceil(pen.widthF())) + 2;
}

// The points' bounding box, widened by margin on every side.
QRegion Around(const CPoint* points, int count, int margin) {
  if (count <= 0) return QRegion();
  int left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    left = std::min(left, points[i].x);
    right = std::max(right, points[i].x);
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  // Far-away points (a line cut by the clip) are held to a range the region's ints can take.
  const auto hold = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, -(1 << 24), 1 << 24));
  };
  return QRegion(QRect(QPoint(hold(1LL * left - margin), hold(1LL * top - margin)),
                       QPoint(hold(1LL * right + margin), hold(1LL * bottom + margin))));
}
QRegion Around(std::initializer_list<CPoint> points, int margin) {
  return Around(points.begin(), static_cast<int>(points.size()), margin);
}

// Where a line of text drawn from its cell's top-left corner (x, y) can put pixels: its cell with
// a line's height to spare around it (overhanging glyphs), or, turned, the disc its turn sweeps.
QRegion TextBox(int x, int y, int width, int lineHeight, int angle) {
  const int h = std::max(1, lineHeight);
  if (angle % 360 == 0) return QRegion(x - h, y - h, std::max(0, width) + 2 * h, 3 * h);
  const int reach = std::max(0, width) + 2 * h;
  return QRegion(x - reach, y - reach, 2 * reach, 2 * reach);
}

// The ring of pixels a frame stroked on r's edges can reach.
QRegion Frame(const QRect& r, int reach) {
  const QRegion outer(r.normalized().adjusted(-reach, -reach, reach, reach));
  const QRect inner = r.normalized().adjusted(reach, reach, -reach, -reach);
  return inner.isValid() ? outer.subtracted(QRegion(inner)) : outer;
}

// Constant alpha a transparent polygon fill is blended with: truncate(255 - T x 2.55).
int BlendAlpha(const ChartBrush& brush) {
  return std::clamp(static_cast<int>(255.0 - brush.GetTransparency() * 2.55), 0, 255);
}

// A line of text as it was drawn on one background colour (see RasterCanvas::StampText).
struct TextStampKey {
  QString text;
  QFont font;
  QRgb color;
  QRgb background;
  bool operator==(const TextStampKey& o) const {
    return color == o.color && background == o.background && text == o.text && font == o.font;
  }
};
struct TextStampHash {
  std::size_t operator()(const TextStampKey& k) const {
    return qHash(k.text, qHash(k.font, (std::size_t{k.color} << 32) ^ k.background));
  }
};
struct TextStamp {
  QPoint offset;  // of the changed pixels' top-left corner from the text's origin
  QImage pixels;  // null when the text changes no pixel
};

class RasterCanvas final : public CanvasImpl {
 public:
  explicit RasterCanvas(const CRect& rect) : rect_(rect) {
    const int w = std::max(0, rect.Width());
    const int h = std::max(0, rect.Height());
    if (w > 0 && h > 0) {
      image_ = QImage(w, h, QImage::Format_RGB32);
      // A new surface is black, as a freshly made bitmap is.
      if (!image_.isNull()) {
        image_.fill(Qt::black);
        tiles_.Reset(w, h, qRgb(0, 0, 0));
      }
    }
  }
  ~RasterCanvas() override { End(); }

  std::unique_ptr<CanvasImpl> CreateCompatible() const override {
    return std::make_unique<RasterCanvas>(rect_);
  }
  // A chart makes its layers again on every full paint; a layer of the same size keeps its pixels'
  // memory, so a frame costs no fresh allocation and no page faults.
  bool RenewLike(const CanvasImpl& source) override {
    if (image_.isNull() || source.GetRect() != rect_ || !const_cast<CanvasImpl&>(source).Image())
      return false;
    End();
    clip_.reset();
    target_ = nullptr;
    // The black of a new surface is painted only when something reads or partly covers it: a full
    // frame starts each layer with a block copy or an opaque panel over all of it, and a fill
    // that is painted over at once costs as much as the copy.
    SetPending(qRgb(0, 0, 0));
    return true;
  }
  CRect GetRect() const override { return rect_; }

  void SetTarget(QPaintDevice* target) override { target_ = target; }

  void Present() override {
    if (!target_ || image_.isNull()) return;
    Flush();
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
    if (image_.isNull()) return;
    if (!clip_) {
      SetPending(Opaque(color).rgb());
      return;
    }
    if (QPainter* p = P()) p->fillRect(QRect(0, 0, image_.width(), image_.height()), Opaque(color));
  }

  bool CopyToClipboard(QWidget* wnd) override {
    if (!wnd || image_.isNull()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    Flush();
    clipboard->setImage(image_.copy(0, 0, wnd->width(), wnd->height()));
    return true;
  }

  const QImage* Image() override {
    Flush();
    return &image_;
  }

  void Line(CPoint a, CPoint b, const ChartPen& pen) override { DrawLine(a, b, pen.CreatePenp()); }

  void Line(CPoint a, CPoint b, COLORREF color) override { DrawLine(a, b, ThinPen(Opaque(color))); }

  void Point(int x, int y, const ChartPen& pen) override {
    if (QPainter* p = P(QRegion(x, y, 1, 1)))
      p->fillRect(QRect(x, y, 1, 1), QColor::fromRgb(WithAlpha(pen.GetARGB(), 255)));
  }

  void Polyline(const CPoint* points, int count, const ChartPen& pen) override {
    const QPen& qpen = pen.CreatePenp();
    if (StampDashed(points, count, qpen)) return;
    QPainter* p = P(Around(points, count, Reach(qpen)));
    if (!p) return;
    // A single point makes no line.
    if (count < 2) return;
    p->setPen(qpen);
    p->setBrush(Qt::NoBrush);
    p->drawPolyline(ToPolygon(points, count));
  }

  // A thin opaque line goes straight into the pixels instead of through the painter's line
  // stepping: each steep step as runs of the columns it crosses. Flatter steps are drawn as
  // lines.
  void ColumnPolyline(const CPoint* points, int count, const ChartPen& pen) override {
    if (image_.isNull() || count < 2) return;
    const QPen qpen = pen.CreatePenp();
    const bool plain =
        qpen.style() == Qt::SolidLine && qpen.brush().style() == Qt::SolidPattern &&
        qpen.color().alpha() == 255 && (qpen.widthF() == 0.0 || qpen.widthF() == 1.0) &&
        image_.format() == QImage::Format_RGB32 && (!clip_ || clip_->rectCount() <= 1);
    if (!plain) {
      Polyline(points, count, pen);
      return;
    }
    QRect box = Whole();
    if (clip_) box &= clip_->boundingRect();
    std::vector<QLine> joins;
    joins.reserve(static_cast<std::size_t>(count) / 2 + 1);
    runs_.Clear();
    const auto run = [&](int x, int y0, int y1) {
      if (x < box.left() || x > box.right()) return;
      const int top = std::max(std::min(y0, y1), box.top());
      const int bottom = std::min(std::max(y0, y1), box.bottom());
      if (top <= bottom) runs_.Add({x, top, bottom});
    };
    for (int i = 0; i + 1 < count; ++i) {
      const CPoint a = points[i];
      const CPoint b = points[i + 1];
      const long long m = std::llabs(1LL * b.x - a.x);
      const long long n = std::llabs(1LL * b.y - a.y);
      if (m == 0) {
        run(a.x, a.y, b.y);
      } else if (n >= m) {
        // A steep step: rows 0..n split among the m + 1 columns it crosses, each column taking the
        // rows nearer to it than to its neighbours (the first and last ending on the points).
        const int sx = b.x > a.x ? 1 : -1;
        const int sy = b.y >= a.y ? 1 : -1;
        // Only the columns inside the box: a far-away end costs nothing.
        const long long k0 =
            std::max(0LL, sx > 0 ? box.left() - 1LL * a.x : 1LL * a.x - box.right());
        const long long k1 = std::min(m, sx > 0 ? box.right() - 1LL * a.x : 1LL * a.x - box.left());
        for (long long k = k0; k <= k1; ++k) {
          const long long first = k == 0 ? 0 : (2 * k - 1) * n / (2 * m) + 1;
          const long long last = k == m ? n : (2 * k + 1) * n / (2 * m);
          if (first > last) continue;
          const auto row = [&](long long t) {
            return static_cast<int>(std::clamp<long long>(a.y + sy * t, INT_MIN, INT_MAX));
          };
          run(static_cast<int>(a.x + sx * k), row(first), row(last));
        }
      } else if (m == 1) {
        run(a.x, a.y, a.y);
        run(b.x, b.y, b.y);
      } else {
        joins.emplace_back(a.x, a.y, b.x, b.y);
      }
    }
    TouchAlong(joins, Reach(qpen));
    runs_.Fill(image_, qpen.color().rgb());
    if (joins.empty()) return;
    QPainter* p = Painter();
    if (!p) return;
    p->setPen(qpen);
    p->setBrush(Qt::NoBrush);
    p->drawLines(joins.data(), static_cast<int>(joins.size()));
  }

  void Polyline(const CPoint* points, const ARGB* argb, int count) override {
    QPainter* p = P(Around(points, count, 3));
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

  void Polygon(const CPoint* points, int count, const ChartPen* pen,
               const ChartBrush* brush) override {
    if (image_.isNull()) return;
    const QPolygon polygon = ToPolygon(points, count);
    // A polygon of no area (the side walls of a flat chart) holds no pixel centre: only its
    // outline can show.
    const QRect extent = polygon.boundingRect();
    const bool flat = extent.width() <= 1 || extent.height() <= 1;
    if (brush && brush->IsVisible() && !flat) {
      if (!brush->IsTransparent()) {
        const QRect box = polygon.boundingRect();
        if (IsAxisAlignedRectangle(points, count)) {
          // The plot's walls: a fill of the pixels whose centres lie inside, as the polygon
          // rasteriser would do, at the speed of a rectangle.
          FillRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1),
                   brush->CreateBrushp());
        } else if (QPainter* p = P(Around(points, count, 1))) {
          p->setPen(Qt::NoPen);
          p->setBrush(brush->CreateBrushp());
          p->drawPolygon(polygon, Qt::OddEvenFill);
        }
      } else if (QPainter* p = P(Around(points, count, 1))) {
        // The pattern brush, blended over the canvas with one constant alpha inside the polygon.
        QBrush blended = brush->CreateBrush();
        QColor color = blended.color();
        color.setAlpha(BlendAlpha(*brush));
        blended.setColor(color);
        p->setPen(Qt::NoPen);
        p->setBrush(blended);
        p->drawPolygon(polygon, Qt::WindingFill);
      }
    }
    if (!pen) return;
    const QPen qpen = pen->CreatePenp();
    // The outline of an upright rectangle reaches only the ring along its edges.
    const QRegion touched = IsAxisAlignedRectangle(points, count)
                                ? Frame(polygon.boundingRect(), Reach(qpen))
                                : Around(points, count, Reach(qpen));
    if (QPainter* p = P(touched)) {
      p->setPen(qpen);
      p->setBrush(Qt::NoBrush);
      p->drawPolygon(polygon);
    }
  }

  void Rectangle(const CRect& r, const ChartPen* pen, const ChartBrush* brush) override {
    if (image_.isNull()) return;
    if (brush) {
      if (brush->IsGradientVisible()) {
        GradientRect(r, brush->GetGradient());
      } else if (r.Width() > 0 && r.Height() > 0) {
        FillRect(QRect(r.left, r.top, r.Width(), r.Height()), brush->CreateBrushp());
      }
    }
    if (!pen) return;
    const QPen qpen = pen->CreatePenp();
    if (QPainter* p = P(Frame(QRect(r.left, r.top, r.Width(), r.Height()), Reach(qpen)))) {
      p->setPen(qpen);
      p->setBrush(Qt::NoBrush);
      p->drawRect(QRectF(r.left, r.top, r.Width(), r.Height()));
    }
  }

  void Ellipse(const CRect& r, const ChartPen* pen, const ChartBrush* brush) override {
    QPainter* p =
        P(QRegion(QRect(r.left, r.top, r.Width(), r.Height()).normalized().adjusted(-8, -8, 8, 8)));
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
    QPainter* p = P(QRegion(QRect(x, y, width, height).normalized().adjusted(-1, -1, 1, 1)));
    if (!p) return;
    CRect r(x, y, x + width, y + height);
    r.NormalizeRect();
    p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Opaque(color));
  }

  void GradientFill(int x, int y, int width, int height, bool horizontal, bool ascending,
                    const COLORREF* colors, int count) override {
    QPainter* p = P(QRegion(QRect(x, y, width, height).normalized().adjusted(-1, -1, 1, 1)));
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
      const QRect band =
          horizontal ? QRect(x + offset, y, size, height) : QRect(x, y + offset, width, size);
      p->fillRect(band, Opaque(colors[index]));
    }
  }

  void Symbol(int x, int y, int kind, const ChartPen& pen, const ChartBrush& brush) override {
    auto line = [&](int x1, int y1, int x2, int y2) { Line(CPoint(x1, y1), CPoint(x2, y2), pen); };
    auto poly = [&](std::initializer_list<CPoint> pts) {
      Polyline(pts.begin(), static_cast<int>(pts.size()), pen);
    };
    switch (kind) {
      case 1:
        Ellipse(CRect(x, y, x + 4, y + 4), nullptr, &brush);
        break;
      case 2:
        Ellipse(CRect(x - 4, y - 4, x + 4, y + 4), nullptr, &brush);
        break;
      case 3:
        Rectangle(CRect(x - 6, y - 6, x + 6, y + 6), &pen, nullptr);
        break;
      case 4:
        poly({{x - 8, y + 4}, {x + 8, y + 4}, {x, y - 8}, {x - 8, y + 4}});
        break;
      case 5:
        poly({{x - 8, y - 4}, {x + 8, y - 4}, {x, y + 8}, {x - 8, y - 4}});
        break;
      case 6:
        poly({{x - 12, y - 4},
              {x + 12, y - 4},
              {x - 8, y + 12},
              {x, y - 12},
              {x + 8, y + 12},
              {x - 12, y - 4}});
        break;
      case 7:
        poly({{x - 8, y + 4}, {x + 8, y + 4}, {x, y - 8}, {x - 8, y + 4}});
        poly({{x - 8, y - 4}, {x + 8, y - 4}, {x, y + 8}, {x - 8, y - 4}});
        break;
      case 8:
        poly({{x, y - 8}, {x - 8, y}, {x, y + 8}, {x + 8, y}, {x, y - 8}});
        break;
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

  void Text(int x, int y, const std::wstring& text, const ChartFont* font,
            COLORREF color) override {
    if (image_.isNull()) return;
    const QFont qfont = font ? font->CreateFontW() : QGuiApplication::font();
    const QColor qcolor = font ? QColor::fromRgb(WithAlpha(font->GetARGB(), 255)) : Opaque(color);
    const QString line = QString::fromStdWString(text);
    const int angle = font ? font->GetAngle() : 0;
    if (angle == 0 && StampText(x, y, line, qfont, qcolor)) return;
    // The widest glyph times the length: a bound found without laying the text out.
    const QFontMetrics metrics(qfont);
    QPainter* p = P(
        TextBox(x, y, metrics.maxWidth() * static_cast<int>(line.size()), metrics.height(), angle));
    if (!p) return;
    DrawLineOfText(*p, x, y, line, qfont, qcolor, angle);
  }

  void Text(const CRect& r, int align, const std::wstring& text, const ChartFont* font,
            COLORREF color) override {
    // The text is clipped to its rectangle.
    QPainter* p = P(QRegion(QRect(r.left, r.top, r.Width(), r.Height()).normalized()));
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

  void TextLines(const CRect& r, int align, const std::vector<std::wstring>& lines,
                 const ChartFont& font) override {
    if (image_.isNull()) return;
    const QFont& qfont = font.CreateFontW();
    const QColor qcolor = QColor::fromRgb(WithAlpha(font.GetARGB(), 255));
    struct Placed {
      int x;
      int y;
      CSize size;
    };
    std::vector<Placed> placed;
    placed.reserve(lines.size());
    QRegion touched;
    int y = r.top + 1;
    for (const std::wstring& line : lines) {
      const CSize size = MeasureText(qfont, line);
      const int x = align == Canvas::AlignCenter  ? r.left + (r.Width() - size.cx) / 2
                    : align == Canvas::AlignRight ? r.right - size.cx - 2
                                                  : r.left + 2;
      placed.push_back({x, y, size});
      touched += TextBox(x, y, size.cx, size.cy, font.GetAngle());
      y += size.cy;
    }
    QPainter* p = P(touched);
    if (!p) return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      DrawLineOfText(*p, placed[i].x, placed[i].y, QString::fromStdWString(lines[i]), qfont, qcolor,
                     font.GetAngle());
    }
  }

  CSize GetTextExtent(const std::wstring& text, const ChartFont& font) const override {
    return MeasureText(font.CreateFontW(), text);
  }

  // Check boxes and radio buttons are drawn in fixed colours (the classic sunken look), so that
  // pictures of a chart do not change with the desktop's theme.
  void CheckBox(int x, int y, int w, int h, bool checked) override {
    QPainter* p = P(QRegion(x - 4, y - 4, w + 8, h + 8));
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
      const QPoint tick[] = {
          {cx + 3 - w / 2, cy + 3 - h / 2}, {cx, cy}, {cx + 1 + w / 2, cy - h / 2 - 1}};
      p->drawPolyline(tick, 3);
    }
  }

  void Radio(int x, int y, int w, int h, bool checked) override {
    QPainter* p = P(QRegion(x - 2, y - 2, w + 4, h + 4));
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
    QPainter* p = P(QRegion(x, y, w, h));
    if (!p || !pixels || w <= 0 || h <= 0 || w > INT_MAX / 4) return;
    // Rows are stored last row first; the fourth byte of a pixel is not used.
    const QImage source(pixels, w, h, w * 4, QImage::Format_RGB32);
    p->drawImage(QPoint(x, y), source.mirrored(false, true));
  }

  // A clip change ends the painter: the next one starts with the clip. A painter that has had
  // its clip switched off and is given an empty region draws everywhere, where a new one draws
  // nowhere.
  void OpenClipBox(const CRgn& region) override {
    End();
    clip_ = ToRegion(region);
  }

  void CloseClipBox() override {
    End();
    clip_.reset();
  }

 private:
  QRect Whole() const { return QRect(0, 0, image_.width(), image_.height()); }

  // The painter, for a drawing anywhere on the surface.
  QPainter* P() { return P(QRegion(Whole())); }

  // The painter, for a drawing that stays within touched.
  QPainter* P(const QRegion& touched) {
    if (image_.isNull()) return nullptr;
    for (const QRect& r : touched) Touch(r);
    return Painter();
  }

  QPainter* Painter() {
    if (image_.isNull()) return nullptr;
    if (!painter_) {
      Own();
      painter_ = std::make_unique<QPainter>(&image_);
      painter_->setRenderHint(QPainter::Antialiasing, false);
      painter_->setRenderHint(QPainter::TextAntialiasing, true);
      painter_->setBackgroundMode(Qt::TransparentMode);
      if (clip_) painter_->setClipRegion(*clip_);
    }
    return painter_.get();
  }

  // Before a drawing within r: the pending colour is painted there first, straight into the
  // pixels (what waits was meant before any clip), and the tiles there no longer count as being
  // of one colour.
  void Touch(const QRect& r) {
    Own();
    tiles_.Touch(r, [this](const QRect& part, QRgb color) { FillPixels(part, color); });
  }

  // Paints what waits and ends painting, before the pixels are read.
  void Flush() {
    if (!image_.isNull() && tiles_.HasPending()) {
      Own();
      tiles_.Settle(Whole(), [this](const QRect& part, QRgb color) { FillPixels(part, color); });
    }
    End();
  }

  void End() { painter_.reset(); }

  // A fill of the whole surface (a new layer's black, the panel) is not painted at once: its
  // colour waits in every tile not already of it. A drawing paints it first where it goes, and an
  // opaque fill over it writes only the tiles it changes, so that the panel and the plot's walls
  // over most of it write each pixel at most once, and a frame painted over the last but one in
  // the same buffer writes only where that frame had drawn.
  void SetPending(QRgb color) {
    End();
    tiles_.SetPending(color);
  }

  // Opaque solid fills, the commonest drawing of a frame: a fill of the whole surface waits as
  // the pending colour; any other is written straight into the tiles it changes.
  void FillRect(const QRect& r, const QBrush& brush) {
    const bool plain = !clip_ && brush.style() == Qt::SolidPattern && brush.isOpaque();
    if (plain && r.contains(Whole())) {
      SetPending(brush.color().rgb());
      return;
    }
    if (plain && image_.format() == QImage::Format_RGB32) {
      Own();
      tiles_.Fill(r, brush.color().rgb(),
                  [this](const QRect& part, QRgb color) { FillPixels(part, color); });
      return;
    }
    if (QPainter* p = P(QRegion(r))) p->fillRect(r, brush);
  }

  // Touches what the runs and the joins (widened by reach) pass through, as one rectangle per
  // column of tiles from the highest to the lowest pixel there: a line of thousands of steps costs
  // a few dozen touches.
  void TouchAlong(const std::vector<QLine>& joins, int reach) {
    Own();
    const QRect whole = Whole();
    int left = INT_MAX;
    int right = INT_MIN;
    for (const PixelRun& r : runs_.Runs()) {
      left = std::min(left, r.x);
      right = std::max(right, r.x);
    }
    for (const QLine& j : joins) {
      left = std::min({left, j.x1() - reach, j.x2() - reach});
      right = std::max({right, j.x1() + reach, j.x2() + reach});
    }
    left = std::max(left, whole.left());
    right = std::min(right, whole.right());
    if (left > right) return;
    constexpr int kTile = TileMap::kSize;
    const int first = left / kTile;
    hull_.assign(static_cast<std::size_t>(right / kTile - first + 1), {INT_MAX, INT_MIN});
    const auto cover = [&](int x0, int x1, int top, int bottom) {
      x0 = std::max(x0, left);
      x1 = std::min(x1, right);
      for (int c = x0 / kTile; x0 <= x1 && c <= x1 / kTile; ++c) {
        auto& h = hull_[static_cast<std::size_t>(c - first)];
        h.first = std::min(h.first, top);
        h.second = std::max(h.second, bottom);
      }
    };
    for (const PixelRun& r : runs_.Runs()) cover(r.x, r.x, r.top, r.bottom);
    for (const QLine& j : joins) {
      cover(std::min(j.x1(), j.x2()) - reach, std::max(j.x1(), j.x2()) + reach,
            std::min(j.y1(), j.y2()) - reach, std::max(j.y1(), j.y2()) + reach);
    }
    for (std::size_t i = 0; i < hull_.size(); ++i) {
      const auto [top, bottom] = hull_[i];
      if (top > bottom) continue;
      const int x = (first + static_cast<int>(i)) * kTile;
      Touch(QRect(QPoint(x, top), QPoint(x + kTile - 1, bottom)));
    }
  }

  void FillPixels(const QRect& r, QRgb color) { Quarn::Chart::FillPixels(image_, r, color); }

  // A short, thin, opaque, dashed polyline (a grid line) written as the pixels the rasteriser
  // put down for the same shape before. Stepping a dash pattern pixel by pixel is the dearest
  // part of a frame's grid, and the pixels of a line between whole-pixel points do not depend on
  // where it lies, as long as no clip cuts it: so the shape is rasterised once, at the same
  // settings, and its pixels are kept, keyed by the pen and the points relative to the first.
  bool StampDashed(const CPoint* points, int count, const QPen& pen) {
    if (count < 2 || count > 8 || image_.isNull() || image_.format() != QImage::Format_RGB32 ||
        pen.style() != Qt::CustomDashLine || pen.brush().style() != Qt::SolidPattern ||
        pen.color().alpha() != 255 || pen.widthF() > 1.0 || !pen.isCosmetic())
      return false;
    const int reach = Reach(pen);
    const QRect box = Around(points, count, reach).boundingRect();
    QRect allowed = Whole();
    if (clip_) {
      if (clip_->rectCount() > 1) return false;
      allowed &= clip_->boundingRect();
    }
    // Wholly inside, with a pixel to spare: nothing is cut, so the shape's pixels are all there.
    if (!allowed.adjusted(1, 1, -1, -1).contains(box)) return false;
    const std::vector<QPoint>& offsets = DashedShape(points, count, pen, reach);
    Touch(box);
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const QRgb color = pen.color().rgb();
    for (const QPoint& o : offsets) {
      reinterpret_cast<QRgb*>(bits + (points[0].y + o.y()) * stride)[points[0].x + o.x()] = color;
    }
    return true;
  }

  // The pixels a polyline puts down, relative to its first point, drawn once on a scratch image.
  const std::vector<QPoint>& DashedShape(const CPoint* points, int count, const QPen& pen,
                                         int reach) {
    std::vector<int> key{static_cast<int>(pen.capStyle()), static_cast<int>(pen.joinStyle()),
                         static_cast<int>(pen.widthF() * 64),
                         static_cast<int>(pen.dashOffset() * 64)};
    for (qreal d : pen.dashPattern()) key.push_back(static_cast<int>(d * 64));
    key.push_back(count);
    for (int i = 0; i < count; ++i) {
      key.push_back(points[i].x - points[0].x);
      key.push_back(points[i].y - points[0].y);
    }
    if (const auto it = dashedShapes_.find(key); it != dashedShapes_.end()) return it->second;
    // Grid lines are few and their shapes repeat: the cache starts over when it has grown large.
    if (dashedShapes_.size() > 256) dashedShapes_.clear();
    int left = points[0].x, top = points[0].y;
    for (int i = 1; i < count; ++i) {
      left = std::min(left, points[i].x);
      top = std::min(top, points[i].y);
    }
    // The scratch image has a margin beyond the reach, so that nothing is cut there either.
    const int margin = reach + 2;
    const QRect box = Around(points, count, reach).boundingRect();
    QImage scratch(box.width() + 4, box.height() + 4, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    const int dx = margin - left;
    const int dy = margin - top;
    {
      QPainter painter(&scratch);
      painter.setRenderHint(QPainter::Antialiasing, false);
      QPen black = pen;
      black.setColor(Qt::black);
      painter.setPen(black);
      painter.setBrush(Qt::NoBrush);
      QPolygon polygon(count);
      for (int i = 0; i < count; ++i) polygon.setPoint(i, points[i].x + dx, points[i].y + dy);
      painter.drawPolyline(polygon);
    }
    std::vector<QPoint> offsets;
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < scratch.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
      for (int x = 0; x < scratch.width(); ++x) {
        if (row[x] != white) offsets.emplace_back(x - dx - points[0].x, y - dy - points[0].y);
      }
    }
    return dashedShapes_.emplace(std::move(key), std::move(offsets)).first->second;
  }

  // A line of text drawn before on a background of one colour is written again as the pixels it
  // came out as: laying text out and rasterising its glyphs is the dearest part of a frame's
  // axes, and a live view draws the same labels frame after frame. The pixels of a text whose
  // origin is a whole pixel do not depend on where it lies, so they are kept by text, font,
  // colour and background, relative to the origin, and used only where the background under
  // them is that one colour throughout and no clip cuts them.
  bool StampText(int x, int y, const QString& line, const QFont& font, const QColor& color) {
    if (image_.isNull() || image_.format() != QImage::Format_RGB32 || color.alpha() != 255)
      return false;
    QRect allowed = Whole();
    if (clip_) {
      if (clip_->rectCount() > 1) return false;
      allowed &= clip_->boundingRect();
    }
    QRgb background = 0;
    if (!OneColor(QRect(x, y, 1, 1), background)) return false;
    TextStampKey key{line, font, color.rgb(), background};
    auto it = textStamps_.find(key);
    if (it == textStamps_.end()) {
      // Labels are few and repeat; a view zoomed through many ranges starts the cache over.
      if (textStamps_.size() >= 256) textStamps_.clear();
      TextStamp stamp = RenderTextStamp(line, font, color, background);
      it = textStamps_.emplace(std::move(key), std::move(stamp)).first;
    }
    const TextStamp& stamp = it->second;
    // A text that changes no pixel of this background (empty, or of its colour) may still show
    // over other colours nearby: the painter decides.
    if (stamp.pixels.isNull()) return false;
    const QRect box(QPoint(x, y) + stamp.offset, stamp.pixels.size());
    QRgb under = 0;
    if (!allowed.contains(box) || !OneColor(box, under) || under != background) return false;
    Touch(box);
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const auto rowBytes = static_cast<std::size_t>(box.width()) * sizeof(QRgb);
    for (int r = 0; r < box.height(); ++r) {
      std::memcpy(bits + (box.top() + r) * stride + box.left() * qsizetype{sizeof(QRgb)},
                  stamp.pixels.constScanLine(r), rowBytes);
    }
    return true;
  }

  // The one colour every pixel of r has (or is to get, where the pending colour waits), read from
  // the tiles where they know it and from the pixels elsewhere; false when r is of mixed colours
  // or reaches outside the surface.
  bool OneColor(const QRect& r, QRgb& color) const {
    if (r.isEmpty() || !Whole().contains(r)) return false;
    bool found = false;
    bool one = true;
    const uchar* bits = image_.constBits();
    const qsizetype stride = image_.bytesPerLine();
    const auto take = [&](QRgb c) {
      if (found && c != color) one = false;
      color = c;
      found = true;
    };
    tiles_.Describe(r, [&](const QRect& part, bool known, QRgb c) {
      if (!one) return;
      if (known) {
        take(c);
        return;
      }
      for (int y = part.top(); one && y <= part.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(bits + y * stride);
        for (int x = part.left(); one && x <= part.right(); ++x) take(row[x]);
      }
    });
    return one && found;
  }

  // The text drawn on a scratch image of the background colour, with the painter settings of the
  // surface, cut to the pixels it changed.
  static TextStamp RenderTextStamp(const QString& line, const QFont& font, const QColor& color,
                                   QRgb background) {
    const QFontMetrics metrics(font);
    // Room for any glyph's overhang on every side.
    const int margin = std::max(metrics.maxWidth(), metrics.height()) + 2;
    QImage scratch(metrics.horizontalAdvance(line) + 2 * margin, metrics.height() + 2 * margin,
                   QImage::Format_RGB32);
    if (scratch.isNull()) return {};
    scratch.fill(background);
    {
      QPainter p(&scratch);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setRenderHint(QPainter::TextAntialiasing, true);
      p.setBackgroundMode(Qt::TransparentMode);
      DrawLineOfText(p, margin, margin, line, font, color, 0);
    }
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < scratch.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
      for (int x = 0; x < scratch.width(); ++x) {
        if (row[x] == background) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (left > right) return {};
    const QRect changed(QPoint(left, top), QPoint(right, bottom));
    return TextStamp{changed.topLeft() - QPoint(margin, margin), scratch.copy(changed)};
  }

  bool SameLayout(const QImage& other) const {
    return other.size() == image_.size() && other.format() == image_.format() &&
           other.bytesPerLine() == image_.bytesPerLine();
  }

  // Pixels taken over by a whole-surface copy are shared with the source until one of the two is
  // painted on. Before this surface is written, it takes a buffer of its own again: the one it
  // kept from before when that is free, so that frames allocate nothing. The shared pixels are
  // copied only when some of them are still to be seen; when the whole surface waits for a
  // pending colour, the shared buffer stays as the spare instead: it comes back free once the
  // other surface lets it go, and the two buffers take turns.
  void Own() {
    if (image_.isNull() || image_.isDetached()) return;
    const bool keep = !(tiles_.HasPending() && tiles_.NothingToKeep());
    End();
    const bool spareFree = spare_.isDetached() && SameLayout(spare_);
    QImage shared = std::move(image_);
    TileMap sharedTiles = std::move(tiles_);
    if (spareFree) {
      image_ = std::move(spare_);
      spare_ = QImage();
      tiles_ = std::move(spareTiles_);
    } else {
      image_ = QImage(shared.size(), shared.format());
      tiles_.ResetUnknown(shared.width(), shared.height());
    }
    if (image_.isNull()) {
      // No memory for a buffer of its own: the write copies on its own or fails as Qt decides.
      image_ = std::move(shared);
      tiles_ = std::move(sharedTiles);
      return;
    }
    if (keep) {
      std::memcpy(image_.bits(), shared.constBits(),
                  static_cast<std::size_t>(image_.sizeInBytes()));
      tiles_ = std::move(sharedTiles);
    } else {
      // This buffer's own tiles wait for the colour the shared ones waited for.
      tiles_.SetPending(sharedTiles.PendingColor());
      spare_ = std::move(shared);
      spareTiles_ = std::move(sharedTiles);
    }
  }

  // A block copy of a surface of the same size and format onto all of this one, with no clip
  // (what drawImage in Source mode would do): the pixels are shared, and copied only when one of
  // the two surfaces is painted on next. A frame whose top layer stays empty copies nothing.
  bool CopyWhole(const QImage& source, const CRect& at) {
    if (clip_ || at.left != 0 || at.top != 0 || !SameLayout(source)) return false;
    End();
    if (image_.isDetached()) {
      spare_ = std::move(image_);
      spareTiles_ = std::move(tiles_);
    }
    image_ = source;
    tiles_.ResetUnknown(image_.width(), image_.height());
    return true;
  }

  static QPen ThinPen(const QColor& color) {
    QPen pen(color, 1.0);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
  }

  void DrawLine(CPoint a, CPoint b, const QPen& pen) {
    QPainter* p = P(Around({a, b}, Reach(pen)));
    if (!p) return;
    p->setPen(pen);
    p->drawLine(a.x, a.y, b.x, b.y);
  }

  // One line of text with its cell's top-left corner at (x, y), turned counter-clockwise by angle
  // degrees about that corner.
  static void DrawLineOfText(QPainter& p, int x, int y, const QString& text, const QFont& font,
                             const QColor& color, int angle) {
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
    QPainter* p = P(QRegion(r.left - 2, r.top - 2, r.Width() + 5, r.Height() + 5));
    // An empty or inverted rectangle would make the row count wrap around: nothing is drawn.
    if (!p || r.right <= r.left || r.bottom <= r.top || g.GetTransparency() == 100) return;
    const int direction = g.GetDirection();
    if (direction != Gradient::LeftToRight && direction != Gradient::TopToBottom) return;
    std::vector<COLORREF> colors{g.GetStartColor()};
    if (!g.IsNoMiddleColor() && g.GetMiddleColor() != Gradient::kNoColor)
      colors.push_back(g.GetMiddleColor());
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
      p->fillRect(vertical ? QRect(r.left, from, r.Width() + 1, count)
                           : QRect(from, r.top, count, r.Height() + 1),
                  color);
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
        int rgb[3] = {
            (static_cast<int>(v * GetRValue(c1)) + static_cast<int>(u * GetRValue(c0))) & 0xFF,
            (static_cast<int>(v * GetGValue(c1)) + static_cast<int>(u * GetGValue(c0))) & 0xFF,
            (static_cast<int>(v * GetBValue(c1)) + static_cast<int>(u * GetBValue(c0))) & 0xFF};
        if (g.IsGammaCorrection()) {
          for (int& channel : rgb)
            channel = static_cast<int>(std::pow(channel / 255.0, 0.4) * 255.0);
        }
        band(std::min(start + j, last - 1), 1, QColor(rgb[0], rgb[1], rgb[2]));
      }
      const int tail = first - 1 + (n - 1) * segment;
      band(tail, last - tail + 1, Opaque(colors.back()));
    }
  }

  CRect rect_;
  QImage image_;
  // This surface's own buffer while image_ shares another surface's pixels.
  QImage spare_;
  // The upright runs of a line and the tiles they pass through, kept from line to line.
  PixelRuns runs_;
  std::vector<std::pair<int, int>> hull_;
  std::map<std::vector<int>, std::vector<QPoint>> dashedShapes_;
  std::unordered_map<TextStampKey, TextStamp, TextStampHash> textStamps_;
  std::unique_ptr<QPainter> painter_;
  std::optional<QRegion> clip_;
  QPaintDevice* target_ = nullptr;
  // What is known of image_'s and spare_'s pixels, tile by tile (see SetPending).
  TileMap tiles_;
  TileMap spareTiles_;
};

}  // namespace

std::unique_ptr<CanvasImpl> MakeRasterCanvas(const CRect& rect) {
  return std::make_unique<RasterCanvas>(rect);
}

}  // namespace Quarn::Chart
