// Canvas: brings every overload to one form and hands it to the backend; without a backend every
// call does nothing.
#include "quarn/chart/canvas.h"

#include "canvas/canvas_impl.h"
#include "quarn/chart/color_map.h"

#include <QWidget>

namespace Quarn::Chart {

// A new canvas has no backend, so every drawing call below does nothing until an Init call or
// CreateBackBuffer gives it one.
Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::Init(QWidget* wnd) {
  // The old backend is released before the new one is made, so the two never exist at once.
  impl_.reset();
  // The raster takes the widget's current width and height at the origin; a null widget gives an
  // empty rect.
  const CRect rect = wnd ? CRect(0, 0, wnd->width(), wnd->height()) : CRect();
  impl_ = MakeRasterCanvas(rect);
}

void Canvas::Init(const CRect& rect) {
  // This matches the widget form, but uses the given rect as it stands.
  impl_.reset();
  impl_ = MakeRasterCanvas(rect);
}

void Canvas::InitRecording(const CRect& rect, TextMeasurer measurer) {
  impl_.reset();
  // The text measurer is moved into the recording backend.
  impl_ = MakeRecordingCanvas(rect, std::move(measurer));
}

void Canvas::CreateBackBuffer(const Canvas& source) {
  // The current backend is renewed in place when it exists, differs from the source's and
  // RenewLike succeeds. Otherwise it is replaced by one compatible with the source, or by none
  // when the source has none.
  if (impl_ && source.impl_ && impl_ != source.impl_ && impl_->RenewLike(*source.impl_)) return;
  impl_.reset();
  if (source.impl_) impl_ = source.impl_->CreateCompatible();
}

CRect Canvas::GetRect() const {
  // Without a backend the rect is empty.
  return impl_ ? impl_->GetRect() : CRect();
}

void Canvas::BeginScene(QPaintDevice* target) {
  // This only gives the backend its target device.
  if (impl_) impl_->SetTarget(target);
}

void Canvas::EndScene(QPaintDevice* target) {
  // This does the same as BeginScene: the backend only gets the given device as its target.
  if (impl_) impl_->SetTarget(target);
}

void Canvas::Present() {
  if (impl_) impl_->Present();
}

void Canvas::Render(const Canvas& destination) const {
  // The destination's backend receives this one's content; nothing happens when either canvas has
  // no backend or both hold the same one.
  if (impl_ && destination.impl_ && destination.impl_ != impl_) destination.impl_->Receive(*impl_);
}

void Canvas::Clear(COLORREF color) {
  if (impl_) impl_->Clear(color);
}

bool Canvas::CopyToClipboard(QWidget* wnd) const {
  // Without a backend this returns false.
  return impl_ ? impl_->CopyToClipboard(wnd) : false;
}

const QImage* Canvas::GetImage() const {
  // The image and both record accessors return null when there is no backend.
  return impl_ ? impl_->Image() : nullptr;
}
const CanvasRecord* Canvas::GetRecord() const {
  return impl_ ? impl_->Record() : nullptr;
}
CanvasRecord* Canvas::GetRecord() {
  return impl_ ? impl_->Record() : nullptr;
}

void Canvas::Line(CPoint p1, CPoint p2, const ChartPen& pen) {
  if (impl_) impl_->Line(p1, p2, pen);
}
void Canvas::Line(int x1, int y1, int x2, int y2, const ChartPen& pen) {
  // The int forms only build the points and pass them to the CPoint form, which holds the backend
  // check.
  Line(CPoint(x1, y1), CPoint(x2, y2), pen);
}
void Canvas::Line(CPoint p1, CPoint p2, COLORREF color) {
  if (impl_) impl_->Line(p1, p2, color);
}
void Canvas::Line(int x1, int y1, int x2, int y2, COLORREF color) {
  Line(CPoint(x1, y1), CPoint(x2, y2), color);
}

void Canvas::Point(int x, int y, const ChartPen& pen) {
  if (impl_) impl_->Point(x, y, pen);
}

void Canvas::Polyline(const std::vector<CPoint>& points, const ChartPen& pen) {
  // An empty vector passes a count of 0, which the pointer form then ignores.
  Polyline(points.data(), static_cast<int>(points.size()), pen);
}
void Canvas::Polyline(const CPoint* points, int count, const ChartPen& pen) {
  // A null array or a count below 1 draws nothing.
  if (impl_ && points && count > 0) impl_->Polyline(points, count, pen);
}
void Canvas::ColumnPolyline(const CPoint* points, int count, const ChartPen& pen) {
  if (impl_ && points && count > 0) impl_->ColumnPolyline(points, count, pen);
}
void Canvas::Polyline(const CPoint* points, const ARGB* argb, int count) {
  // argb holds one colour per point and is read for the same count as points.
  if (impl_ && points && argb && count > 0) impl_->Polyline(points, argb, count);
}

void Canvas::Polygon(const CPoint* points, int count, const ChartPen& pen) {
  // The backend gets a null pen or brush for the part not drawn: a pen alone outlines, a brush
  // alone fills, and both do both.
  if (impl_ && points && count > 0) impl_->Polygon(points, count, &pen, nullptr);
}
void Canvas::Polygon(const CPoint* points, int count, const ChartBrush& brush) {
  if (impl_ && points && count > 0) impl_->Polygon(points, count, nullptr, &brush);
}
void Canvas::Polygon(const CPoint* points, int count, const ChartPen& pen,
                     const ChartBrush& brush) {
  if (impl_ && points && count > 0) impl_->Polygon(points, count, &pen, &brush);
}

void Canvas::Rectangle(const CRect& rect, const ChartBrush& brush) {
  // This uses the same null-pen or null-brush convention as Polygon, and so does Ellipse.
  if (impl_) impl_->Rectangle(rect, nullptr, &brush);
}
void Canvas::Rectangle(int left, int top, int right, int bottom, const ChartBrush& brush) {
  Rectangle(CRect(left, top, right, bottom), brush);
}
void Canvas::Rectangle(const CRect& rect, const ChartPen& pen) {
  if (impl_) impl_->Rectangle(rect, &pen, nullptr);
}
void Canvas::Rectangle(int left, int top, int right, int bottom, const ChartPen& pen) {
  Rectangle(CRect(left, top, right, bottom), pen);
}
void Canvas::Rectangle(const CRect& rect, const ChartPen& pen, const ChartBrush& brush) {
  if (impl_) impl_->Rectangle(rect, &pen, &brush);
}
void Canvas::Rectangle(int left, int top, int right, int bottom, const ChartPen& pen,
                       const ChartBrush& brush) {
  Rectangle(CRect(left, top, right, bottom), pen, brush);
}

void Canvas::Ellipse(const CRect& rect, const ChartBrush& brush) {
  if (impl_) impl_->Ellipse(rect, nullptr, &brush);
}
void Canvas::Ellipse(int left, int top, int right, int bottom, const ChartBrush& brush) {
  Ellipse(CRect(left, top, right, bottom), brush);
}
void Canvas::Ellipse(const CRect& rect, const ChartPen& pen) {
  if (impl_) impl_->Ellipse(rect, &pen, nullptr);
}
void Canvas::Ellipse(int left, int top, int right, int bottom, const ChartPen& pen) {
  Ellipse(CRect(left, top, right, bottom), pen);
}
void Canvas::Ellipse(const CRect& rect, const ChartPen& pen, const ChartBrush& brush) {
  if (impl_) impl_->Ellipse(rect, &pen, &brush);
}
void Canvas::Ellipse(int left, int top, int right, int bottom, const ChartPen& pen,
                     const ChartBrush& brush) {
  Ellipse(CRect(left, top, right, bottom), pen, brush);
}

void Canvas::Arc(const CRect& rect, CPoint start, CPoint end, const ChartPen& pen) {
  if (impl_) impl_->Arc(rect, start, end, pen);
}
void Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                 const ChartPen& pen) {
  Arc(CRect(x1, y1, x2, y2), CPoint(x3, y3), CPoint(x4, y4), pen);
}

