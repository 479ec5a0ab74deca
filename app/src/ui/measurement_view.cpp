#include "ui/measurement_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <boost/make_shared.hpp>
#include <kmxlink/kmxlink.h>
#include <quarn/chart/axis.h>
#include <quarn/chart/axis_pan_tool.h>
#include <quarn/chart/axis_zoom_tool.h>
#include <quarn/chart/chart_ctrl.h>
#include <quarn/chart/chart_message.h>
#include <quarn/chart/cursor.h>
#include <quarn/chart/cursor_tracker.h>
#include <quarn/chart/line_cursor.h>
#include <quarn/chart/line_series.h>
#include <quarn/number_format.h>
#include <tabulon/grid_ctrl.h>

#include <cmath>

#include "core/measurement_csv.h"
#include "core/name_tables.h"
#include "core/sensor_link.h"
#include "platform/user_prompt.h"
#include "ui/app_context.h"
#include "ui/get_data_progress_dlg.h"
#include "ui/overall_grid.h"
#include "ui/wait_cursor.h"

namespace kmx::app {
namespace {

using Quarn::Chart::ChartCtrl;

SYSTEMTIME LocalNow() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  SYSTEMTIME s{};
  s.wYear = static_cast<uint16_t>(d.year());
  s.wMonth = static_cast<uint16_t>(d.month());
  s.wDayOfWeek = static_cast<uint16_t>(d.dayOfWeek() % 7);
  s.wDay = static_cast<uint16_t>(d.day());
  s.wHour = static_cast<uint16_t>(t.hour());
  s.wMinute = static_cast<uint16_t>(t.minute());
  s.wSecond = static_cast<uint16_t>(t.second());
  s.wMilliseconds = static_cast<uint16_t>(t.msec());
  return s;
}

QString WithCode(const char* format, int code) { return QString::asprintf(format, code); }

// Numbers in the edits as the form's data exchange writes them.
QString EditNumber(double v) { return QString::number(v, 'g', 15); }

bool ParseNumber(const QLineEdit* edit, double* value) {
  bool ok = false;
  const double v = edit->text().trimmed().toDouble(&ok);
  if (ok && std::isfinite(v)) *value = v;
  return ok && std::isfinite(v);
}

QString SpectrumEditText(double v) {
  return QString::fromStdWString(Quarn::ToFloatingPointString(v, 6, Quarn::SignificantDigits, true));
}

constexpr COLORREF kAxisColours[3] = {0x00C78534, 0x0076AF3E, 0x002592D6};  // X, Y, Z as 0x00BBGGRR

}  // namespace

// One axis with its Auto Scale check, its two edits and its Set button.
struct MeasurementView::AxisControls {
  int check = 0;
  bool spectrum = false;
  bool horizontal = false;
  QCheckBox* autoScale = nullptr;
  QLineEdit* minimum = nullptr;
  QLineEdit* maximum = nullptr;
  QPushButton* set = nullptr;
  double minValue = 0.0;
  double maxValue = 0.0;
};

MeasurementView::MeasurementView(AppContext& context, int sensorHandle, QWidget* parent)
    : QWidget(parent),
      context_(context),
      sensorHandle_(sensorHandle),
      clock_(LocalNow),
      thread_(context.link, flags_, sink_),
      axes_(new AxisControls[4]) {
  setObjectName(QStringLiteral("MeasurementView"));
  stopPoll_ = new QTimer(this);
  stopPoll_->setInterval(5);
  connect(stopPoll_, &QTimer::timeout, this, [this] {
    if (!thread_.IsAlive()) FinishStop();
  });
  flags_.unitSystem = context_.runtime.UnitSystem;
  gridFont_ = QFont(QStringLiteral("Arial"));
  gridFont_.setPixelSize(16);
  BuildForm();
}

MeasurementView::~MeasurementView() {
  WaitCursor wait;
  thread_.Stop();
  // Only this view's Start switches reception on; a view that never did leaves the port alone.
  if (receptionStarted_) context_.link.StopRecv(sensorHandle_);
  // Messages still queued for the view go with it, and their records with them.
}

QPushButton* MeasurementView::exportButton(int which) const {
  return which == 0 ? exportWave_ : which == 1 ? exportSpec_ : exportOverall_;
}

MeasurementView::AxisControls& MeasurementView::Controls(int check) {
  switch (check) {
    case kTimewaveXAuto: return axes_[0];
    case kTimewaveYAuto: return axes_[1];
    case kSpectrumXAuto: return axes_[2];
    default: return axes_[3];
  }
}

QCheckBox* MeasurementView::autoCheck(int check) const {
  return const_cast<MeasurementView*>(this)->Controls(check).autoScale;
}

QCheckBox* MeasurementView::cursorCheck(int check) const {
  return check == 1019 ? waveCursor_ : check == 1028 ? specCursor_ : specPeakCursor_;
}

QLineEdit* MeasurementView::rangeEdit(int check, bool maximum) const {
  AxisControls& c = const_cast<MeasurementView*>(this)->Controls(check);
  return maximum ? c.maximum : c.minimum;
}

