// The trend view: four charts of chosen overall values of one sensor over the last minutes, fed by
// the overall-only acquisition cycle, with large value read-outs and the trend CSV export.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <boost/shared_ptr.hpp>

#include <array>
#include <functional>
#include <vector>

#include "core/measurement_cycle.h"
#include "core/posting_sink.h"
#include "core/trend_buffers.h"
#include "core/trend_csv.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace Quarn::Chart {
class ChartCtrl;
class Series;
}  // namespace Quarn::Chart

namespace kmx::app {

struct AppContext;

class TrendView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCharts = 4;
  static constexpr int kMinRedrawMs = 33;  // at most 30 redraws a second

  TrendView(AppContext& context, int handle, QWidget* parent = nullptr);
  ~TrendView() override;  // stops the acquisition first

  // False (and the frame asked to close) when the firmware version cannot be read.
  bool OnInitialUpdate();

  void FillChannelLists();
  void SetUpTrendCharts();
  void UpdateTrendControls();
  void ShowTrendSample(const OverallTexts& texts);
  // Brings the series up to the buffers now (new points appended; a dropped window rebuilt).
  void SyncSeries();

  void OnStart();
  void OnStop();
  void OnExportCsv();
  void OnUnits();
  void OnSelectionChanged();

  const TrendBuffers& buffers() const { return buffers_; }
  // The window length the next Start takes from the Trend Size edit, set directly.
  void SetTrendSize(double minutes) { buffers_.SetTrendSize(minutes); }
  AcquisitionFlags& flags() { return flags_; }
  bool running() const;
  std::array<TrendSelection, kCharts> selections() const;
  Quarn::Chart::ChartCtrl* chart(int i) const { return charts_[static_cast<std::size_t>(i)]; }
  Quarn::Chart::Series* series(int i) const { return series_[static_cast<std::size_t>(i)].get(); }
  QComboBox* channelCombo(int i) const { return channel_[static_cast<std::size_t>(i)]; }
  QComboBox* axisCombo(int i) const { return axis_[static_cast<std::size_t>(i)]; }
  QLineEdit* valueEdit(int i) const { return value_[static_cast<std::size_t>(i)]; }
  QLineEdit* trendSizeEdit() const { return trendSize_; }
  QLineEdit* timeEdit() const { return time_; }
  QLineEdit* statusEdit() const { return status_; }
  QPushButton* startButton() const { return start_; }
  QPushButton* stopButton() const { return stop_; }
  QPushButton* exportButton() const { return export_; }
  QRadioButton* imperialButton() const { return imperial_; }
  QRadioButton* metricButton() const { return metric_; }

 signals:
  void CloseRequested();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitTimeAxis(Quarn::Chart::ChartCtrl& chart) const;
  void ScheduleRedraw();
  void ResetTrends();

  AppContext& context_;
  int handle_;
  bool firmwareKnown_ = false;
  bool receptionStarted_ = false;
  bool exportInProgress_ = false;
  AcquisitionFlags flags_;
  PostingSink sink_{this};
  MeasurementThread thread_;
  TrendBuffers buffers_;
  // What the series still lack: points appended since the last sync, and how many the window
  // dropped from its front since then.
  std::size_t pendingNew_ = 0;
  std::size_t pendingDrop_ = 0;
  QElapsedTimer sinceRedraw_;
  QTimer* redrawTimer_;
  std::vector<double> scratch_;

  std::array<Quarn::Chart::ChartCtrl*, kCharts> charts_{};
  // The bottom axes show a range the view set (the empty window, or the second around a single
  // instant) and turn automatic once samples span time.
  bool timeAxisHeld_ = true;
  std::array<boost::shared_ptr<Quarn::Chart::Series>, kCharts> series_{};
  std::array<QComboBox*, kCharts> channel_{};
  std::array<QComboBox*, kCharts> axis_{};
  std::array<QLineEdit*, kCharts> value_{};
  Quarn::Chart::ChartCtrl* active_ = nullptr;
  QLineEdit* trendSize_;
  QLineEdit* time_;
  QLineEdit* status_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* export_;
  QRadioButton* imperial_;
  QRadioButton* metric_;
};

}  // namespace kmx::app
