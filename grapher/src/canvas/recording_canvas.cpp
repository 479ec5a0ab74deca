// The recording backend: logs every call with its arguments and draws nothing, so that chart
// parts can be tested as data. Texts are measured like the raster backend's unless the test
// gives its own measurer.
#include "canvas/canvas_impl.h"
#include "canvas/text_metrics.h"

#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_pen.h"

namespace Quarn::Chart {

namespace {

// Reads the pen's colour, width, style (as an int) and visibility into a RecordedPen as they are
// at the moment of the call.
RecordedPen Snapshot(const ChartPen& pen) {
  return {pen.GetARGB(), pen.GetWidth(), static_cast<int>(pen.GetStyle()), pen.IsVisible()};
}
// Takes colour, style (as an int), visibility and whether the gradient is shown; the gradient's
// own colours are not recorded.
RecordedBrush Snapshot(const ChartBrush& brush) {
  return {brush.GetARGB(), static_cast<int>(brush.GetStyle()), brush.IsVisible(),
          brush.IsGradientVisible()};
}
// Takes face name, height, angle, weight and colour of the font.
RecordedFont Snapshot(const ChartFont& font) {
  return {font.GetFaceName(), font.GetHeight(), font.GetAngle(), font.GetWeight(), font.GetARGB()};
}

// push_back one by one: GCC 12 warns falsely about inserting initializer lists into vector<int>.
void AddInts(DrawCall& call, std::initializer_list<int> values) {
  for (int v : values) call.args.push_back(v);
}
// A rectangle always adds four ints, in the order left, top, right, bottom.
void AddRect(DrawCall& call, const CRect& r) {
  AddInts(call, {r.left, r.top, r.right, r.bottom});
}
// Each point adds x then y, so count points add 2 × count ints: {(1,2),(3,4)} gives 1, 2, 3, 4; a
// count of zero or less adds nothing.
void AddPoints(DrawCall& call, const CPoint* points, int count) {
  for (int i = 0; i < count; ++i) AddInts(call, {points[i].x, points[i].y});
}

// Each drawing override follows one pattern: Make names the operation, geometry goes into args as
// ints, colours into colors, pen, brush and font as snapshots, and Log appends the finished call
// to record_. No pixels are touched; only GetTextExtent returns a computed value.
class RecordingCanvas final : public CanvasImpl {
 public:
  // The measurer may be empty; GetTextExtent then falls back to MeasureText.
  RecordingCanvas(const CRect& rect, Canvas::TextMeasurer measurer)
      : rect_(rect), measurer_(std::move(measurer)) {}

  // The new canvas shares rect and measurer but starts with an empty record of its own, so calls
  // drawn on it are not in this canvas's record.
  std::unique_ptr<CanvasImpl> CreateCompatible() const override {
    return std::make_unique<RecordingCanvas>(rect_, measurer_);
  }
  CRect GetRect() const override { return rect_; }
  // The pointer stays valid only while this canvas lives; the record keeps growing with each
  // further call.
  CanvasRecord* Record() override { return &record_; }

  void SetTarget(QPaintDevice* target) override { target_ = target; }
  // Present logs this canvas's own rectangle.
  void Present() override {
    DrawCall call = Make("Present");
    AddRect(call, rect_);
    Log(std::move(call));
  }
  // Logged as "Render" with the source's rectangle, not this canvas's; the source's recorded calls
  // are not copied over.
  void Receive(const CanvasImpl& source) override {
    DrawCall call = Make("Render");
    AddRect(call, source.GetRect());
    Log(std::move(call));
  }
  void Clear(COLORREF color) override {
    DrawCall call = Make("Clear");
    call.colors.push_back(color);
    Log(std::move(call));
  }
  // Logged whether or not a window is given; the result only tells whether one was given.
  bool CopyToClipboard(QWidget* wnd) override {
    Log(Make("CopyToClipboard"));
    return wnd != nullptr;
  }

