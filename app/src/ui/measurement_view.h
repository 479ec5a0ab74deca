// The measurement view of one sensor: the overall grid, the time-wave and spectrum charts, and the
// controls that start, stop and measure, switch units, set the chart ranges and export CSV files.
// Thin over the acquisition cycle, the overall texts, the fetch progress and the CSV writers.
#pragma once

#include <QFont>
#include <QWidget>

#include <kmx/systemtime.h>

#include <array>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>

#include "core/measurement_cycle.h"
#include "core/posting_sink.h"

class CGridCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace Quarn::Chart {
class ChartCtrl;
class Cursor;
class Series;
struct ChartNotify;
}  // namespace Quarn::Chart

namespace kmx::app {

struct AppContext;

class MeasurementView : public QWidget {
  Q_OBJECT
 public:
  // The form's control identifiers where the view's logic names them.
  enum Command : int {
    kTimewaveXAuto = 1099, kTimewaveYAuto = 1104, kSpectrumXAuto = 1030, kSpectrumYAuto = 1022,
    kGetTimewave = 1039, kGetSpectrum = 1043, kGetBoth = 1113,
  };

  using Clock = std::function<SYSTEMTIME()>;

  MeasurementView(AppContext& context, int sensorHandle, QWidget* parent = nullptr);
  // Stops the acquisition (run flag, join, reception off) before anything is destroyed.
  ~MeasurementView() override;

  // The opening steps: sampling parameters, ranges, grid and charts. False when a read failed
  // (its box shown); the view then stays empty and Start, Measure and the exports do nothing.
  bool OnInitialUpdate();

  // Commands of the form.
  void OnStart();
  void OnStop();
  void OnMeasure(bool spectrumSide);
  void OnGetData(int command);
  void OnUnitSwitch(bool metric);
  void OnPeriodChanged(const QString& text);
  void OnRangeChanged(const QString& text);
  void OnFftTypeChange();
  void OnAutoScale(int check);
  void OnSetRange(int check);
  void OnLogSwitch(bool spectrumLeftAxis);
  void OnCursorCheck(int check);
  void OnExportWaveform();
  void OnExportFft();
  void OnExportOverall();
  void UpdateMeasurementControls();
  // True from Stop until the thread has left and reception is off.
  bool IsStopping() const { return stopping_; }

  // Local time of Measure and the exports' dates; tests fix it.
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  // Poll sleeps of the acquisition thread; tests may shorten them.
  void SetSleeper(MeasurementCycle::Sleeper sleep) { sleep_ = std::move(sleep); }

  bool IsRunning() const;
  bool IsOpened() const { return opened_; }
  int samples() const { return samples_; }
  int lines() const { return lines_; }
  float dt() const { return dt_; }
  float df() const { return df_; }
  int fftType() const { return fftType_; }
  AcquisitionFlags& flags() { return flags_; }
  CGridCtrl* grid() const { return grid_; }
  Quarn::Chart::ChartCtrl* timewaveChart() const { return timeChart_; }
  Quarn::Chart::ChartCtrl* spectrumChart() const { return specChart_; }
  Quarn::Chart::ChartCtrl* focusedChart() const { return focused_; }
  const std::array<boost::shared_ptr<Quarn::Chart::Series>, 3>& timewaveSeries() const { return waveSeries_; }
  const std::array<boost::shared_ptr<Quarn::Chart::Series>, 3>& spectrumSeries() const { return specSeries_; }
  // The time wave's cursor "C", the spectrum's "C" and its peak cursor "PC".
  const boost::shared_ptr<Quarn::Chart::Cursor>& timewaveCursor() const { return waveCursorObj_; }
  const boost::shared_ptr<Quarn::Chart::Cursor>& spectrumCursor() const { return specCursorObj_; }
  const boost::shared_ptr<Quarn::Chart::Cursor>& peakCursor() const { return peakCursorObj_; }
  QCheckBox* cursorCheck(int check) const;  // 1019, 1028 or 1029
  // The acquisition's messages posted and not yet handled, and the refreshes handled.
  long long queuedMessages() const { return sink_.posted() - handled_; }
  int refreshesHandled() const { return refreshesHandled_; }

