#pragma once
// Canvas: the drawing surface of the chart library. Every chart part draws through its primitives;
// a raster backend paints an off-screen image, a recording backend logs the calls instead.
#include <grapher_export.h>

#include <quarn/chart/canvas_record.h>
#include <quarn/chart/geometry.h>

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QPaintDevice;
class QWidget;

namespace Quarn::Chart {

class CanvasImpl;
class ChartBrush;
class ChartFont;
class ChartPen;
class ColorMap;

class GRAPHER_EXPORT Canvas {
 public:
  enum TextAlignment : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

  // Measures a text in a font (width, height in pixels) for a recording canvas that should not
  // depend on the installed fonts.
  using TextMeasurer = std::function<CSize(const std::wstring& text, const ChartFont& font)>;

  // No backend yet: every drawing call does nothing until Init or CreateBackBuffer.
  Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  virtual ~Canvas();

  // Surface management.
  // An image of the widget's client rectangle (black until cleared).
  void Init(QWidget* wnd);
  // An image covering rect, in device pixels.
  void Init(const CRect& rect);
  // A recording backend for rect: calls are logged, nothing is painted. Texts are measured with
  // the fonts' own metrics unless a measurer is given.
  void InitRecording(const CRect& rect, TextMeasurer measurer = {});
  // A backend of the same kind and rectangle as source's.
  void CreateBackBuffer(const Canvas& source);
  bool IsInitialized() const { return impl_ != nullptr; }
  // The area the canvas covers (empty without a backend).
  CRect GetRect() const;

  // The device Present copies to; it must stay valid until the last Present.
  void BeginScene(QPaintDevice* target);
  void EndScene(QPaintDevice* target);
  // Copies the whole canvas onto the target at the canvas rectangle's position.
  void Present();
  // Copies this canvas into destination at this canvas rectangle's position.
  void Render(const Canvas& destination) const;
  void Clear(COLORREF color);
  // Puts the canvas (the widget's client size, from the origin) on the clipboard as an image.
  bool CopyToClipboard(QWidget* wnd) const;

  // The painted image (null for a recording or missing backend).
  const QImage* GetImage() const;
  // The log of a recording canvas (null otherwise).
  const CanvasRecord* GetRecord() const;
  CanvasRecord* GetRecord();

  // Lines and shapes. Rectangles and ellipses take left, top, right, bottom.
  void Line(CPoint p1, CPoint p2, const ChartPen& pen);
  void Line(int x1, int y1, int x2, int y2, const ChartPen& pen);
  // With an opaque pen of width 1.
  void Line(CPoint p1, CPoint p2, COLORREF color);
  void Line(int x1, int y1, int x2, int y2, COLORREF color);
  // One pixel in the pen's colour (alpha, width and visibility ignored).
  void Point(int x, int y, const ChartPen& pen);
  // Connected lines; nothing for an empty list or count <= 0.
  void Polyline(const std::vector<CPoint>& points, const ChartPen& pen);
  void Polyline(const CPoint* points, int count, const ChartPen& pen);
  // Segment i - 1 -> i drawn in argb[i] with a pen of width 1.
  void Polyline(const CPoint* points, const ARGB* argb, int count);
  // A data trace drawn column by column: as Polyline, except that each step at least as tall as
  // it is wide takes, in every pixel column it crosses, the rows nearer to that column than to
  // its neighbours, ends included. An upright step (a dense trace's column extent) takes every
  // pixel from one end to the other, so each column shows the data's extent exactly.
  void ColumnPolyline(const CPoint* points, int count, const ChartPen& pen);
  void Polygon(const CPoint* points, int count, const ChartPen& pen);
  // Alternate fill; a transparent brush is blended with the constant alpha of its transparency.
  void Polygon(const CPoint* points, int count, const ChartBrush& brush);
  void Polygon(const CPoint* points, int count, const ChartPen& pen, const ChartBrush& brush);
  // Gradient fill when the brush's gradient is visible, else a solid fill; zero width or height
  // fills nothing.
  void Rectangle(const CRect& rect, const ChartBrush& brush);
  void Rectangle(int left, int top, int right, int bottom, const ChartBrush& brush);
  // Outline of width right - left and height bottom - top (the right and bottom edges included).
  void Rectangle(const CRect& rect, const ChartPen& pen);
  void Rectangle(int left, int top, int right, int bottom, const ChartPen& pen);
  void Rectangle(const CRect& rect, const ChartPen& pen, const ChartBrush& brush);
  void Rectangle(int left, int top, int right, int bottom, const ChartPen& pen,
                 const ChartBrush& brush);
  void Ellipse(const CRect& rect, const ChartBrush& brush);
  void Ellipse(int left, int top, int right, int bottom, const ChartBrush& brush);
  void Ellipse(const CRect& rect, const ChartPen& pen);
  void Ellipse(int left, int top, int right, int bottom, const ChartPen& pen);
  void Ellipse(const CRect& rect, const ChartPen& pen, const ChartBrush& brush);
  void Ellipse(int left, int top, int right, int bottom, const ChartPen& pen,
               const ChartBrush& brush);
  // Draws nothing.
  void Arc(const CRect& rect, CPoint start, CPoint end, const ChartPen& pen);
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, const ChartPen& pen);
  // Solid fill; the int form takes width and height (a negative size fills the other way).
  void Fill(const CRect& rect, COLORREF color);
  void Fill(int x, int y, int width, int height, COLORREF color);
  // Stripes of the colours across (horizontal) or down the rectangle; the int form takes width
  // and height. An empty colour list draws nothing.
  void GradientFill(const CRect& rect, bool horizontal, bool ascending, const ColorMap& map);
  void GradientFill(int x, int y, int width, int height, bool horizontal, bool ascending,
                    const ColorMap& map);
  void GradientFill(const CRect& rect, bool horizontal, bool ascending, const COLORREF* colors,
                    int count);
  void GradientFill(int x, int y, int width, int height, bool horizontal, bool ascending,
                    const COLORREF* colors, int count);
  // Point symbol of a kind 1..13 (1 and 2 filled with the brush, the others drawn with the pen).
  void Symbol(int x, int y, int kind, const ChartPen& pen, const ChartBrush& brush);