void Canvas::Fill(const CRect& rect, COLORREF color) {
  // The rect is converted to an origin and a size, with Width and Height taken from its edges.
  Fill(rect.left, rect.top, rect.Width(), rect.Height(), color);
}
void Canvas::Fill(int x, int y, int width, int height, COLORREF color) {
  if (impl_) impl_->Fill(x, y, width, height, color);
}

void Canvas::GradientFill(const CRect& rect, bool horizontal, bool ascending, const ColorMap& map) {
  GradientFill(rect.left, rect.top, rect.Width(), rect.Height(), horizontal, ascending, map);
}
void Canvas::GradientFill(int x, int y, int width, int height, bool horizontal, bool ascending,
                          const ColorMap& map) {
  // The map's current table is drawn in its order, for example the 64 entries of a new ColorMap;
  // an empty table is then dropped by the count check.
  const std::vector<COLORREF>& colors = map.GetColors();
  GradientFill(x, y, width, height, horizontal, ascending, colors.data(),
               static_cast<int>(colors.size()));
}
void Canvas::GradientFill(const CRect& rect, bool horizontal, bool ascending,
                          const COLORREF* colors, int count) {
  GradientFill(rect.left, rect.top, rect.Width(), rect.Height(), horizontal, ascending, colors,
               count);
}
void Canvas::GradientFill(int x, int y, int width, int height, bool horizontal, bool ascending,
                          const COLORREF* colors, int count) {
  // A null colour array or a count below 1 draws nothing.
  if (impl_ && colors && count > 0)
    impl_->GradientFill(x, y, width, height, horizontal, ascending, colors, count);
}

void Canvas::Symbol(int x, int y, int kind, const ChartPen& pen, const ChartBrush& brush) {
  if (impl_) impl_->Symbol(x, y, kind, pen, brush);
}