  void Line(CPoint a, CPoint b, const ChartPen& pen) override {
    DrawCall call = Make("Line");
    AddInts(call, {a.x, a.y, b.x, b.y});
    call.pen = Snapshot(pen);
    Log(std::move(call));
  }
  // Shares the op name with the pen overload; the two are told apart by a colour in colors instead
  // of a pen snapshot.
  void Line(CPoint a, CPoint b, COLORREF color) override {
    DrawCall call = Make("Line");
    AddInts(call, {a.x, a.y, b.x, b.y});
    call.colors.push_back(color);
    Log(std::move(call));
  }
  void Point(int x, int y, const ChartPen& pen) override {
    DrawCall call = Make("Point");
    AddInts(call, {x, y});
    call.pen = Snapshot(pen);
    Log(std::move(call));
  }
  void Polyline(const CPoint* points, int count, const ChartPen& pen) override {
    DrawCall call = Make("Polyline");
    AddPoints(call, points, count);
    call.pen = Snapshot(pen);
    Log(std::move(call));
  }
  // Reads count colours from argb, one per point, so argb must hold at least count entries.
  void Polyline(const CPoint* points, const ARGB* argb, int count) override {
    DrawCall call = Make("Polyline");
    AddPoints(call, points, count);
    call.colors.assign(argb, argb + count);
    Log(std::move(call));
  }
  // Pen and brush may be null; a missing one leaves its field of the call unset.
  void Polygon(const CPoint* points, int count, const ChartPen* pen,
               const ChartBrush* brush) override {
    DrawCall call = Make("Polygon");
    AddPoints(call, points, count);
    Attach(call, pen, brush);
    Log(std::move(call));
  }
  void Rectangle(const CRect& rect, const ChartPen* pen, const ChartBrush* brush) override {
    DrawCall call = Make("Rectangle");
    AddRect(call, rect);
    Attach(call, pen, brush);
    Log(std::move(call));
  }
  void Ellipse(const CRect& rect, const ChartPen* pen, const ChartBrush* brush) override {
    DrawCall call = Make("Ellipse");
    AddRect(call, rect);
    Attach(call, pen, brush);
    Log(std::move(call));
  }
  void Arc(const CRect& rect, CPoint start, CPoint end, const ChartPen& pen) override {
    DrawCall call = Make("Arc");
    AddRect(call, rect);
    AddInts(call, {start.x, start.y, end.x, end.y});
    call.pen = Snapshot(pen);
    Log(std::move(call));
  }
  // Width and height become right and bottom: (10, 20, 5, 5) is logged as 10, 20, 15, 25.
  void Fill(int x, int y, int width, int height, COLORREF color) override {
    DrawCall call = Make("Fill");
    AddRect(call, CRect(x, y, x + width, y + height));
    call.colors.push_back(color);
    Log(std::move(call));
  }
  // Args are the rectangle, then horizontal and ascending as 1 or 0; count colours are read from
  // colors.
  void GradientFill(int x, int y, int width, int height, bool horizontal, bool ascending,
                    const COLORREF* colors, int count) override {
    DrawCall call = Make("GradientFill");
    AddRect(call, CRect(x, y, x + width, y + height));
    AddInts(call, {horizontal ? 1 : 0, ascending ? 1 : 0});
    call.colors.assign(colors, colors + count);
    Log(std::move(call));
  }
  // Args are x, y, kind; pen and brush are both always attached.
  void Symbol(int x, int y, int kind, const ChartPen& pen, const ChartBrush& brush) override {
    DrawCall call = Make("Symbol");
    AddInts(call, {x, y, kind});
    Attach(call, &pen, &brush);
    Log(std::move(call));
  }
  // Args are x and y; TextStyle records either the font or the colour, never both.
  void Text(int x, int y, const std::wstring& text, const ChartFont* font,
            COLORREF color) override {
    DrawCall call = Make("Text");
    AddInts(call, {x, y});
    TextStyle(call, font, color);
    call.text = text;
    Log(std::move(call));
  }
  // Args are the rectangle followed by align, five ints in all.
  void Text(const CRect& rect, int align, const std::wstring& text, const ChartFont* font,
            COLORREF color) override {
    DrawCall call = Make("Text");
    AddRect(call, rect);
    call.args.push_back(align);
    TextStyle(call, font, color);
    call.text = text;
    Log(std::move(call));
  }
  // The lines become one text joined by '\n': {"a", "b"} gives "a\nb" and an empty list gives an
  // empty text; no colour is recorded.
  void TextLines(const CRect& rect, int align, const std::vector<std::wstring>& lines,
                 const ChartFont& font) override {
    DrawCall call = Make("TextLines");
    AddRect(call, rect);
    call.args.push_back(align);
    call.font = Snapshot(font);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) call.text += L'\n';
      call.text += lines[i];
    }
    Log(std::move(call));
  }
  // Measuring logs nothing; a measurer given by the test wins over MeasureText on the font's
  // QFont.
  CSize GetTextExtent(const std::wstring& text, const ChartFont& font) const override {
    return measurer_ ? measurer_(text, font) : MeasureText(font.CreateFontW(), text);
  }
  // Args are the rectangle, then checked as 1 or 0.
  void CheckBox(int x, int y, int width, int height, bool checked) override {
    DrawCall call = Make("CheckBox");
    AddRect(call, CRect(x, y, x + width, y + height));
    call.args.push_back(checked ? 1 : 0);
    Log(std::move(call));
  }
  void Radio(int x, int y, int width, int height, bool checked) override {
    DrawCall call = Make("Radio");
    AddRect(call, CRect(x, y, x + width, y + height));
    call.args.push_back(checked ? 1 : 0);
    Log(std::move(call));
  }
  // The pixel data is not read; only the rectangle is logged.
  void Output(int x, int y, int width, int height, const unsigned char*) override {
    DrawCall call = Make("Output");
    AddRect(call, CRect(x, y, x + width, y + height));
    Log(std::move(call));
  }
  // The first arg is the region's kind; a polygon region then adds its points, any other kind its
  // bounding box, so the arg count differs by kind.
  void OpenClipBox(const CRgn& region) override {
    DrawCall call = Make("OpenClipBox");
    call.args.push_back(static_cast<int>(region.GetKind()));
    if (region.GetKind() == CRgn::Kind::Polygon) {
      AddPoints(call, region.GetPoints().data(), static_cast<int>(region.GetPoints().size()));
    } else {
      AddRect(call, region.GetBox());
    }
    Log(std::move(call));
  }
  void CloseClipBox() override { Log(Make("CloseClipBox")); }