void MeasurementView::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto button = [this](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  auto readOnly = [this](const QString& name) {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    e->setObjectName(name);
    return e;
  };

  auto* top = new QHBoxLayout;
  setting_ = button(QStringLiteral("KMX Setting"), "kmxSetting");
  start_ = button(QStringLiteral("Start"), "start");
  stop_ = button(QStringLiteral("Stop"), "stop");
  top->addWidget(setting_);
  top->addWidget(start_);
  top->addWidget(stop_);
  top->addStretch();
  layout->addLayout(top);

  // Overall box.
  auto* overall = new QGroupBox(this);
  auto* ov = new QVBoxLayout(overall);
  auto* ovTop = new QHBoxLayout;
  auto* unitsLabel = new QLabel(QStringLiteral("Units:"), overall);
  imperial_ = new QRadioButton(QStringLiteral("Imperial"), overall);
  metric_ = new QRadioButton(QStringLiteral("Metric"), overall);
  unitsLabel->setBuddy(imperial_);
  auto* tempLabel = new QLabel(QStringLiteral("Temperature:"), overall);
  temperature_ = readOnly(QStringLiteral("temperature"));
  temperatureUnit_ = readOnly(QStringLiteral("temperatureUnit"));
  temperatureUnit_->setAccessibleName(QStringLiteral("Temperature unit"));
  tempLabel->setBuddy(temperature_);
  auto* timeLabel = new QLabel(QStringLiteral("Time:"), overall);
  time_ = readOnly(QStringLiteral("time"));
  timeLabel->setBuddy(time_);
  status_ = readOnly(QStringLiteral("status"));
  status_->setAccessibleName(QStringLiteral("Status"));
  exportOverall_ = button(QStringLiteral("Export CSV"), "exportOverall");
  exportOverall_->setAccessibleName(QStringLiteral("Export CSV"));
  exportOverall_->setAccessibleDescription(QStringLiteral("Overall values"));
  for (QWidget* w : std::initializer_list<QWidget*>{unitsLabel, imperial_, metric_, tempLabel, temperature_,
                                                     temperatureUnit_, timeLabel, time_, status_, exportOverall_}) {
    ovTop->addWidget(w);
  }
  ov->addLayout(ovTop);
  grid_ = new CGridCtrl(0, 0, 0, 0, overall);
  grid_->setObjectName(QStringLiteral("Grid Overall"));
  grid_->setAccessibleName(QStringLiteral("Grid Overall"));
  grid_->SetDlgCtrlID(1112);
  grid_->setMinimumHeight(25 * 18);
  ov->addWidget(grid_, 1);
  layout->addWidget(overall, 3);

  // The two chart boxes side by side.
  auto* charts = new QHBoxLayout;
  auto axisRow = [&](QGridLayout* g, int row, AxisControls& c, int check, bool spectrum, bool horizontal,
                     const QString& caption, const QString& accessible) {
    c.check = check;
    c.spectrum = spectrum;
    c.horizontal = horizontal;
    c.autoScale = new QCheckBox(caption, this);
    c.minimum = new QLineEdit(this);
    c.maximum = new QLineEdit(this);
    c.minimum->setAccessibleName(accessible + QStringLiteral(" minimum"));
    c.maximum->setAccessibleName(accessible + QStringLiteral(" maximum"));
    c.set = new QPushButton(QStringLiteral("Set"), this);
    c.set->setAccessibleName(QStringLiteral("Set"));
    c.set->setAccessibleDescription(accessible);
    g->addWidget(c.autoScale, row, 0);
    g->addWidget(c.minimum, row, 1);
    g->addWidget(new QLabel(QStringLiteral("~"), this), row, 2);
    g->addWidget(c.maximum, row, 3);
    g->addWidget(c.set, row, 4);
    connect(c.autoScale, &QCheckBox::clicked, this, [this, check] { OnAutoScale(check); });
    connect(c.set, &QPushButton::clicked, this, [this, check] { OnSetRange(check); });
  };

  auto* waveBox = new QGroupBox(QStringLiteral("Timewave"), this);
  auto* wv = new QVBoxLayout(waveBox);
  auto* wTop = new QHBoxLayout;
  measureWave_ = button(QStringLiteral("Measure"), "measureTimewave");
  measureWave_->setAccessibleDescription(QStringLiteral("Timewave"));
  auto* periodLabel = new QLabel(QStringLiteral("Time Period:"), waveBox);
  period_ = new QLineEdit(waveBox);
  period_->setObjectName(QStringLiteral("period"));
  periodLabel->setBuddy(period_);
  exportWave_ = button(QStringLiteral("Export CSV"), "exportTimewave");
  exportWave_->setAccessibleDescription(QStringLiteral("Timewave"));
  for (QWidget* w : std::initializer_list<QWidget*>{measureWave_, periodLabel, period_,
                                                     new QLabel(QStringLiteral("Sec."), waveBox), exportWave_}) {
    wTop->addWidget(w);
  }
  wv->addLayout(wTop);
  auto* wGrid = new QGridLayout;
  axisRow(wGrid, 0, axes_[0], kTimewaveXAuto, false, true, QStringLiteral("X Auto Scale"), QStringLiteral("Timewave X"));
  axisRow(wGrid, 1, axes_[1], kTimewaveYAuto, false, false, QStringLiteral("Y Auto Scale"), QStringLiteral("Timewave Y"));
  waveCursor_ = new QCheckBox(QStringLiteral("Cursor"), waveBox);
  wGrid->addWidget(waveCursor_, 2, 0);
  wv->addLayout(wGrid);
  timeChart_ = new ChartCtrl;
  timeChart_->Create(Quarn::Chart::CRect(0, 0, 400, 300), waveBox, 1009);
  timeChart_->setObjectName(QStringLiteral("timewaveChart"));
  timeChart_->setAccessibleName(QStringLiteral("Timewave chart"));
  timeChart_->setMinimumSize(200, 150);
  wv->addWidget(timeChart_, 1);
  getWave_ = button(QStringLiteral("Get Data"), "getTimewave");
  getWave_->hide();
  charts->addWidget(waveBox);

  auto* specBox = new QGroupBox(QStringLiteral("Spectrum"), this);
  auto* sv = new QVBoxLayout(specBox);
  auto* sTop = new QHBoxLayout;
  measureSpec_ = button(QStringLiteral("Measure"), "measureSpectrum");
  measureSpec_->setAccessibleDescription(QStringLiteral("Spectrum"));
  auto* rangeLabel = new QLabel(QStringLiteral("Frequency:"), specBox);
  range_ = new QLineEdit(specBox);
  range_->setObjectName(QStringLiteral("range"));
  rangeLabel->setBuddy(range_);
  exportSpec_ = button(QStringLiteral("Export CSV"), "exportSpectrum");
  exportSpec_->setAccessibleDescription(QStringLiteral("Spectrum"));
  fftTypeButton_ = button(QString::fromStdWString(std::wstring(FftTypeTexts[0])), "fftType");
  fftTypeButton_->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{measureSpec_, rangeLabel, range_,
                                                     new QLabel(QStringLiteral("Hz"), specBox), exportSpec_,
                                                     fftTypeButton_}) {
    sTop->addWidget(w);
  }
  sv->addLayout(sTop);
  auto* sGrid = new QGridLayout;
  axisRow(sGrid, 0, axes_[2], kSpectrumXAuto, true, true, QStringLiteral("X Auto Scale"), QStringLiteral("Spectrum X"));
  specXLog_ = new QCheckBox(QStringLiteral("X Log"), specBox);
  sGrid->addWidget(specXLog_, 0, 5);
  axisRow(sGrid, 1, axes_[3], kSpectrumYAuto, true, false, QStringLiteral("Y Auto Scale"), QStringLiteral("Spectrum Y"));
  specYLog_ = new QCheckBox(QStringLiteral("Y Log"), specBox);
  sGrid->addWidget(specYLog_, 1, 5);
  specCursor_ = new QCheckBox(QStringLiteral("Cursor"), specBox);
  specPeakCursor_ = new QCheckBox(QStringLiteral("Peak Cursor"), specBox);
  sGrid->addWidget(specCursor_, 2, 0);
  sGrid->addWidget(specPeakCursor_, 2, 1);
  sv->addLayout(sGrid);
  specChart_ = new ChartCtrl;
  specChart_->Create(Quarn::Chart::CRect(0, 0, 400, 300), specBox, 1020);
  specChart_->setObjectName(QStringLiteral("spectrumChart"));
  specChart_->setAccessibleName(QStringLiteral("Spectrum chart"));
  specChart_->setMinimumSize(200, 150);
  sv->addWidget(specChart_, 1);
  getSpec_ = button(QStringLiteral("Get Data"), "getSpectrum");
  getSpec_->hide();
  charts->addWidget(specBox);
  layout->addLayout(charts, 4);

  // Form defaults until the opening reads the sensor.
  axes_[0].minValue = 0.0; axes_[0].maxValue = 0.5;
  axes_[1].minValue = -1.0; axes_[1].maxValue = 1.0;
  axes_[2].minValue = 0.0; axes_[2].maxValue = 5000.0;
  axes_[3].minValue = -1.0; axes_[3].maxValue = 1.0;
  for (int i = 0; i < 4; ++i) axes_[i].autoScale->setChecked(true);
  waveCursor_->setChecked(true);

  connect(setting_, &QPushButton::clicked, this, &MeasurementView::SensorSettingRequested);
  connect(start_, &QPushButton::clicked, this, &MeasurementView::OnStart);
  connect(stop_, &QPushButton::clicked, this, &MeasurementView::OnStop);
  connect(measureWave_, &QPushButton::clicked, this, [this] { OnMeasure(false); });
  connect(measureSpec_, &QPushButton::clicked, this, [this] { OnMeasure(true); });
  connect(getWave_, &QPushButton::clicked, this, [this] { OnGetData(kGetTimewave); });
  connect(getSpec_, &QPushButton::clicked, this, [this] { OnGetData(kGetSpectrum); });
  connect(imperial_, &QRadioButton::clicked, this, [this] { OnUnitSwitch(false); });
  connect(metric_, &QRadioButton::clicked, this, [this] { OnUnitSwitch(true); });
  connect(period_, &QLineEdit::textEdited, this, &MeasurementView::OnPeriodChanged);
  connect(range_, &QLineEdit::textEdited, this, &MeasurementView::OnRangeChanged);
  connect(fftTypeButton_, &QPushButton::clicked, this, &MeasurementView::OnFftTypeChange);
  connect(specYLog_, &QCheckBox::clicked, this, [this] { OnLogSwitch(true); });
  connect(specXLog_, &QCheckBox::clicked, this, [this] { OnLogSwitch(false); });
  connect(waveCursor_, &QCheckBox::clicked, this, [this] { OnCursorCheck(1019); });
  connect(specCursor_, &QCheckBox::clicked, this, [this] { OnCursorCheck(1028); });
  connect(specPeakCursor_, &QCheckBox::clicked, this, [this] { OnCursorCheck(1029); });
  connect(exportWave_, &QPushButton::clicked, this, &MeasurementView::OnExportWaveform);
  connect(exportSpec_, &QPushButton::clicked, this, &MeasurementView::OnExportFft);
  connect(exportOverall_, &QPushButton::clicked, this, &MeasurementView::OnExportOverall);

  // The arrow keys belong to the charts' axes and cursors, whichever chart has the focus.
  for (ChartCtrl* chart : {timeChart_, specChart_}) chart->installEventFilter(this);
  installEventFilter(this);
  timeChart_->ConnectNotify([this](const Quarn::Chart::ChartNotify& n) {
    if (n.code == Quarn::Chart::NM_CHART_AXIS_CHANGED) MirrorAxis(n, false);
    return 0L;
  });
  specChart_->ConnectNotify([this](const Quarn::Chart::ChartNotify& n) {
    if (n.code == Quarn::Chart::NM_CHART_AXIS_CHANGED) MirrorAxis(n, true);
    return 0L;
  });
}