void Canvas::Text(CPoint p, const std::wstring& text, const ChartFont& font) {
  Text(p.x, p.y, text, font);
}
void Canvas::Text(int x, int y, const std::wstring& text, const ChartFont& font) {
  // A font call passes a colour of 0, and a colour call passes a null font.
  if (impl_) impl_->Text(x, y, text, &font, 0);
}
void Canvas::Text(CPoint p, const std::wstring& text, COLORREF color) {
  Text(p.x, p.y, text, color);
}
void Canvas::Text(int x, int y, const std::wstring& text, COLORREF color) {
  if (impl_) impl_->Text(x, y, text, nullptr, color);
}
void Canvas::Text(const CRect& rect, TextAlignment align, const std::wstring& text,
                  const ChartFont& font) {
  if (impl_) impl_->Text(rect, align, text, &font, 0);
}
void Canvas::Text(int left, int top, int right, int bottom, TextAlignment align,
                  const std::wstring& text, const ChartFont& font) {
  Text(CRect(left, top, right, bottom), align, text, font);
}
void Canvas::Text(const CRect& rect, TextAlignment align, const std::wstring& text,
                  COLORREF color) {
  if (impl_) impl_->Text(rect, align, text, nullptr, color);
}
void Canvas::Text(int left, int top, int right, int bottom, TextAlignment align,
                  const std::wstring& text, COLORREF color) {
  Text(CRect(left, top, right, bottom), align, text, color);
}

void Canvas::TextLines(const CRect& rect, TextAlignment align,
                       const std::vector<std::wstring>& lines, const ChartFont& font) {
  if (impl_) impl_->TextLines(rect, align, lines, font);
}
void Canvas::Text(const CRect& rect, TextAlignment align, const std::vector<std::wstring>& lines,
                  const ChartFont& font) {
  TextLines(rect, align, lines, font);
}
void Canvas::Text(const CRect& rect, TextAlignment align, const std::list<std::wstring>& lines,
                  const ChartFont& font) {
  // A list or deque is copied into a temporary vector for the single TextLines form.
  TextLines(rect, align, {lines.begin(), lines.end()}, font);
}
void Canvas::Text(const CRect& rect, TextAlignment align, const std::deque<std::wstring>& lines,
                  const ChartFont& font) {
  TextLines(rect, align, {lines.begin(), lines.end()}, font);
}
void Canvas::Text(int left, int top, int right, int bottom, TextAlignment align,
                  const std::vector<std::wstring>& lines, const ChartFont& font) {
  TextLines(CRect(left, top, right, bottom), align, lines, font);
}
void Canvas::Text(int left, int top, int right, int bottom, TextAlignment align,
                  const std::list<std::wstring>& lines, const ChartFont& font) {
  TextLines(CRect(left, top, right, bottom), align, {lines.begin(), lines.end()}, font);
}
void Canvas::Text(int left, int top, int right, int bottom, TextAlignment align,
                  const std::deque<std::wstring>& lines, const ChartFont& font) {
  TextLines(CRect(left, top, right, bottom), align, {lines.begin(), lines.end()}, font);
}

CSize Canvas::GetTextExtent(const std::wstring& text, const ChartFont& font) const {
  // Without a backend the extent is zero.
  return impl_ ? impl_->GetTextExtent(text, font) : CSize();
}

void Canvas::CheckBox(CPoint p, CSize size, bool checked) {
  // Each CheckBox and Radio form reduces to a position and size before the backend check.
  CheckBox(p.x, p.y, size.cx, size.cy, checked);
}
void Canvas::CheckBox(const CRect& rect, bool checked) {
  CheckBox(rect.left, rect.top, rect.Width(), rect.Height(), checked);
}
void Canvas::CheckBox(int x, int y, int width, int height, bool checked) {
  if (impl_) impl_->CheckBox(x, y, width, height, checked);
}
void Canvas::Radio(CPoint p, CSize size, bool checked) {
  Radio(p.x, p.y, size.cx, size.cy, checked);
}
void Canvas::Radio(const CRect& rect, bool checked) {
  Radio(rect.left, rect.top, rect.Width(), rect.Height(), checked);
}
void Canvas::Radio(int x, int y, int width, int height, bool checked) {
  if (impl_) impl_->Radio(x, y, width, height, checked);
}

void Canvas::Output(const CRect& rect, const unsigned char* pixels) {
  Output(rect.left, rect.top, rect.Width(), rect.Height(), pixels);
}
void Canvas::Output(int x, int y, int width, int height, const unsigned char* pixels) {
  // The pixels go to the backend as given, for the width-by-height area at x, y.
  if (impl_) impl_->Output(x, y, width, height, pixels);
}

void Canvas::OpenClipBox(const CRect& rect) {
  // The rect becomes a region that lives only for this call and is passed through the region form.
  CRgn region;
  region.CreateRectRgnIndirect(rect);
  OpenClipBox(region);
}
void Canvas::OpenClipBox(int left, int top, int right, int bottom) {
  OpenClipBox(CRect(left, top, right, bottom));
}
void Canvas::OpenClipBox(const CRgn& region) {
  if (impl_) impl_->OpenClipBox(region);
}
void Canvas::CloseClipBox() {
  // This pairs with OpenClipBox.
  if (impl_) impl_->CloseClipBox();
}

}  // namespace Quarn::Chart