 private:
  // A call carrying only its op name; callers fill in the rest.
  static DrawCall Make(const char* op) {
    DrawCall call;
    call.op = op;
    return call;
  }
  // Only the pen and brush actually given are snapshotted.
  static void Attach(DrawCall& call, const ChartPen* pen, const ChartBrush* brush) {
    if (pen) call.pen = Snapshot(*pen);
    if (brush) call.brush = Snapshot(*brush);
  }
  // With a font the colour is left out; without one the colour is kept in colors.
  static void TextStyle(DrawCall& call, const ChartFont* font, COLORREF color) {
    if (font) {
      call.font = Snapshot(*font);
    } else {
      call.colors.push_back(color);
    }
  }
  // Appends in call order, so the record reads in the order the chart drew.
  void Log(DrawCall call) { record_.Append(std::move(call)); }

  CRect rect_;
  // May be empty; see GetTextExtent.
  Canvas::TextMeasurer measurer_;
  CanvasRecord record_;
  QPaintDevice* target_ = nullptr;
};

}  // namespace

// Hands out the recording backend through the CanvasImpl interface; the measurer may be empty.
std::unique_ptr<CanvasImpl> MakeRecordingCanvas(const CRect& rect, Canvas::TextMeasurer measurer) {
  return std::make_unique<RecordingCanvas>(rect, std::move(measurer));
}

}  // namespace Quarn::Chart
