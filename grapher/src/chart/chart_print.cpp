// ChartCtrl: printing on one page, drawing into another device, and the clipboard copies.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <algorithm>
#include <memory>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/pixel.h"
#include "quarn/i18n.h"

namespace Quarn::Chart {
namespace {

// The application title among the program's strings: the document name of a print job.
constexpr unsigned kAppTitleStringId = 57344;

// A metafile copy measures 34.5 hundredths of a millimetre per pixel.
constexpr double kMetafileMmPerPixel = 0.345;

}  // namespace

// Prints the chart on one page, draws it into another painter, and copies it to the clipboard.
// Print either uses the caller's dialog as it stands or runs one of its own, then calls
// OnBeginPrinting, OnPrint and OnEndPrinting with one painter. OnBeginPrinting stores the page
// size in printSize_, and OnPrint needs that value for ComputePrintPlacement, so the order
// matters. DrawTo renders the whole chart into a fresh canvas and copies the image; it then sets
// pending_ to DrawAll so the next screen paint redraws every layer. The metafile copy puts an SVG
// rendering and a bitmap on the clipboard together.
QString ChartCtrl::DocumentName() const {
  const std::wstring title = I18N::Instance().GetLangStr(kAppTitleStringId);
  if (!title.empty()) return QString::fromStdWString(title);
  for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (!w->windowTitle().isEmpty()) return w->windowTitle();
  }
  return {};
}

// Margins are multiplied by dots per inch, so they are in inches. Example: a 4800x6600 page at 600
// dpi with 0.5 margins loses 300 px per side, leaving 4200x6000. An 800x600 client gives whole =
// min(5, 10) = 5, so the chart is 4000x3000. It is centred across at x = 400 and placed at the top
// margin: viewport (400, 300, 4400, 3300).
PrintPlacement ChartCtrl::ComputePrintPlacement(CSize printSize, int dpiX, int dpiY,
                                                const tagMargin& margin, CSize client) {
  PrintPlacement p;
  // An empty client returns the default placement.
  if (client.cx <= 0 || client.cy <= 0) return p;
  const int left = SaturateToPixel(margin.left * static_cast<double>(dpiX));
  const int right = SaturateToPixel(margin.right * static_cast<double>(dpiX));
  const int top = SaturateToPixel(margin.top * static_cast<double>(dpiY));
  const int bottom = SaturateToPixel(margin.bottom * static_cast<double>(dpiY));
  const long long availableW = static_cast<long long>(printSize.cx) - right - left;
  const long long availableH = static_cast<long long>(printSize.cy) - bottom - top;
  const long long whole = std::min(availableW / client.cx, availableH / client.cy);
  // A whole-number scale keeps every screen pixel the same number of device pixels.
  if (whole >= 1) {
    p.scale = static_cast<double>(whole);
  } else {
    // A chart larger than the page inside its margins is shrunk to fit instead of printing blank.
    p.scale = std::max(0.0, std::min(static_cast<double>(availableW) / client.cx,
                                     static_cast<double>(availableH) / client.cy));
  }
  const int w = SaturateToPixel(client.cx * p.scale);
  const int h = SaturateToPixel(client.cy * p.scale);
  const int x = (printSize.cx - w) / 2;
  p.viewport = CRect(x, top, x + w, top + h);
  return p;
}

// A dialog passed in is not shown here; its printer is used as already set up. The printer and
// dialog created here are freed on every return.
bool ChartCtrl::Print(QPrintDialog* dialog) {
  std::unique_ptr<QPrinter> ownPrinter;
  std::unique_ptr<QPrintDialog> ownDialog;
  QPrinter* printer = nullptr;
  if (dialog != nullptr) {
    printer = dialog->printer();
  } else {
    ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ownDialog = std::make_unique<QPrintDialog>(ownPrinter.get(), nullptr);
    ownDialog->setOption(QAbstractPrintDialog::PrintToFile, false);
    ownDialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    ownDialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (ownDialog->exec() != QDialog::Accepted) return false;
    printer = ownPrinter.get();
  }
  if (printer == nullptr) return false;
  printer->setDocName(DocumentName());
  printer->setFullPage(false);

  QPainter painter;
  if (!painter.begin(printer)) return false;
  PrintInfo info;
  info.drawRect = CRect(0, 0, printer->width(), printer->height());
  OnBeginPrinting(&painter, &info);
  // Exactly one page is printed, which matches SetMaxPage(1).
  info.currentPage = 1;
  OnPrint(&painter, &info);
  OnEndPrinting(&painter, &info);
  // The result is whether the painter finished the job.
  return painter.end();
}