void MeasurementView::Message(const QString& text, MessageIcon icon) {
  context_.prompt.ShowMessage(this, {text, icon});
}

bool MeasurementView::OnInitialUpdate() {
  SensorLink& link = context_.link;
  bool connected = false;
  auto fail = [this](const char* format, int rc) {
    Message(WithCode(format, rc), MessageIcon::Warning);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->showMinimized();
    UpdateMeasurementControls();
    return false;
  };
  if (link.IsConnected(sensorHandle_, &connected) == KMX_OK) {
    int major = 0, minor = 0, patch = 0;
    sensorIdentified_ = false;
    if (const int rc = link.GetFirmwareVersion(sensorHandle_, &major, &minor, &patch); rc != KMX_OK) {
      return fail("Get FW Version failed! Error Code = %d", rc);
    }
    sensorIdentified_ = true;
    if (const int rc = link.GetSensorDeltaFrequency(sensorHandle_, &df_); rc != KMX_OK) {
      return fail("Get Delta Frequency failed! Error Code = %d", rc);
    }
    if (const int rc = link.GetSensorDeltaTime(sensorHandle_, &dt_); rc != KMX_OK) {
      return fail("Get Delta Time failed! Error Code = %d", rc);
    }
    fftTypeButton_->show();
    int16_t type = 0;
    if (const int rc = link.ReadFFTTypeInfo(sensorHandle_, &type); rc != KMX_OK) {
      return fail("Get FFT Type Unit failed! Error Code = %d", rc);
    }
    fftType_ = type >= 0 && type <= 2 ? type : 0;  // an unknown type is shown as the first one
    fftTypeButton_->setText(QString::fromStdWString(std::wstring(FftTypeTexts[fftType_])));
    const double period = std::round(context_.runtime.timewavePeriod * 100.0) / 100.0;
    const double range = std::round(context_.runtime.spectrumRange);
    context_.runtime.timewavePeriod = period;
    context_.runtime.spectrumRange = range;
    period_value_ = period;
    range_value_ = range;
    axes_[0].minValue = 0; axes_[0].maxValue = period;
    axes_[1].minValue = -5; axes_[1].maxValue = 5;
    axes_[2].minValue = 0; axes_[2].maxValue = range;
    axes_[3].minValue = 0; axes_[3].maxValue = 25;
    int samples = 0;
    UserMessage refused;
    if (!ComputeSampleCounts(period, range, dt_, df_, &samples, &lines_, &refused)) lines_ = 0;
  }
  temperatureUnit_->setText(QString::fromStdWString(std::wstring(TemperatureUnitTexts[context_.runtime.UnitSystem == 1])));
  PushValues();
  BuildOverallGrid(*grid_, context_.runtime.UnitSystem, gridFont_);
  SetUpTimewaveChart();
  SetUpSpectrumChart();
  opened_ = true;
  focused_ = timeChart_;
  for (int check : {kTimewaveXAuto, kTimewaveYAuto, kSpectrumXAuto, kSpectrumYAuto}) PostCommand(check);
  for (QPushButton* b : {exportWave_, exportSpec_, exportOverall_}) b->setEnabled(false);
  (context_.runtime.UnitSystem == 1 ? metric_ : imperial_)->setChecked(true);
  UpdateMeasurementControls();
  return true;
}