  QPushButton* startButton() const { return start_; }
  QPushButton* stopButton() const { return stop_; }
  QPushButton* measureButton(bool spectrum) const { return spectrum ? measureSpec_ : measureWave_; }
  QPushButton* exportButton(int which) const;  // 0 waveform, 1 fft, 2 overall
  QPushButton* fftTypeButton() const { return fftTypeButton_; }
  QRadioButton* metricRadio() const { return metric_; }
  QRadioButton* imperialRadio() const { return imperial_; }
  QLineEdit* temperatureEdit() const { return temperature_; }
  QLineEdit* temperatureUnitEdit() const { return temperatureUnit_; }
  QLineEdit* timeEdit() const { return time_; }
  QLineEdit* statusEdit() const { return status_; }
  QLineEdit* periodEdit() const { return period_; }
  QLineEdit* rangeEdit() const { return range_; }
  QCheckBox* autoCheck(int check) const;
  // The spectrum's "Y Log" (left axis) or "X Log" check.
  QCheckBox* logCheck(bool leftAxis) const { return leftAxis ? specYLog_ : specXLog_; }
  QLineEdit* rangeEdit(int check, bool maximum) const;

 signals:
  // Asks the main frame to run the sensor settings command.
  void SensorSettingRequested();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct AxisControls;
  void BuildForm();
  void SetUpTimewaveChart();
  void SetUpSpectrumChart();
  // The zoom tool (mouse wheel on) and the pan tool of both charts.
  static void AddZoomAndPanTools(Quarn::Chart::ChartCtrl& chart);
  // A line cursor at X 0 that a click in the plot moves, with its value marker shown.
  static boost::shared_ptr<Quarn::Chart::Cursor> NewLineCursor(Quarn::Chart::ChartCtrl& chart, const wchar_t* name);
  void PushValues();
  void MirrorAxis(const Quarn::Chart::ChartNotify& notify, bool spectrum);
  bool ExchangeRanges(bool showMessage);
  void PostCommand(int command);
  void ShowSamples(const SampleBlock& block);
  void Message(const QString& text, MessageIcon icon);
  AxisControls& Controls(int check);
  void HandleKey(int key);
  void FinishStop();

  AppContext& context_;
  int sensorHandle_;
  Clock clock_;
  MeasurementCycle::Sleeper sleep_;

  // Acquisition.
  AcquisitionFlags flags_;
  PostingSink sink_{this};
  MeasurementThread thread_;
  bool opened_ = false;
  bool receptionStarted_ = false;
  bool stopping_ = false;
  QTimer* stopPoll_ = nullptr;
  bool sensorIdentified_ = false;
  float dt_ = 7.5e-5f;
  float df_ = 0.8138f;
  int fftType_ = 0;
  int samples_ = 0;
  int lines_ = 0;
  int ctrlHeld_ = 0;
  SYSTEMTIME measureTime_{}, timewaveTime_{}, spectrumTime_{};
  int refreshesHandled_ = 0;
  long long handled_ = 0;

  // Values exchanged with the edits.
  double period_value_ = 0.3;
  double range_value_ = 5000.0;

  // Controls.
  QPushButton* setting_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* stop_ = nullptr;
  QRadioButton* imperial_ = nullptr;
  QRadioButton* metric_ = nullptr;
  QLineEdit* temperature_ = nullptr;
  QLineEdit* temperatureUnit_ = nullptr;
  QLineEdit* time_ = nullptr;
  QLineEdit* status_ = nullptr;
  QPushButton* exportOverall_ = nullptr;
  CGridCtrl* grid_ = nullptr;
  QFont gridFont_;
  QPushButton* measureWave_ = nullptr;
  QLineEdit* period_ = nullptr;
  QPushButton* exportWave_ = nullptr;
  QCheckBox* waveCursor_ = nullptr;
  QPushButton* getWave_ = nullptr;
  QPushButton* measureSpec_ = nullptr;
  QLineEdit* range_ = nullptr;
  QPushButton* exportSpec_ = nullptr;
  QCheckBox* specXLog_ = nullptr;
  QCheckBox* specYLog_ = nullptr;
  QCheckBox* specCursor_ = nullptr;
  QCheckBox* specPeakCursor_ = nullptr;
  QPushButton* getSpec_ = nullptr;
  QPushButton* fftTypeButton_ = nullptr;
  std::unique_ptr<AxisControls[]> axes_;  // time wave X, Y; spectrum X, Y

  // Charts.
  Quarn::Chart::ChartCtrl* timeChart_ = nullptr;
  Quarn::Chart::ChartCtrl* specChart_ = nullptr;
  Quarn::Chart::ChartCtrl* focused_ = nullptr;
  std::array<boost::shared_ptr<Quarn::Chart::Series>, 3> waveSeries_;
  std::array<boost::shared_ptr<Quarn::Chart::Series>, 3> specSeries_;
  boost::shared_ptr<Quarn::Chart::Cursor> waveCursorObj_, specCursorObj_, peakCursorObj_;
};

}  // namespace kmx::app
