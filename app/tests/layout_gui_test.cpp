// The views as a user meets them, on a window system: the main window at 1024 x 720 (and at
// 1920 x 1080) with the sensor list docked and a view maximised in it. Widget by widget, every
// caption shows its whole text and every field its longest value by the widget's font metrics,
// every overall grid cell can be scrolled into sight and shows its text whole, and every chart
// keeps a plot of at least 200 x 120 pixels. Screenshots go to the build's screenshot folder.
#include <QAbstractScrollArea>
#include <QDir>
#include <QGroupBox>
#include <QMdiArea>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <quarn/chart/chart_ctrl.h>
#include <tabulon/grid_ctrl.h>

#include <map>

#include "acquisition_support.h"
#include "layout_support.h"
#include "test_support.h"
#include "ui/application.h"
#include "ui/main_frame.h"
#include "ui/measurement_view.h"
#include "ui/sensor_list_pane.h"
#include "ui/sensor_views.h"
#include "ui/trend_view.h"

namespace {

using namespace kmx::app;
using kmx::apptest::OnNextModal;
using kmx::apptest::TextNeed;
using kmx::apptest::TextRoom;

// The longest text each field of the views shows (the fields hold numbers and times whose
// longest forms these are).
const std::map<int, QString> kMeasurementFieldLongest = {
    {MeasurementView::kTemperatureEdit, "-3276.8 "},
    {MeasurementView::kTemperatureUnitEdit, QString::fromWCharArray(L"\u00B0F")},
    {MeasurementView::kTimeEdit, "12/31/2026  23:59:59.9"},
    {MeasurementView::kStatusEdit, "CRC Error!"},
    {MeasurementView::kPeriodEdit, "0.300000"},
    {MeasurementView::kRangeEdit, "4999.99"},
    {MeasurementView::kTimewaveXMin, "-3276.800"},
    {MeasurementView::kTimewaveXMax, "-3276.800"},
    {MeasurementView::kTimewaveYMin, "-3276.800"},
    {MeasurementView::kTimewaveYMax, "-3276.800"},
    {MeasurementView::kSpectrumXMin, "-3276.800"},
    {MeasurementView::kSpectrumXMax, "-3276.800"},
    {MeasurementView::kSpectrumYMin, "-3276.800"},
    {MeasurementView::kSpectrumYMax, "-3276.800"},
};
const QStringList kFftTypeTexts{"Acceleration (g)", "Velocity (in/s)", "Velocity (mm/s)"};
// A grid value: 16-bit registers at 0.01 with two decimals, signed.
const QString kLongestOverallValue = "-327.68 ";

class ViewLayout : public ::testing::TestWithParam<QSize> {
 protected:
  ViewLayout() { link_.receiving = false; }
  ~ViewLayout() override { app_.ExitInstance(); }

  // Starts the program at the size under test, cancels its Connect dialog and opens a view of
  // the one sensor.
  QWidget* OpenView(QAction* CMainFrame::*command) {
    bool answered = false;
    OnNextModal([&](QWidget* modal) {
      static_cast<QDialog*>(modal)->reject();
      answered = true;
    });
    EXPECT_TRUE(app_.InitInstance());
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    CMainFrame& frame = *app_.mainFrame();
    frame.showNormal();
    frame.resize(GetParam());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.SensorPane()->AddSensorItem(0);
    (frame.*command)->trigger();
    EXPECT_EQ(frame.SensorViews().size(), 1u);
    QWidget* view = frame.SensorViews().front()->widget();
    // Let the layouts settle and the charts lay out their plots.
    QTest::qWait(100);
    frame.grab();
    return view;
  }

  void SaveScreenshot(const QString& name) {
    const QString dir = kmx::apptest::ScreenshotDir();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QSize s = GetParam();
    app_.mainFrame()->grab().save(
        dir + QStringLiteral("/%1_%2x%3.png").arg(name).arg(s.width()).arg(s.height()));
  }

  // Every visible caption, button, check, radio, edit and combo of the view shows its text whole
  // (fields: the longest value the table gives), and lies in the part of the view its parents
  // leave visible (scrolled areas: inside their scrolled widget).
  void ExpectWholeTexts(QWidget* view, const std::function<QStringList(QWidget*)>& texts) {
    int checked = 0;
    for (QWidget* w : view->findChildren<QWidget*>()) {
      if (!w->isVisible() || TextRoom(w) < 0) continue;
      const QStringList shown = texts(w);
      ASSERT_FALSE(shown.isEmpty()) << "no longest text known for " << kmx::apptest::Describe(w);
      for (const QString& text : shown) {
        EXPECT_GE(TextRoom(w), TextNeed(w, text))
            << kmx::apptest::Describe(w) << " cuts \"" << text.toStdString() << "\" at "
            << w->width() << " px";
      }
      // A widget in a scrolled area is reachable when scrolling brings it whole into sight.
      for (QWidget* p = w->parentWidget(); p != view && p != nullptr; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) kmx::apptest::ScrollIntoView(*area, *w);
      }
      const QRect visible = kmx::apptest::VisiblePart(w, view);
      EXPECT_EQ(visible, w->rect()) << kmx::apptest::Describe(w) << " is partly hidden";
      ++checked;
    }
    EXPECT_GT(checked, 10);
  }

  static void ExpectPlotsOfAtLeast200x120(const std::vector<Quarn::Chart::ChartCtrl*>& charts) {
    for (Quarn::Chart::ChartCtrl* chart : charts) {
      EXPECT_GE(chart->GetPlotWidth(), 200u) << chart->objectName().toStdString();
      EXPECT_GE(chart->GetPlotHeight(), 120u) << chart->objectName().toStdString();
    }
  }