void MeasurementView::PushValues() {
  period_->setText(EditNumber(period_value_));
  range_->setText(EditNumber(range_value_));
  for (int i = 0; i < 4; ++i) {
    axes_[i].minimum->setText(EditNumber(axes_[i].minValue));
    axes_[i].maximum->setText(EditNumber(axes_[i].maxValue));
  }
}

void MeasurementView::SetUpTimewaveChart() {
  for (int a = 0; a < 3; ++a) {
    auto series = boost::shared_ptr<Quarn::Chart::Series>(new Quarn::Chart::FastLineSeries(*timeChart_));
    series->SetName(std::wstring(AxisNames[a]));
    series->SetVisible(true);
    series->SetShowInLegend(true);
    series->SetColor(kAxisColours[a]);
    timeChart_->AddSeries(series);
    waveSeries_[a] = series;
  }
  waveCursorObj_ = NewLineCursor(*timeChart_, L"C");
  timeChart_->AddCursor(waveCursorObj_);
  waveCursor_->setChecked(true);
  Quarn::Chart::Axis& left = timeChart_->GetLeftAxis();
  left.SetMinimumOffset(5);
  left.SetMaximumOffset(5);
  left.SetAutomatic(true);
  timeChart_->GetBottomAxis().SetAutomatic(true);
  timeChart_->GetBottomAxis().GetTitle().SetCaption(L"Sec");
  AddZoomAndPanTools(*timeChart_);
  timeChart_->GetLegend().SetVisible(true);
  left.GetTitle().SetCaption(std::wstring(GUnitTexts[context_.runtime.UnitSystem == 1]));
}

boost::shared_ptr<Quarn::Chart::Cursor> MeasurementView::NewLineCursor(ChartCtrl& chart, const wchar_t* name) {
  auto cursor = boost::make_shared<Quarn::Chart::LineCursor>(chart);
  cursor->SetName(name);
  cursor->SetXPos(0.0);
  // A click in the plot moves the cursor there.
  cursor->SetAction(Quarn::Chart::Cursor::ActionMoveToClick);
  cursor->GetMarker().SetVisible(true);
  cursor->GetMarker().SetShowValue(true);
  cursor->SetVisible(true);
  return cursor;
}

