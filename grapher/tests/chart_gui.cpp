// An empty chart with the default theme on a real display: shown, painted and saved as a
// screenshot for the record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include "quarn/chart/chart_ctrl.h"

using namespace Quarn::Chart;

TEST(ChartWindow, EmptyChartWithDefaultThemeShows) {
  QWidget window;
  window.resize(320, 200);
  auto* chart = new ChartCtrl;
  ASSERT_TRUE(chart->Create(CRect(0, 0, 320, 200), &window, 1));
  window.show();
  for (int i = 0; i < 20 && !chart->isVisible(); ++i) QApplication::processEvents();
  ASSERT_TRUE(chart->isVisible());
  const QImage shot = chart->grab().toImage();
  EXPECT_EQ(chart->GetPendingDrawLevel(), ChartCtrl::DrawTop);  // the paint cleared it
  ASSERT_EQ(shot.size(), QSize(320, 200));
  EXPECT_EQ(shot.pixelColor(160, 100), QColor(Qt::white));
  const QString dir = QDir::current().absoluteFilePath(QStringLiteral("test_output"));
  QDir().mkpath(dir);
  EXPECT_TRUE(shot.save(dir + QStringLiteral("/empty_chart.png")));
}
