// Printing and the clipboard: where the chart lands on the page, a real PDF print read back with
// pdfinfo, and the clipboard copies read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "chart_probes.h"

using namespace Quarn::Chart;

namespace {

TEST(PrintPlacement, Table) {
  struct Case {
    CSize page;
    int dpi;
    CSize client;
    double scale;
    CRect viewport;
  };
  const ChartCtrl::tagMargin margins;  // half an inch each
  const Case cases[] = {
      // A4 at 600 dpi: margins of 300 pixels, scales 5 and 16, the smaller wins.
      {CSize(4960, 7016), 600, CSize(800, 400), 5.0, CRect(480, 300, 4480, 2300)},
      // Wider than the page inside its margins: shrunk to fit, not printed blank.
      {CSize(4960, 7016), 600, CSize(8720, 400), 0.5, CRect(300, 300, 4660, 500)},
      {CSize(4960, 7016), 600, CSize(0, 400), 0.0, CRect()},
  };
  for (const auto& c : cases) {
    const PrintPlacement p =
        ChartCtrl::ComputePrintPlacement(c.page, c.dpi, c.dpi, margins, c.client);
    EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.client.cx;
    EXPECT_EQ(p.viewport, c.viewport) << c.client.cx;
  }
}

TEST(Print, PdfHasOnePageNamedAfterTheWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("chart.pdf"));
  probes::PlacedChart placed(300, 150);
  placed.window.setWindowTitle(QStringLiteral("Spectrum"));
  probes::NotifyLog log(*placed.chart, true);

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  QPrintDialog dialog(&printer);
  ASSERT_TRUE(placed.chart->Print(&dialog));
  EXPECT_GT(placed.chart->GetPrintSize().cx, 0);
  EXPECT_EQ(placed.chart->GetPendingDrawLevel(), ChartCtrl::DrawAll);
  EXPECT_THAT(log.Codes(), testing::Contains(NM_CHART_AFTER_DRAW));

  QProcess pdfinfo;
  pdfinfo.start(QStringLiteral("pdfinfo"), {file});
  ASSERT_TRUE(pdfinfo.waitForFinished(20000));
  const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
  EXPECT_EQ(pdfinfo.exitCode(), 0) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Spectrum"))))
      << info.toStdString();
}

TEST(Print, ReportsADocumentThatCannotStart) {
  probes::PlacedChart placed;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QStringLiteral("/nonexistent-dir/x/chart.pdf"));
  QPrintDialog dialog(&printer);
  EXPECT_FALSE(placed.chart->Print(&dialog));
}

TEST(Clipboard, ImageRoundTrip) {
  probes::PlacedChart placed(120, 80);
  placed.Layout();
  QGuiApplication::clipboard()->clear();
  ASSERT_EQ(placed.chart->CopyToClipboard(), 1);
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(120, 80));
  // The default theme paints the panel in the back colour: white.
  EXPECT_EQ(image.pixelColor(60, 40), QColor(Qt::white));
}

TEST(Clipboard, VectorCopyCarriesPngAndSvg) {
  probes::PlacedChart placed(200, 100);
  QGuiApplication::clipboard()->clear();
  ASSERT_EQ(placed.chart->CopyEMFToClipboard(), 1);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage());
  const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
  EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
  EXPECT_TRUE(svg.contains("Chart EMF"));
  EXPECT_EQ(placed.chart->GetPendingDrawLevel(), ChartCtrl::DrawAll);

  ChartCtrl empty;  // no client area: nothing reaches the clipboard
  empty.resize(0, 0);
  EXPECT_EQ(empty.CopyEMFToClipboard(), 0);
}

}  // namespace