void MeasurementView::AddZoomAndPanTools(ChartCtrl& chart) {
  auto zoom = boost::make_shared<Quarn::Chart::AxisZoomTool>(chart);
  zoom->SetMouseWheelEnabled(true);
  chart.AddTool(zoom);
  chart.AddTool(boost::make_shared<Quarn::Chart::AxisPanTool>(chart));
}

void MeasurementView::SetUpSpectrumChart() {
  axes_[3].autoScale->setChecked(true);
  specYLog_->setChecked(false);
  axes_[2].autoScale->setChecked(true);
  specXLog_->setChecked(false);
  axes_[2].minimum->setText(SpectrumEditText(axes_[2].minValue));
  axes_[2].maximum->setText(SpectrumEditText(axes_[2].maxValue));
  axes_[3].minimum->setText(SpectrumEditText(axes_[3].minValue));
  axes_[3].maximum->setText(SpectrumEditText(axes_[3].maxValue));
  specChart_->ClearSeries();
  for (int a = 0; a < 3; ++a) {
    auto series = boost::shared_ptr<Quarn::Chart::Series>(new Quarn::Chart::FastLineSeries(*specChart_));
    series->SetName(std::wstring(AxisNames[a]));
    series->SetVisible(true);
    series->SetShowInLegend(true);
    series->SetColor(kAxisColours[a]);
    specChart_->AddSeries(series);
    specSeries_[a] = series;
  }
  specChart_->ClearCursor();
  specCursorObj_ = NewLineCursor(*specChart_, L"C");
  specChart_->AddCursor(specCursorObj_);
  specCursor_->setChecked(true);
  // Added last, so the peak cursor is the active one the arrow keys step from peak to peak.
  peakCursorObj_ = NewLineCursor(*specChart_, L"PC");
  peakCursorObj_->GetTracker().SetStyle(Quarn::Chart::CursorTracker::Peaks);
  specChart_->AddCursor(peakCursorObj_);
  specPeakCursor_->setChecked(true);
  specChart_->ClearTool();
  AddZoomAndPanTools(*specChart_);
  Quarn::Chart::Axis& left = specChart_->GetLeftAxis();
  Quarn::Chart::Axis& bottom = specChart_->GetBottomAxis();
  // The Log checks were just cleared, so are the axes (a rebuild after an FFT-type change).
  left.SetLogarithmic(false);
  bottom.SetLogarithmic(false);
  left.SetMinimumOffset(5);
  left.SetMaximumOffset(5);
  left.SetAutomatic(true);
  bottom.SetAutomatic(true);
  bottom.GetTitle().SetCaption(L"Hz");
  left.GetTitle().SetCaption(std::wstring(FftUnitTexts[fftType_]));
  specChart_->Invalidate(true);
}

void MeasurementView::PostCommand(int command) {
  QTimer::singleShot(0, this, [this, command] {
    switch (command) {
      case kTimewaveXAuto:
      case kTimewaveYAuto:
      case kSpectrumXAuto:
      case kSpectrumYAuto: OnAutoScale(command); break;
      default: OnGetData(command); break;
    }
  });
}

bool MeasurementView::IsRunning() const {
  bool receiving = false;
  if (context_.link.IsRecv(sensorHandle_, &receiving) != KMX_OK) receiving = false;
  return receiving && thread_.HasThread() && thread_.IsAlive();
}

void MeasurementView::UpdateMeasurementControls() {
  const bool running = IsRunning() && !stopping_;
  start_->setEnabled(!running && !stopping_);
  stop_->setEnabled(running);
  const bool requests = flags_.timewaveRequested || flags_.spectrumRequested || flags_.triggerRequested;
  measureWave_->setEnabled(running && !requests);
  measureSpec_->setEnabled(running && !requests);
  const bool getData = running && !flags_.timewaveRequested && !flags_.spectrumRequested && flags_.acquisitionReady;
  getWave_->setEnabled(getData);
  getSpec_->setEnabled(getData);
  getWave_->hide();
  getSpec_->hide();
  period_->setEnabled(!running);
  range_->setEnabled(!running);
  fftTypeButton_->setEnabled(!running);
  imperial_->setEnabled(true);
  metric_->setEnabled(true);
}

bool MeasurementView::ExchangeRanges(bool showMessage) {
  double period = 0, range = 0;
  const bool periodOk = ParseNumber(period_, &period) && period >= 0.01 && period <= 1.0;
  if (!periodOk) {
    if (showMessage) Message(QStringLiteral("Please enter a number between 0.01 and 1."), MessageIcon::Warning);
    return false;
  }
  const bool rangeOk = ParseNumber(range_, &range) && range >= 1.0 && range <= 5000.0;
  if (!rangeOk) {
    if (showMessage) Message(QStringLiteral("Please enter a number between 1 and 5000."), MessageIcon::Warning);
    return false;
  }
  period_value_ = period;
  range_value_ = range;
  for (int i = 0; i < 4; ++i) {
    double v = 0;
    if (ParseNumber(axes_[i].minimum, &v)) axes_[i].minValue = v;
    if (ParseNumber(axes_[i].maximum, &v)) axes_[i].maxValue = v;
  }
  return true;
}

