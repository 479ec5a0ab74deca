// The backend interface behind Canvas: the primitives in one normalised form each (rectangles as
// left, top, right, bottom unless a size is named), implemented by the raster and recording
// backends.
#pragma once

#include "quarn/chart/canvas.h"

#include <memory>
#include <string>
#include <vector>

namespace Quarn::Chart {

class CanvasImpl {
 public:
  virtual ~CanvasImpl() = default;

  // A backend of the same kind and rectangle.
  virtual std::unique_ptr<CanvasImpl> CreateCompatible() const = 0;
  // Makes this surface what CreateCompatible of source would give (same size, black, no clip)
  // without allocating it again; false when it cannot, and nothing changed.
  virtual bool RenewLike(const CanvasImpl& source) {
    (void)source;
    return false;
  }
  virtual CRect GetRect() const = 0;

  virtual void SetTarget(QPaintDevice* target) = 0;
  virtual void Present() = 0;
  // Receives a block copy of source at source's rectangle.
  virtual void Receive(const CanvasImpl& source) = 0;
  virtual void Clear(COLORREF color) = 0;
  virtual bool CopyToClipboard(QWidget* wnd) = 0;
  virtual const QImage* Image() { return nullptr; }
  virtual CanvasRecord* Record() { return nullptr; }

  virtual void Line(CPoint a, CPoint b, const ChartPen& pen) = 0;
  virtual void Line(CPoint a, CPoint b, COLORREF color) = 0;
  virtual void Point(int x, int y, const ChartPen& pen) = 0;
  virtual void Polyline(const CPoint* points, int count, const ChartPen& pen) = 0;
  virtual void Polyline(const CPoint* points, const ARGB* argb, int count) = 0;
  // A record of drawing calls keeps it as the polyline it is.
  virtual void ColumnPolyline(const CPoint* points, int count, const ChartPen& pen) {
    Polyline(points, count, pen);
  }
  // Fill (when brush is given), then outline (when pen is given).
  virtual void Polygon(const CPoint* points, int count, const ChartPen* pen,
                       const ChartBrush* brush) = 0;
  virtual void Rectangle(const CRect& rect, const ChartPen* pen, const ChartBrush* brush) = 0;
  virtual void Ellipse(const CRect& rect, const ChartPen* pen, const ChartBrush* brush) = 0;
  virtual void Arc(const CRect& rect, CPoint start, CPoint end, const ChartPen& pen) = 0;
  virtual void Fill(int x, int y, int width, int height, COLORREF color) = 0;
  virtual void GradientFill(int x, int y, int width, int height, bool horizontal, bool ascending,
                            const COLORREF* colors, int count) = 0;
  virtual void Symbol(int x, int y, int kind, const ChartPen& pen, const ChartBrush& brush) = 0;
  // font null: the canvas's current font in color.
  virtual void Text(int x, int y, const std::wstring& text, const ChartFont* font,
                    COLORREF color) = 0;
  virtual void Text(const CRect& rect, int align, const std::wstring& text, const ChartFont* font,
                    COLORREF color) = 0;
  virtual void TextLines(const CRect& rect, int align, const std::vector<std::wstring>& lines,
                         const ChartFont& font) = 0;
  virtual CSize GetTextExtent(const std::wstring& text, const ChartFont& font) const = 0;
  virtual void CheckBox(int x, int y, int width, int height, bool checked) = 0;
  virtual void Radio(int x, int y, int width, int height, bool checked) = 0;
  virtual void Output(int x, int y, int width, int height, const unsigned char* pixels) = 0;
  virtual void OpenClipBox(const CRgn& region) = 0;
  virtual void CloseClipBox() = 0;
};

std::unique_ptr<CanvasImpl> MakeRasterCanvas(const CRect& rect);
std::unique_ptr<CanvasImpl> MakeRecordingCanvas(const CRect& rect, Canvas::TextMeasurer measurer);

}  // namespace Quarn::Chart