  // Text. A point is the top-left corner of the text's cell; the background stays.
  void Text(CPoint p, const std::wstring& text, const ChartFont& font);
  void Text(int x, int y, const std::wstring& text, const ChartFont& font);
  // In the canvas's current font.
  void Text(CPoint p, const std::wstring& text, COLORREF color);
  void Text(int x, int y, const std::wstring& text, COLORREF color);
  // In a rectangle, clipped to it; line breaks start new lines.
  void Text(const CRect& rect, TextAlignment align, const std::wstring& text,
            const ChartFont& font);
  void Text(int left, int top, int right, int bottom, TextAlignment align, const std::wstring& text,
            const ChartFont& font);
  void Text(const CRect& rect, TextAlignment align, const std::wstring& text, COLORREF color);
  void Text(int left, int top, int right, int bottom, TextAlignment align, const std::wstring& text,
            COLORREF color);
  // Line by line from top + 1, 2 pixels in from the left or right edge (centred: in the middle).
  void Text(const CRect& rect, TextAlignment align, const std::vector<std::wstring>& lines,
            const ChartFont& font);
  void Text(const CRect& rect, TextAlignment align, const std::list<std::wstring>& lines,
            const ChartFont& font);
  void Text(const CRect& rect, TextAlignment align, const std::deque<std::wstring>& lines,
            const ChartFont& font);
  void Text(int left, int top, int right, int bottom, TextAlignment align,
            const std::vector<std::wstring>& lines, const ChartFont& font);
  void Text(int left, int top, int right, int bottom, TextAlignment align,
            const std::list<std::wstring>& lines, const ChartFont& font);
  void Text(int left, int top, int right, int bottom, TextAlignment align,
            const std::deque<std::wstring>& lines, const ChartFont& font);
  // Width of the widest line and height of all lines, unrotated; (0, 0) without a backend.
  CSize GetTextExtent(const std::wstring& text, const ChartFont& font) const;

  // Controls.
  void CheckBox(CPoint p, CSize size, bool checked);
  void CheckBox(const CRect& rect, bool checked);
  void CheckBox(int x, int y, int width, int height, bool checked);
  void Radio(CPoint p, CSize size, bool checked);
  void Radio(const CRect& rect, bool checked);
  void Radio(int x, int y, int width, int height, bool checked);

  // A width x height image of 32-bit pixels (blue, green, red, unused), last row first.
  void Output(const CRect& rect, const unsigned char* pixels);
  void Output(int x, int y, int width, int height, const unsigned char* pixels);

  // Clipping of all later drawing until CloseClipBox.
  void OpenClipBox(const CRect& rect);
  void OpenClipBox(int left, int top, int right, int bottom);
  void OpenClipBox(const CRgn& region);
  void CloseClipBox();

 private:
  void TextLines(const CRect& rect, TextAlignment align, const std::vector<std::wstring>& lines,
                 const ChartFont& font);

  std::unique_ptr<CanvasImpl> impl_;
};

}  // namespace Quarn::Chart