void MeasurementView::OnStart() {
  if (!ExchangeRanges(true)) {
    double period = 0;
    if (!ParseNumber(period_, &period) || period < 0.01) {
      period_value_ = context_.runtime.timewavePeriod;
      period_->setText(QString::number(period_value_, 'f', 6));
    }
    return;
  }
  if (flags_.run || !opened_ || stopping_) return;
  thread_.JoinIfEnded();
  UserMessage refused;
  if (!ComputeSampleCounts(context_.runtime.timewavePeriod, context_.runtime.spectrumRange, dt_, df_, &samples_,
                           &lines_, &refused)) {
    Message(refused.text, refused.icon);
    return;
  }
  flags_.ClearRequests();
  for (int a = 0; a < 3; ++a) {
    for (auto [series, count, step] : {std::tuple{waveSeries_[a].get(), samples_, dt_},
                                       std::tuple{specSeries_[a].get(), lines_, df_}}) {
      series->SetSize(static_cast<unsigned>(count));
      auto& x = series->GetXValues();
      x.SetSequence(true);
      x.SetStartValue(0.0);
      x.SetDeltaValue(static_cast<double>(step));
      series->GetYValues().AssignValue(std::vector<double>(static_cast<std::size_t>(count), 0.0));
    }
  }
  if (const int rc = context_.link.StartRecv(sensorHandle_); rc != KMX_OK) {
    Message(WithCode("Start Receive Error! Code = %d", rc), MessageIcon::Error);
  } else {
    receptionStarted_ = true;
    timeChart_->Invalidate(true);
    specChart_->Invalidate(true);
    status_->clear();
    flags_.unitSystem = context_.runtime.UnitSystem;
    thread_.Start({sensorHandle_, samples_, lines_, sensorIdentified_}, sleep_);
    exportOverall_->setEnabled(true);
  }
  UpdateMeasurementControls();
}

void MeasurementView::OnStop() {
  // The thread leaves at its next check; a transfer it is in ends at its next block, as reception
  // is cancelled first. The port may only be closed once no call uses it, so the window stays
  // responsive meanwhile and reception goes fully off as soon as the thread is out.
  thread_.RequestStop();
  if (thread_.HasThread() && thread_.IsAlive()) {
    stopping_ = true;
    UpdateMeasurementControls();
    stopPoll_->start();
    return;
  }
  FinishStop();
}

void MeasurementView::FinishStop() {
  stopPoll_->stop();
  stopping_ = false;
  thread_.Stop();
  const int rc = context_.link.StopRecv(sensorHandle_);
  receptionStarted_ = false;
  if (rc != KMX_OK) Message(WithCode("Stop Receive Error!  Code = %d", rc), MessageIcon::Error);
  UpdateMeasurementControls();
}

void MeasurementView::OnMeasure(bool spectrumSide) {
  if (!opened_) return;
  flags_.acquisitionReady = 0;
  flags_.triggerRequested = 1;
  UpdateMeasurementControls();
  measureTime_ = clock_();
  // Ctrl may have gone down while another control of the view had the keyboard.
  if (ctrlHeld_ || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
    ctrlHeld_ = 0;
    PostCommand(spectrumSide ? kGetSpectrum : kGetTimewave);
  } else {
    PostCommand(kGetBoth);
  }
}

void MeasurementView::OnGetData(int command) {
  const bool wave = command == kGetTimewave || command == kGetBoth;
  const bool spectrum = command == kGetSpectrum || command == kGetBoth;
  if (wave) flags_.timewaveRequested = 1;
  if (spectrum) flags_.spectrumRequested = 1;
  UpdateMeasurementControls();
  if (wave) timewaveTime_ = measureTime_;
  if (spectrum) spectrumTime_ = measureTime_;
  GetDataProgressDlg dialog(context_.link, sensorHandle_, (wave ? 1 : 0) | (spectrum ? 2 : 0),
                            [this] { return IsRunning(); },
                            [this] { return (flags_.timewaveRequested ? 1 : 0) | (flags_.spectrumRequested ? 2 : 0); },
                            this);
  dialog.exec();
}

void MeasurementView::OnUnitSwitch(bool metric) {
  flags_.gridBusy = 1;
  context_.runtime.UnitSystem = metric ? 1 : 0;
  flags_.unitSystem = context_.runtime.UnitSystem;
  temperatureUnit_->setText(QString::fromStdWString(std::wstring(TemperatureUnitTexts[metric ? 1 : 0])));
  // The shown temperature was read in the other system.
  temperature_->clear();
  if (opened_) BuildOverallGrid(*grid_, context_.runtime.UnitSystem, gridFont_);
  (metric ? metric_ : imperial_)->setFocus();
  flags_.gridBusy = 0;
}

void MeasurementView::OnPeriodChanged(const QString& text) {
  if (text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("0.") || text == QLatin1String("0.0")) {
    return;
  }
  if (!ExchangeRanges(true)) return;
  axes_[0].minValue = 0;
  axes_[0].maxValue = period_value_;
  axes_[0].minimum->setText(EditNumber(0));
  axes_[0].maximum->setText(EditNumber(period_value_));
  PostCommand(kTimewaveXAuto);
  context_.runtime.timewavePeriod = period_value_;
}

void MeasurementView::OnRangeChanged(const QString& text) {
  if (text.isEmpty()) return;
  if (!ExchangeRanges(true)) return;
  axes_[2].minValue = 0;
  axes_[2].maxValue = range_value_;
  axes_[2].minimum->setText(EditNumber(0));
  axes_[2].maximum->setText(EditNumber(range_value_));
  PostCommand(kSpectrumXAuto);
  context_.runtime.spectrumRange = range_value_;
}

void MeasurementView::OnFftTypeChange() {
  WaitCursor wait;
  const int next = fftType_ + 1 == 3 ? 0 : fftType_ + 1;
  if (const int rc = context_.link.WriteFFTTypeInfo(sensorHandle_, next); rc != KMX_OK) {
    Message(WithCode("Change FFT Type failed! Error Code = %d", rc), MessageIcon::Warning);
    return;
  }
  fftTypeButton_->setText(QString::fromStdWString(std::wstring(FftTypeTexts[next])));
  fftType_ = next;
  if (opened_) SetUpSpectrumChart();
}

