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
#include <map>
#include <memory>

#include "core/measurement_cycle.h"
#include "core/posting_sink.h"

class CGridCtrl;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTimer;

namespace Quarn::Chart {
class Axis;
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
  // The form's controls by their identifiers, and the one command that is no control (Get Data
  // of both kinds).
  enum ControlId : int {
    // Top row.
    kSettingButton = 1096,
    kStartButton = 1007,
    kStopButton = 1008,
    // Overall box.
    kUnitsCaption = 1091,
    kImperialRadio = 1094,
    kMetricRadio = 1095,
    kTemperatureCaption = 1002,
    kTemperatureEdit = 1003,
    kTemperatureUnitEdit = 1041,
    kTimeCaption = 1004,
    kTimeEdit = 1005,
    kStatusEdit = 1097,
    kExportOverall = 1053,
    kOverallGrid = 1112,
    // Time-wave box.
    kTimewaveCaption = 1098,
    kMeasureTimewave = 1045,
    kPeriodCaption = 1011,
    kPeriodEdit = 1012,
    kPeriodUnit = 1013,
    kExportTimewave = 1050,
    kTimewaveXAuto = 1099,
    kTimewaveXMin = 1100,
    kTimewaveXTilde = 1101,
    kTimewaveXMax = 1102,
    kTimewaveXSet = 1103,
    kTimewaveYAuto = 1104,
    kTimewaveYMin = 1105,
    kTimewaveYTilde = 1015,
    kTimewaveYMax = 1106,
    kTimewaveYSet = 1107,
    kTimewaveCursor = 1019,
    kTimewaveChart = 1009,
    kGetTimewave = 1039,
    // Spectrum box.
    kSpectrumCaption = 1108,
    kMeasureSpectrum = 1048,
    kRangeCaption = 1109,
    kRangeEdit = 1110,
    kRangeUnit = 1111,
    kExportSpectrum = 1052,
    kSpectrumXAuto = 1030,
    kSpectrumXLog = 1031,
    kSpectrumXMin = 1033,
    kSpectrumXTilde = 1032,
    kSpectrumXMax = 1034,
    kSpectrumXSet = 1035,
    kSpectrumYAuto = 1022,
    kSpectrumYLog = 1023,
    kSpectrumYMin = 1025,
    kSpectrumYTilde = 1024,
    kSpectrumYMax = 1026,
    kSpectrumYSet = 1027,
    kSpectrumCursor = 1028,
    kPeakCursor = 1029,
    kSpectrumChart = 1020,
    kGetSpectrum = 1043,
    kFftTypeButton = 1134,
    kGetBoth = 1113,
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

  bool IsRunning() const;
  bool IsOpened() const { return opened_; }
  // True from Stop until the thread has left and reception is off.
  bool IsStopping() const { return stopping_; }

  // Local time of Measure and the exports' dates; tests fix it.
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  // Poll sleeps of the acquisition thread; tests may shorten them.
  void SetSleeper(MeasurementCycle::Sleeper sleep) { sleep_ = std::move(sleep); }

  // The control with that identifier (null for none, and for the Get Data command).
  QWidget* Control(int id) const;

  // What tests look at beyond the controls (measurement_view_probe.h).
  class TestProbe;

 signals:
  // Asks the main frame to run the sensor settings command.
  void SensorSettingRequested();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct AxisControls;
  struct ChartBoxLayout;
  struct ChartBox;

  void BuildForm();
  QGroupBox* BuildOverallBox();
  // One chart box: its top row, the axis rows, the cursor checks and the chart.
  ChartBox BuildChartBox(const ChartBoxLayout& layout);
  QGridLayout* BuildAxisRows(const ChartBoxLayout& layout, ChartBox& built);
  void ConnectControls();
  // Registers a control under its identifier.
  template <typename W>
  W* Add(int id, W* widget);

  void SetUpTimewaveChart();
  void SetUpSpectrumChart();
  // The zoom tool (mouse wheel on) and the pan tool of both charts.
  static void AddZoomAndPanTools(Quarn::Chart::ChartCtrl& chart);
  // A line cursor at X 0 that a click in the plot moves, with its value marker shown.
  static boost::shared_ptr<Quarn::Chart::Cursor> NewLineCursor(Quarn::Chart::ChartCtrl& chart,
                                                               const wchar_t* name);
  // Three empty series, named and coloured by axis, added to the chart.
  static std::array<boost::shared_ptr<Quarn::Chart::Series>, 3> AddAxisSeries(
      Quarn::Chart::ChartCtrl& chart);
  void PushValues();
  // Shows an axis's automatic flag and range in its check and edits.
  void MirrorAxis(int check);
  void MirrorChart(const Quarn::Chart::ChartNotify& notify, bool spectrum);
  Quarn::Chart::Axis& AxisOf(const AxisControls& c) const;
  // Makes the axis automatic; the bottom axis of an empty chart shows the period or range set.
  void ApplyAutoScale(AxisControls& c);
  bool ChartEmpty(bool spectrum) const;
  bool ExchangeRanges(bool showMessage);
  void PostCommand(int command);
  void ShowSamples(const SampleBlock& block);
  // Enables each export while its data is shown.
  void UpdateExports();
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
  // What the charts and the grid show was measured: a waveform since Start and the last period
  // change, a spectrum of the current FFT type since Start, overall values in the current units.
  bool timewaveShown_ = false;
  bool spectrumShown_ = false;
  bool overallShown_ = false;
  // The bottom axis of the time-wave [0] or spectrum [1] chart is automatic by its check but
  // fixed at the period or range while its chart has no data.
  bool bottomHeld_[2] = {false, false};

  // Values exchanged with the edits.
  double periodValue_ = 0.3;
  double rangeValue_ = 5000.0;

  // Controls.
  std::map<int, QWidget*> controls_;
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
  QSplitter* splitter_ = nullptr;
  bool splitterMoved_ = false;
  QPushButton* measureTimewave_ = nullptr;
  QLineEdit* period_ = nullptr;
  QPushButton* exportTimewave_ = nullptr;
  QCheckBox* timewaveCursorCheck_ = nullptr;
  QPushButton* getTimewave_ = nullptr;
  QPushButton* measureSpectrum_ = nullptr;
  QLineEdit* range_ = nullptr;
  QPushButton* exportSpectrum_ = nullptr;
  QCheckBox* spectrumXLog_ = nullptr;
  QCheckBox* spectrumYLog_ = nullptr;
  QCheckBox* spectrumCursorCheck_ = nullptr;
  QCheckBox* peakCursorCheck_ = nullptr;
  QPushButton* getSpectrum_ = nullptr;
  QPushButton* fftTypeButton_ = nullptr;
  std::unique_ptr<AxisControls[]> axes_;  // time wave X, Y; spectrum X, Y

  // Charts.
  Quarn::Chart::ChartCtrl* timewaveChart_ = nullptr;
  Quarn::Chart::ChartCtrl* spectrumChart_ = nullptr;
  Quarn::Chart::ChartCtrl* focused_ = nullptr;
  std::array<boost::shared_ptr<Quarn::Chart::Series>, 3> timewaveSeries_;
  std::array<boost::shared_ptr<Quarn::Chart::Series>, 3> spectrumSeries_;
  boost::shared_ptr<Quarn::Chart::Cursor> timewaveCursor_, spectrumCursor_, peakCursor_;
};

}  // namespace kmx::app