void ChartCtrl::OnBeginPrinting(QPainter* dc, PrintInfo* info) {
  if (dc == nullptr || info == nullptr || dc->device() == nullptr) return;
  printSize_ = CSize(dc->device()->width(), dc->device()->height());
  info->SetMaxPage(1);
}

// The window is set in client coordinates and the viewport to the placement, so DrawTo draws at
// client size and the painter scales it onto the page. save and restore undo both settings.
void ChartCtrl::OnPrint(QPainter* dc, PrintInfo* info) {
  if (dc == nullptr || info == nullptr || dc->device() == nullptr) return;
  const CRect client = GetClientRect();
  if (client.Width() == 0 || client.Height() == 0) return;
  const PrintPlacement p = ComputePrintPlacement(
      printSize_, dc->device()->logicalDpiX(), dc->device()->logicalDpiY(), margin_, client.Size());
  dc->save();
  dc->setWindow(0, 0, client.Width(), client.Height());
  dc->setViewport(p.viewport.left, p.viewport.top, p.viewport.Width(), p.viewport.Height());
  DrawTo(dc, client);
  dc->restore();
}

void ChartCtrl::OnEndPrinting(QPainter*, PrintInfo*) {}

void ChartCtrl::SetPrintMargin(float left, float top, float right, float bottom) {
  // The arguments are in left, top, right, bottom order, not the order tagMargin fields might
  // suggest at a glance.
  margin_ = tagMargin{left, top, right, bottom};
}

// The canvas is always client-sized, while only the rect-sized part from its origin is copied into
// rect.
void ChartCtrl::DrawTo(QPainter* dc, const CRect& rect) {
  Canvas canvas;
  canvas.Init(GetClientRect());
  OnDraw(canvas, rect, DrawAll);
  if (dc != nullptr && canvas.GetImage() != nullptr) {
    dc->drawImage(QRect(rect.left, rect.top, rect.Width(), rect.Height()), *canvas.GetImage(),
                  QRect(0, 0, rect.Width(), rect.Height()));
  }
  // The layers were rebuilt for the other device: the next paint redraws everything.
  pending_ = DrawAll;
}

// Draws only the pending_ layers into the member canvas, which stays alive after the call, and
// returns 1 when the canvas reports a successful copy.
int ChartCtrl::CopyToClipboard() {
  clipboardCanvas_.Init(GetClientRect());
  OnDraw(clipboardCanvas_, GetClientRect(), pending_);
  return clipboardCanvas_.CopyToClipboard(this) ? 1 : 0;
}

int ChartCtrl::CopyEMFToClipboard() {
  const CRect client = GetClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return 0;

  QByteArray svg;
  {
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(client.Width(), client.Height()));
    generator.setViewBox(QRect(0, 0, client.Width(), client.Height()));
    // 25.4 / 0.345 is about 73.6, so the SVG is written at 74 dpi.
    generator.setResolution(qRound(25.4 / kMetafileMmPerPixel));
    generator.setTitle(QStringLiteral("Chart"));
    generator.setDescription(QStringLiteral("Chart EMF"));
    QPainter painter;
    if (!painter.begin(&generator)) return 0;
    DrawTo(&painter, client);
    // The buffer and generator go out of scope here, so the SVG bytes are complete before they are
    // checked.
    painter.end();
  }

  QImage image;
  {
    Canvas canvas;
    canvas.Init(client);
    OnDraw(canvas, client, DrawAll);
    pending_ = DrawAll;
    // The image is copied because the canvas that owns it is destroyed at the end of this scope.
    if (canvas.GetImage() != nullptr) image = canvas.GetImage()->copy();
  }
  if (svg.isEmpty() || image.isNull()) return 0;

  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return 0;
  // The clipboard takes ownership of the mime data once setMimeData is called.
  auto* data = new QMimeData;
  data->setImageData(image);
  data->setData(QStringLiteral("image/svg+xml"), svg);
  clipboard->setMimeData(data);
  const QMimeData* now = clipboard->mimeData();
  // Success is read back from the clipboard: 1 only if both the SVG and the image are present.
  return now != nullptr && now->hasFormat(QStringLiteral("image/svg+xml")) && now->hasImage() ? 1
                                                                                              : 0;
}

}  // namespace Quarn::Chart