void MeasurementView::OnAutoScale(int check) {
  if (!opened_) return;
  AxisControls& c = Controls(check);
  ChartCtrl* chart = c.spectrum ? specChart_ : timeChart_;
  Quarn::Chart::Axis& axis = c.horizontal ? chart->GetBottomAxis() : chart->GetLeftAxis();
  const bool automatic = c.autoScale->isChecked();
  if (automatic) {
    axis.SetAutomatic(true);
  } else {
    double v = 0;
    if (ParseNumber(c.minimum, &v)) c.minValue = v;
    if (ParseNumber(c.maximum, &v)) c.maxValue = v;
    if (c.minValue > c.maxValue) {
      std::swap(c.minValue, c.maxValue);
      c.minimum->setText(EditNumber(c.minValue));
      c.maximum->setText(EditNumber(c.maxValue));
    }
    if (c.spectrum && c.horizontal) axis.SetAutomatic(false);
    axis.SetMinMax(c.minValue, c.maxValue);
  }
  c.minimum->setEnabled(!automatic);
  c.maximum->setEnabled(!automatic);
  c.set->setEnabled(!automatic);
  chart->Invalidate(true);
}

void MeasurementView::OnSetRange(int check) {
  if (!opened_) return;
  AxisControls& c = Controls(check);
  double lo = 0, hi = 0;
  if (!ParseNumber(c.minimum, &lo) || !ParseNumber(c.maximum, &hi)) {
    Message(QStringLiteral("Please enter a number."), MessageIcon::Warning);
    return;
  }
  if (lo > hi) {
    std::swap(lo, hi);
    c.minimum->setText(EditNumber(lo));
    c.maximum->setText(EditNumber(hi));
  }
  c.minValue = lo;
  c.maxValue = hi;
  ChartCtrl* chart = c.spectrum ? specChart_ : timeChart_;
  Quarn::Chart::Axis& axis = c.horizontal ? chart->GetBottomAxis() : chart->GetLeftAxis();
  if (!c.spectrum) axis.SetAutomatic(false);
  axis.SetMinMax(lo, hi);
  if (c.spectrum) axis.SetLogarithmic((c.horizontal ? specXLog_ : specYLog_)->isChecked());
  chart->Invalidate(true);
}

void MeasurementView::OnLogSwitch(bool spectrumLeftAxis) {
  Quarn::Chart::Axis& axis = spectrumLeftAxis ? specChart_->GetLeftAxis() : specChart_->GetBottomAxis();
  const bool log = (spectrumLeftAxis ? specYLog_ : specXLog_)->isChecked();
  if (axis.IsLogarithmic() == log) return;
  axis.SetLogarithmic(log);
  specChart_->Invalidate(true);
}

void MeasurementView::OnCursorCheck(int check) {
  // The spectrum's active cursor (the one the Left and Right keys move) follows the check just
  // clicked, even when the cursor it names is hidden.
  auto apply = [](const boost::shared_ptr<Quarn::Chart::Cursor>& cursor, bool visible) {
    if (cursor && cursor->IsVisible() != visible) cursor->SetVisible(visible);
  };
  switch (check) {
    case 1019:
      apply(waveCursorObj_, waveCursor_->isChecked());
      timeChart_->Invalidate(true);
      break;
    case 1028:
      apply(specCursorObj_, specCursor_->isChecked());
      if (auto active = specCursor_->isChecked() ? specCursorObj_ : peakCursorObj_) specChart_->SetActiveCursor(active);
      specChart_->Invalidate(true);
      break;
    default:
      apply(peakCursorObj_, specPeakCursor_->isChecked());
      if (auto active = specPeakCursor_->isChecked() ? peakCursorObj_ : specCursorObj_) specChart_->SetActiveCursor(active);
      specChart_->Invalidate(true);
      break;
  }
}

void MeasurementView::MirrorAxis(const Quarn::Chart::ChartNotify& notify, bool spectrum) {
  auto* axis = static_cast<Quarn::Chart::Axis*>(notify.object);
  if (axis == nullptr) return;
  ChartCtrl* chart = spectrum ? specChart_ : timeChart_;
  const bool horizontal = axis == &chart->GetBottomAxis();
  if (!horizontal && axis != &chart->GetLeftAxis()) return;
  AxisControls& c = Controls(spectrum ? (horizontal ? kSpectrumXAuto : kSpectrumYAuto)
                                      : (horizontal ? kTimewaveXAuto : kTimewaveYAuto));
  const bool automatic = axis->IsAutomatic();
  c.autoScale->setChecked(automatic);
  if (!automatic) {
    const int decimals = spectrum && horizontal ? 0 : 3;
    c.minValue = axis->GetMinimum();
    c.maxValue = axis->GetMaximum();
    c.minimum->setText(QString::number(c.minValue, 'f', decimals));
    c.maximum->setText(QString::number(c.maxValue, 'f', decimals));
  }
  c.minimum->setEnabled(!automatic);
  c.maximum->setEnabled(!automatic);
  c.set->setEnabled(!automatic);
}

void MeasurementView::HandleKey(int key) {
  if (focused_ == nullptr) return;
  Quarn::Chart::Axis& left = focused_->GetLeftAxis();
  switch (key) {
    case Qt::Key_Up:
      left.SetMinMax(left.GetMinimum(), left.GetMaximum() * 0.95);
      focused_->Invalidate(true);
      break;
    case Qt::Key_Down:
      left.SetMinMax(left.GetMinimum(), left.GetMaximum() / 0.95);
      focused_->Invalidate(true);
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (auto cursor = focused_->GetActiveCursor()) {
        cursor->OnKeyDown(key == Qt::Key_Left ? Quarn::Chart::kVkLeft : Quarn::Chart::kVkRight, 1, 0);
      }
      break;
    default: break;
  }
}