  kmx::apptest::PrivateHome home_;
  kmx::apptest::ScriptedLink link_;
  kmx::apptest::ScriptedPrompt prompt_;
  CKMXUtilityApp app_{link_, prompt_};
};

TEST_P(ViewLayout, TheMeasurementViewShowsEveryTextItsGridAndPlots) {
  auto* view = qobject_cast<MeasurementView*>(OpenView(&CMainFrame::measurementViewAction));
  ASSERT_NE(view, nullptr);
  SaveScreenshot(QStringLiteral("measurement_view"));

  ExpectWholeTexts(view, [view](QWidget* w) -> QStringList {
    const int id = w->property("controlId").toInt();
    if (id == MeasurementView::kFftTypeButton) return kFftTypeTexts;
    if (const auto it = kMeasurementFieldLongest.find(id); it != kMeasurementFieldLongest.end())
      return {it->second};
    if (qobject_cast<QLineEdit*>(w) != nullptr) return {};
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return {b->text()};
    if (auto* l = qobject_cast<QLabel*>(w)) return {l->text()};
    (void)view;
    return {};
  });

  // Every cell can be brought into the grid's visible box, and shows its text whole.
  auto* grid = static_cast<CGridCtrl*>(view->Control(MeasurementView::kOverallGrid));
  ASSERT_NE(grid, nullptr);
  const QRect box = grid->viewport()->rect();
  EXPECT_EQ(kmx::apptest::VisiblePart(grid->viewport(), view), box)
      << "the grid's box lies in the view";
  const QFontMetrics fm(grid->font());
  for (int r = 0; r < grid->GetRowCount(); ++r) {
    for (int c = 0; c < grid->GetColumnCount(); ++c) {
      CRect cell, before;
      ASSERT_TRUE(grid->GetCellRect(r, c, &cell));
      // A merged range is drawn, and checked, by its first cell; scrolling to its last column,
      // then to its first, brings it whole into sight.
      if (c > 0 && grid->GetCellRect(r, c - 1, &before) && before.left == cell.left) continue;
      int last = c;
      for (CRect next; last + 1 < grid->GetColumnCount() && grid->GetCellRect(r, last + 1, &next) &&
                       next.left == cell.left;) {
        ++last;
      }
      grid->EnsureVisible(r, last);
      grid->EnsureVisible(r, c);
      ASSERT_TRUE(grid->GetCellRect(r, c, &cell));
      const QRect rect(cell.left, cell.top, cell.Width(), cell.Height());
      EXPECT_TRUE(box.contains(rect)) << "cell " << r << ", " << c << " stays out of sight";
      const QString text = QString::fromStdWString(grid->GetItemText(r, c));
      const bool value = r >= grid->GetFixedRowCount() && c % 3 == 2;
      const int need = fm.horizontalAdvance(value ? kLongestOverallValue : text) +
                       2 * static_cast<int>(grid->GetCell(r, c)->GetMargin());
      EXPECT_GE(cell.Width(), need)
          << "cell " << r << ", " << c << " cuts \"" << text.toStdString() << "\"";
      EXPECT_GE(cell.Height(), fm.height()) << "row " << r;
    }
  }
  ExpectPlotsOfAtLeast200x120(
      {static_cast<Quarn::Chart::ChartCtrl*>(view->Control(MeasurementView::kTimewaveChart)),
       static_cast<Quarn::Chart::ChartCtrl*>(view->Control(MeasurementView::kSpectrumChart))});
}

TEST_P(ViewLayout, TheTrendViewShowsEveryTextAndPlots) {
  auto* view = qobject_cast<TrendView*>(OpenView(&CMainFrame::trendViewAction));
  ASSERT_NE(view, nullptr);
  SaveScreenshot(QStringLiteral("trend_view"));

  std::map<QWidget*, QString> fields{{view->trendSizeEdit(), "60.00"},
                                     {view->timeEdit(), "12/31/2026  23:59:59.9"},
                                     {view->statusEdit(), "CRC Error!"}};
  for (int i = 0; i < TrendView::kCharts; ++i) fields[view->valueEdit(i)] = "-3276.8 ";
  ExpectWholeTexts(view, [&](QWidget* w) -> QStringList {
    if (const auto it = fields.find(w); it != fields.end()) return {it->second};
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStringList items;
      for (int k = 0; k < combo->count(); ++k) items << combo->itemText(k);
      return items;
    }
    if (qobject_cast<QLineEdit*>(w) != nullptr) return {};
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return {b->text()};
    if (auto* l = qobject_cast<QLabel*>(w)) return {l->text()};
    return {};
  });
  // The channel lists of the other unit system fit as well.
  view->metricButton()->click();
  QTest::qWait(20);
  for (int i = 0; i < TrendView::kCharts; ++i) {
    QComboBox* combo = view->channelCombo(i);
    for (int k = 0; k < combo->count(); ++k) {
      EXPECT_GE(TextRoom(combo), TextNeed(combo, combo->itemText(k)))
          << combo->itemText(k).toStdString();
    }
  }
  std::vector<Quarn::Chart::ChartCtrl*> charts;
  for (int i = 0; i < TrendView::kCharts; ++i) charts.push_back(view->chart(i));
  ExpectPlotsOfAtLeast200x120(charts);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ViewLayout,
                         ::testing::Values(QSize(1024, 720), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                           return std::to_string(info.param.width()) + "x" +
                                  std::to_string(info.param.height());
                         });

}  // namespace