bool MeasurementView::eventFilter(QObject* watched, QEvent* event) {
  const bool chart = watched == timeChart_ || watched == specChart_;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (chart && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        focused_ = static_cast<ChartCtrl*>(watched);
      }
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Control) ctrlHeld_ = event->type() == QEvent::KeyPress ? 1 : 0;
      const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
                         key->key() == Qt::Key_Right;
      if (arrow && (chart || watched == this)) {
        if (event->type() == QEvent::KeyPress) HandleKey(key->key());
        return true;  // the chart must not handle the key a second time
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void MeasurementView::ShowSamples(const SampleBlock& block) {
  const bool wave = block.kind == SampleBlock::Timewave;
  auto& series = wave ? waveSeries_ : specSeries_;
  const std::vector<double>* axes[3] = {&block.x, &block.y, &block.z};
  for (int a = 0; a < 3; ++a) {
    if (series[a]) series[a]->GetYValues().AssignValue(*axes[a]);
  }
  (wave ? timeChart_ : specChart_)->Invalidate(true);
  (wave ? exportWave_ : exportSpec_)->setEnabled(true);
}

bool MeasurementView::event(QEvent* event) {
  const int type = static_cast<int>(event->type());
  if (type == WM_OVERALL_UPDATED || type == WM_SAMPLES_READY || type == WM_STATUS_TEXT ||
      type == WM_REFRESH_CONTROLS || type == WM_ACQUISITION_ERROR) {
    ++handled_;
  }
  switch (type) {
    case WM_OVERALL_UPDATED: {
      auto* e = static_cast<AppEvent<OverallTexts>*>(event);
      const std::unique_ptr<OverallTexts> texts = e->TakeRecord();
      if (texts && opened_ && ShowOverallValues(*grid_, *texts, context_.runtime.UnitSystem)) {
        temperature_->setText(QString::fromStdWString(texts->temperature));
        time_->setText(QString::fromStdWString(texts->time));
      }
      return true;
    }
    case WM_SAMPLES_READY: {
      const std::unique_ptr<SampleBlock> block = static_cast<AppEvent<SampleBlock>*>(event)->TakeRecord();
      if (block && opened_) ShowSamples(*block);
      return true;
    }
    case WM_STATUS_TEXT: {
      const std::unique_ptr<std::wstring> text = static_cast<AppEvent<std::wstring>*>(event)->TakeRecord();
      if (text) status_->setText(QString::fromStdWString(*text));
      return true;
    }
    case WM_REFRESH_CONTROLS:
      sink_.RefreshTaken();
      ++refreshesHandled_;
      UpdateMeasurementControls();
      return true;
    case WM_ACQUISITION_ERROR: {
      const std::unique_ptr<UserMessage> message = static_cast<AppEvent<UserMessage>*>(event)->TakeRecord();
      if (message) Message(message->text, message->icon);
      return true;
    }
    default: break;
  }
  return QWidget::event(event);
}

void MeasurementView::OnExportWaveform() {
  if (!opened_) return;
  const QString file = context_.prompt.SaveFileName(this, QString(), QStringLiteral("waveform.csv"),
                                                    QStringLiteral("CSV Files (*.csv)"));
  if (file.isEmpty()) return;
  std::vector<double> v[3];
  for (int a = 0; a < 3; ++a) {
    const auto& y = waveSeries_[a]->GetYValues();
    for (int i = 0; i < samples_; ++i) v[a].push_back(y[static_cast<unsigned>(i)]);
  }
  const CsvResult result = WriteSamplesCsv(file.toStdString(), CsvKind::Waveform, timewaveTime_, dt_, L"g",
                                           v[0], v[1], v[2]);
  const UserMessage m = CsvResultMessage(CsvKind::Waveform, result);
  Message(m.text, m.icon);
}

void MeasurementView::OnExportFft() {
  if (!opened_) return;
  const QString file = context_.prompt.SaveFileName(this, QString(), QStringLiteral("fft.csv"),
                                                    QStringLiteral("CSV Files (*.csv)"));
  if (file.isEmpty()) return;
  std::vector<double> v[3];
  for (int a = 0; a < 3; ++a) {
    const auto& y = specSeries_[a]->GetYValues();
    for (int i = 0; i < lines_; ++i) v[a].push_back(y[static_cast<unsigned>(i)]);
  }
  const CsvResult result = WriteSamplesCsv(file.toStdString(), CsvKind::Fft, spectrumTime_, df_,
                                           std::wstring(FftUnitTexts[fftType_]), v[0], v[1], v[2]);
  const UserMessage m = CsvResultMessage(CsvKind::Fft, result);
  Message(m.text, m.icon);
}

void MeasurementView::OnExportOverall() {
  if (!opened_) return;
  const QString file = context_.prompt.SaveFileName(this, QString(), QStringLiteral("overall.csv"),
                                                    QStringLiteral("CSV Files (*.csv)"));
  if (file.isEmpty()) return;
  const CsvResult result = WriteOverallCsv(file.toStdString(), flags_.LastOverallTime(),
                                           temperature_->text().toStdWString(), context_.runtime.UnitSystem,
                                           OverallGridTexts(*grid_));
  const UserMessage m = CsvResultMessage(CsvKind::Overall, result);
  Message(m.text, m.icon);
}

}  // namespace kmx::app
