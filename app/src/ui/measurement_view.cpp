/*
 * A per-sensor measurement form with an overall-values grid, a timewave chart and a spectrum
 * chart. OnInitialUpdate must run once after the view is in its frame; until then opened_ is false
 * and most handlers return at once. Start sizes the series, switches reception on and starts the
 * acquisition thread, which shares flags_ with the view and reports through posted events that
 * event() unpacks. Stop asks the thread to leave and polls until it has, then switches reception
 * off. Each axis's check, edits and Set button live in one AxisControls and are mirrored both ways
 * with the chart's axis.
 */
#include "ui/measurement_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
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
#include "ui/dialog_parts.h"
#include "ui/field_width.h"
#include "ui/get_data_progress_dlg.h"
#include "ui/overall_grid.h"
#include "ui/wait_cursor.h"

namespace kmx::app {
namespace {

using Quarn::Chart::ChartCtrl;

// The current local time in the fields of a Windows SYSTEMTIME. Qt numbers Monday to Sunday 1..7,
// and the % 7 turns that into the struct's count from Sunday as 0: Sunday 7 gives 0, Monday 1
// gives 1.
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

// Fills a printf-style format with the error code, so "... Error Code = %d" with -3 gives "...
// Error Code = -3".
QString WithCode(const char* format, int code) {
  return QString::asprintf(format, code);
}

// Numbers in the edits as the form's data exchange writes them.
QString EditNumber(double v) {
  // Up to 15 significant digits, so 0.3 is written as "0.3" and a value read back from its edit
  // comes out unchanged.
  return QString::number(v, 'g', 15);
}

// Leaves *value untouched unless the trimmed text parses to a finite number. An infinite or NaN
// result is refused, so the callers keep the field's previous value.
bool ParseNumber(const QLineEdit* edit, double* value) {
  bool ok = false;
  const double v = edit->text().trimmed().toDouble(&ok);
  if (ok && std::isfinite(v)) *value = v;
  return ok && std::isfinite(v);
}

// Six significant digits in the chart library's own number format, for the spectrum axes' edits.
QString SpectrumEditText(double v) {
  return QString::fromStdWString(
      Quarn::ToFloatingPointString(v, 6, Quarn::SignificantDigits, true));
}

// Indexed like AxisNames, so the series of axis a is drawn in colour a.
constexpr COLORREF kAxisColours[3] = {0x00C78534, 0x0076AF3E, 0x002592D6};  // X, Y, Z as 0x00BBGGRR

// The longest text each field shows, for its width. Temperatures and overall times as the
// overall texts format them; the period and range as typed or as the opening and Start write
// them back; axis ranges with three decimals (wheel and pan reach any range, these cover the
// sensor's own: 16-bit counts in g, in/s or mm/s, and 5000 Hz).
const QString kLongestTemperature = QStringLiteral("-3276.8 ");
const QString kLongestTime = QStringLiteral("12/31/2026  23:59:59.9");
const QString kLongestStatus = QStringLiteral("CRC Error!");
const QString kLongestPeriod = QStringLiteral("0.300000");
const QString kLongestRange = QStringLiteral("4999.99");
const QString kLongestAxisValue = QStringLiteral("-3276.800");

// A chart of this size keeps a plot of at least 200 x 120 pixels inside its axes' labels, titles
// and legend.
constexpr QSize kChartMinimum(330, 210);

// Collects wide texts into a QStringList, the form that FitToLongest for buttons takes.
QStringList Texts(std::initializer_list<std::wstring_view> texts) {
  QStringList list;
  for (std::wstring_view t : texts) list << QText(t);
  return list;
}

// A button or check whose caption another box shows too keeps the caption as its name and tells
// its group in the description.
void TellGroup(QAbstractButton* button, const QString& group) {
  button->setAccessibleName(button->text());
  button->setAccessibleDescription(group);
}

}  // namespace

// One axis with its Auto Scale check, its two edits and its Set button.
struct MeasurementView::AxisControls {
  // check is the Auto Scale id that Controls() maps to this entry; spectrum and horizontal pick
  // the chart and the axis in AxisOf.
  int check = 0;
  bool spectrum = false;
  bool horizontal = false;
  QCheckBox* autoScale = nullptr;
  QLineEdit* minimum = nullptr;
  QLineEdit* maximum = nullptr;
  QPushButton* set = nullptr;
  // The last range taken from the edits or read back from the axis; kept whenever an edit does not
  // parse.
  double minValue = 0.0;
  double maxValue = 0.0;
};

// What differs between the two chart boxes: captions and control identifiers.
struct MeasurementView::ChartBoxLayout {
  bool spectrum;
  QString caption;  // also the group told by the boxes' look-alike buttons
  int measureId;
  QString rangeCaption;
  int rangeCaptionId;
  int rangeEditId;
  QString rangeUnit;
  int rangeUnitId;
  int exportId;
  struct AxisRow {
    int autoId, logId, minId, tildeId, maxId, setId;  // logId 0: the axis has no Log check
    QString autoCaption, logCaption;
  } rows[2];  // X, then Y
  int cursorId;
  int peakCursorId;  // 0: no peak cursor
  int chartId;
  int getDataId;
};

// The controls of one built chart box.
struct MeasurementView::ChartBox {
  QGroupBox* box = nullptr;
  QPushButton* measure = nullptr;
  QLineEdit* range = nullptr;
  QPushButton* exportCsv = nullptr;
  QCheckBox* logs[2] = {nullptr, nullptr};
  QCheckBox* cursor = nullptr;
  QCheckBox* peakCursor = nullptr;
  // Kept after the box is built so that the FFT type button can be appended to the spectrum's row
  // of checks.
  QHBoxLayout* cursorRow = nullptr;
  ChartCtrl* chart = nullptr;
  QPushButton* getData = nullptr;
};

// clock_ stamps each Measure. The acquisition thread gets the link, the shared flags_ and the
// sink_ it reports through. The four AxisControls hold the timewave X and Y, then the spectrum X
// and Y, in the order Controls() uses.
MeasurementView::MeasurementView(AppContext& context, int sensorHandle, QWidget* parent)
    : QWidget(parent),
      context_(context),
      sensorHandle_(sensorHandle),
      clock_(LocalNow),
      thread_(context.link, flags_, sink_),
      axes_(new AxisControls[4]) {
  setObjectName(QStringLiteral("MeasurementView"));
  // Polled every 5 ms after a Stop that found the thread still alive, until the thread is out;
  // FinishStop then switches reception off.
  stopPoll_ = new QTimer(this);
  stopPoll_->setInterval(5);
  connect(stopPoll_, &QTimer::timeout, this, [this] {
    if (!thread_.IsAlive()) FinishStop();
  });
  // The thread learns the unit system through the shared flags; the view copies it there again at
  // Start and on each unit switch.
  flags_.unitSystem = context_.runtime.UnitSystem;
  // The overall grid's font; its height also sets the grid's minimum height.
  gridFont_ = QFont(QStringLiteral("Arial"));
  gridFont_.setPixelSize(16);
  BuildForm();
}

MeasurementView::~MeasurementView() {
  // The thread is stopped before reception goes off, and the wait cursor covers the time this
  // takes.
  WaitCursor wait;
  thread_.Stop();
  // Only this view's Start switches reception on; a view that never did leaves the port alone.
  if (receptionStarted_) context_.link.StopRecv(sensorHandle_);
  // Messages still queued for the view go with it, and their records with them.
}

// The widget registered under a control id by Add; nullptr for an id never added.
QWidget* MeasurementView::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// Registers the widget under its id, both in controls_ and as its "controlId" property, and hands
// it back so that creation and registration fit one expression. A second widget under the same id
// replaces the first in the map.
template <typename W>
W* MeasurementView::Add(int id, W* widget) {
  controls_[id] = widget;
  widget->setProperty("controlId", id);
  return widget;
}

// Maps an Auto Scale id to its axis entry. Any other id, kSpectrumYAuto included, gives the
// spectrum Y entry.
MeasurementView::AxisControls& MeasurementView::Controls(int check) {
  switch (check) {
    case kTimewaveXAuto:
      return axes_[0];
    case kTimewaveYAuto:
      return axes_[1];
    case kSpectrumXAuto:
      return axes_[2];
    default:
      return axes_[3];
  }
}

// Builds the button row, the overall box and the two chart boxes in a splitter. It then copies the
// built boxes' controls into members, adds the FFT type button and sets the form's default ranges.
// Signals are connected only at the end, so no handler runs while the form is half built.
void MeasurementView::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  setting_ = Add(kSettingButton, new QPushButton(QStringLiteral("KMX Setting"), this));
  start_ = Add(kStartButton, new QPushButton(QStringLiteral("Start"), this));
  stop_ = Add(kStopButton, new QPushButton(QStringLiteral("Stop"), this));
  top->addWidget(setting_);
  top->addWidget(start_);
  top->addWidget(stop_);
  top->addStretch();
  layout->addLayout(top);

  // The timewave box has no Log checks (logId 0) and no peak cursor (peakCursorId 0); the spectrum
  // layout below has both.
  const ChartBoxLayout timewaveLayout{false,
                                      QStringLiteral("Timewave"),
                                      kMeasureTimewave,
                                      QStringLiteral("Time Period:"),
                                      kPeriodCaption,
                                      kPeriodEdit,
                                      QStringLiteral("Sec."),
                                      kPeriodUnit,
                                      kExportTimewave,
                                      {{kTimewaveXAuto,
                                        0,
                                        kTimewaveXMin,
                                        kTimewaveXTilde,
                                        kTimewaveXMax,
                                        kTimewaveXSet,
                                        QStringLiteral("X Auto Scale"),
                                        {}},
                                       {kTimewaveYAuto,
                                        0,
                                        kTimewaveYMin,
                                        kTimewaveYTilde,
                                        kTimewaveYMax,
                                        kTimewaveYSet,
                                        QStringLiteral("Y Auto Scale"),
                                        {}}},
                                      kTimewaveCursor,
                                      0,
                                      kTimewaveChart,
                                      kGetTimewave};
  const ChartBoxLayout spectrumLayout{
      true,
      QStringLiteral("Spectrum"),
      kMeasureSpectrum,
      QStringLiteral("Frequency:"),
      kRangeCaption,
      kRangeEdit,
      QStringLiteral("Hz"),
      kRangeUnit,
      kExportSpectrum,
      {{kSpectrumXAuto, kSpectrumXLog, kSpectrumXMin, kSpectrumXTilde, kSpectrumXMax, kSpectrumXSet,
        QStringLiteral("X Auto Scale"), QStringLiteral("X Log")},
       {kSpectrumYAuto, kSpectrumYLog, kSpectrumYMin, kSpectrumYTilde, kSpectrumYMax, kSpectrumYSet,
        QStringLiteral("Y Auto Scale"), QStringLiteral("Y Log")}},
      kSpectrumCursor,
      kPeakCursor,
      kSpectrumChart,
      kGetSpectrum};

  // The grid above, the charts below: the grid scrolls inside its box, and the splitter lets the
  // user trade grid rows for chart height.
  auto* charts = new QWidget(this);
  auto* chartRow = new QHBoxLayout(charts);
  chartRow->setContentsMargins(0, 0, 0, 0);
  // Each BuildChartBox call also fills the two AxisControls of its box through Controls().
  const ChartBox timewaveBox = BuildChartBox(timewaveLayout);
  const ChartBox spectrumBox = BuildChartBox(spectrumLayout);
  chartRow->addWidget(timewaveBox.box, 1);
  chartRow->addWidget(spectrumBox.box, 1);

  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(QStringLiteral("gridChartSplitter"));
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(BuildOverallBox());
  splitter_->addWidget(charts);
  // Equal stretch; the resize filter then splits the height evenly until the user drags the
  // handle.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 1);
  layout->addWidget(splitter_, 1);
  // After the first drag, eventFilter no longer resets the split on resize.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { splitterMoved_ = true; });

  measureTimewave_ = timewaveBox.measure;
  period_ = timewaveBox.range;
  exportTimewave_ = timewaveBox.exportCsv;
  timewaveCursorCheck_ = timewaveBox.cursor;
  timewaveChart_ = timewaveBox.chart;
  getTimewave_ = timewaveBox.getData;
  measureSpectrum_ = spectrumBox.measure;
  range_ = spectrumBox.range;
  exportSpectrum_ = spectrumBox.exportCsv;
  spectrumXLog_ = spectrumBox.logs[0];
  spectrumYLog_ = spectrumBox.logs[1];
  spectrumCursorCheck_ = spectrumBox.cursor;
  peakCursorCheck_ = spectrumBox.peakCursor;
  spectrumChart_ = spectrumBox.chart;
  getSpectrum_ = spectrumBox.getData;
  FitToLongest(period_, kLongestPeriod);
  FitToLongest(range_, kLongestRange);

  // The FFT type closes the spectrum's row of checks; hidden until the opening has read it.
  fftTypeButton_ = Add(kFftTypeButton, new QPushButton(QText(FftTypeTexts[0]), spectrumBox.box));
  fftTypeButton_->setAccessibleDescription(QStringLiteral("FFT type"));
  FitToLongest(fftTypeButton_, Texts({FftTypeTexts[0], FftTypeTexts[1], FftTypeTexts[2]}));
  spectrumBox.cursorRow->addWidget(fftTypeButton_);
  fftTypeButton_->hide();

  // Form defaults until the opening reads the sensor.
  axes_[0].minValue = 0.0;
  axes_[0].maxValue = 0.5;
  axes_[1].minValue = -1.0;
  axes_[1].maxValue = 1.0;
  axes_[2].minValue = 0.0;
  axes_[2].maxValue = 5000.0;
  axes_[3].minValue = -1.0;
  axes_[3].maxValue = 1.0;
  // All four axes start automatic; the Auto Scale commands that OnInitialUpdate posts apply this
  // to the charts.
  for (int i = 0; i < 4; ++i) axes_[i].autoScale->setChecked(true);
  timewaveCursorCheck_->setChecked(true);
  ConnectControls();
}

QGroupBox* MeasurementView::BuildOverallBox() {
  auto* overall = new QGroupBox(this);
  overall->setObjectName(QStringLiteral("overallBox"));
  overall->setAccessibleName(QStringLiteral("Overall"));
  // Read-only edits sized to their longest value, so the row cannot squeeze a shown value.
  auto readOnly = [this, overall](int id, const QString& longest) {
    auto* e = Add(id, new QLineEdit(overall));
    e->setReadOnly(true);
    FitToLongest(e, longest);
    return e;
  };
  // The Units caption is made with no field and is paired with the Imperial radio once that
  // exists.
  auto* unitsLabel = Add(kUnitsCaption, FieldCaption(QStringLiteral("Units:"), nullptr, overall));
  imperial_ = Add(kImperialRadio, new QRadioButton(QStringLiteral("Imperial"), overall));
  metric_ = Add(kMetricRadio, new QRadioButton(QStringLiteral("Metric"), overall));
  unitsLabel->setBuddy(imperial_);
  temperature_ = readOnly(kTemperatureEdit, kLongestTemperature);
  auto* tempLabel =
      Add(kTemperatureCaption, FieldCaption(QStringLiteral("Temperature:"), temperature_, overall));
  // The longest of the temperature unit texts by character count, for the unit edit's width; on a
  // tie the earlier text stays.
  QString longestUnit;
  for (std::wstring_view u : TemperatureUnitTexts)
    longestUnit =
        std::max(longestUnit, QText(u), [](auto& a, auto& b) { return a.size() < b.size(); });
  temperatureUnit_ = readOnly(kTemperatureUnitEdit, longestUnit);
  temperatureUnit_->setAccessibleName(QStringLiteral("Temperature unit"));
  time_ = readOnly(kTimeEdit, kLongestTime);
  auto* timeLabel = Add(kTimeCaption, FieldCaption(QStringLiteral("Time:"), time_, overall));
  status_ = readOnly(kStatusEdit, kLongestStatus);
  status_->setAccessibleName(QStringLiteral("Status"));
  exportOverall_ = Add(kExportOverall, new QPushButton(QStringLiteral("Export CSV"), overall));
  exportOverall_->setAccessibleName(QStringLiteral("Export CSV"));
  exportOverall_->setAccessibleDescription(QStringLiteral("Overall values"));

  auto* box = new QVBoxLayout(overall);
  auto* row = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{unitsLabel, imperial_, metric_, tempLabel,
                                                    temperature_, temperatureUnit_, timeLabel,
                                                    time_, status_, exportOverall_}) {
    row->addWidget(w);
  }
  row->addStretch();
  box->addLayout(row);
  // BuildOverallGrid lays the grid out at the opening and rebuilds it on each unit switch.
  grid_ = Add(kOverallGrid, new CGridCtrl(0, 0, 0, 0, overall));
  grid_->setObjectName(QStringLiteral("Grid Overall"));
  grid_->setAccessibleName(QStringLiteral("Grid Overall"));
  grid_->SetDlgCtrlID(kOverallGrid);
  // Room for the header rows and a few values; the grid scrolls for the rest.
  grid_->setMinimumHeight(6 * QFontMetrics(gridFont_).height());
  box->addWidget(grid_, 1);
  return overall;
}

// Builds one chart box from its layout: the Measure, range and Export row, the two axis rows, the
// cursor checks and the chart. The Get Data button is made but hidden.
MeasurementView::ChartBox MeasurementView::BuildChartBox(const ChartBoxLayout& layout) {
  ChartBox built;
  // The group box itself is registered under the box's caption id.
  QGroupBox* box = Add(layout.spectrum ? kSpectrumCaption : kTimewaveCaption,
                       new QGroupBox(layout.caption, this));
  box->setAccessibleName(layout.caption);
  built.box = box;

  built.measure = Add(layout.measureId, new QPushButton(QStringLiteral("Measure"), box));
  TellGroup(built.measure, layout.caption);
  built.range = Add(layout.rangeEditId, new QLineEdit(box));
  auto* rangeCaption =
      Add(layout.rangeCaptionId, FieldCaption(layout.rangeCaption, built.range, box));
  // The unit caption names no field, so it gets no buddy.
  auto* rangeUnit = Add(layout.rangeUnitId, FieldCaption(layout.rangeUnit, nullptr, box));
  built.exportCsv = Add(layout.exportId, new QPushButton(QStringLiteral("Export CSV"), box));
  TellGroup(built.exportCsv, layout.caption);
  auto* top = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{built.measure, rangeCaption, built.range,
                                                    rangeUnit, built.exportCsv}) {
    top->addWidget(w);
  }
  top->addStretch();

  QGridLayout* rows = BuildAxisRows(layout, built);

  built.cursorRow = new QHBoxLayout;
  built.cursor = Add(layout.cursorId, new QCheckBox(QStringLiteral("Cursor"), box));
  TellGroup(built.cursor, layout.caption);
  built.cursorRow->addWidget(built.cursor);
  if (layout.peakCursorId != 0) {
    built.peakCursor = Add(layout.peakCursorId, new QCheckBox(QStringLiteral("Peak Cursor"), box));
    built.cursorRow->addWidget(built.peakCursor);
  }
  built.cursorRow->addStretch();

  // The chart is made through its own Create, with the box as parent and the chart id, and is then
  // registered like the other controls.
  built.chart = new ChartCtrl;
  built.chart->Create(Quarn::Chart::CRect(0, 0, 400, 300), box,
                      static_cast<unsigned>(layout.chartId));
  Add(layout.chartId, built.chart);
  built.chart->setObjectName(layout.spectrum ? QStringLiteral("spectrumChart")
                                             : QStringLiteral("timewaveChart"));
  built.chart->setAccessibleName(layout.caption + QStringLiteral(" chart"));
  // A plot of at least 200 x 120 pixels inside the axes' labels and titles.
  built.chart->setMinimumSize(kChartMinimum);
  built.chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  built.getData = Add(layout.getDataId, new QPushButton(QStringLiteral("Get Data"), box));
  TellGroup(built.getData, layout.caption);
  // UpdateMeasurementControls enables this button by state but hides it again each time, so a
  // fetch normally starts from Measure's posted command.
  built.getData->hide();

  auto* v = new QVBoxLayout(box);
  v->addLayout(top);
  v->addLayout(rows);
  v->addLayout(built.cursorRow);
  v->addWidget(built.chart, 1);
  return built;
}

// Each axis on two lines, its checks above its range: side by side, the two boxes then fit a
// window of 1024 pixels beside the sensor list.
QGridLayout* MeasurementView::BuildAxisRows(const ChartBoxLayout& layout, ChartBox& built) {
  QGroupBox* box = built.box;
  auto* rows = new QGridLayout;
  for (int r = 0; r < 2; ++r) {
    const ChartBoxLayout::AxisRow& ids = layout.rows[r];
    // Also records in the shared AxisControls which chart and axis this row drives, for AxisOf.
    AxisControls& c = Controls(ids.autoId);
    c.check = ids.autoId;
    c.spectrum = layout.spectrum;
    c.horizontal = r == 0;
    c.autoScale = Add(ids.autoId, new QCheckBox(ids.autoCaption, box));
    TellGroup(c.autoScale, layout.caption);
    const QString axisName =
        layout.caption + (r == 0 ? QStringLiteral(" X") : QStringLiteral(" Y"));
    c.minimum = Add(ids.minId, new QLineEdit(box));
    c.maximum = Add(ids.maxId, new QLineEdit(box));
    c.minimum->setAccessibleName(axisName + QStringLiteral(" minimum"));
    c.maximum->setAccessibleName(axisName + QStringLiteral(" maximum"));
    FitToLongest(c.minimum, kLongestAxisValue);
    FitToLongest(c.maximum, kLongestAxisValue);
    c.set = Add(ids.setId, new QPushButton(QStringLiteral("Set"), box));
    TellGroup(c.set,
              layout.caption + (r == 0 ? QStringLiteral(" X axis") : QStringLiteral(" Y axis")));
    auto* checks = new QHBoxLayout;
    checks->addWidget(c.autoScale);
    if (ids.logId != 0) {
      built.logs[r] = Add(ids.logId, new QCheckBox(ids.logCaption, box));
      checks->addWidget(built.logs[r]);
    }
    checks->addStretch();
    // Row 2r holds the checks across all five columns. Row 2r+1 holds min, ~, max and Set, and
    // column 4 stretches so they stay at the left. For example, the Y axis (r 1) uses rows 2 and
    // 3.
    rows->addLayout(checks, 2 * r, 0, 1, 5);
    rows->addWidget(c.minimum, 2 * r + 1, 0);
    rows->addWidget(Add(ids.tildeId, FieldCaption(QStringLiteral("~"), nullptr, box)), 2 * r + 1,
                    1);
    rows->addWidget(c.maximum, 2 * r + 1, 2);
    rows->addWidget(c.set, 2 * r + 1, 3);
  }
  rows->setColumnStretch(4, 1);
  return rows;
}

// Connects every control to its handler. The cursor and Auto Scale checks carry their id into the
// lambda, so one handler serves all of them.
void MeasurementView::ConnectControls() {
  connect(setting_, &QPushButton::clicked, this, &MeasurementView::SensorSettingRequested);
  connect(start_, &QPushButton::clicked, this, &MeasurementView::OnStart);
  connect(stop_, &QPushButton::clicked, this, &MeasurementView::OnStop);
  connect(measureTimewave_, &QPushButton::clicked, this, [this] { OnMeasure(false); });
  connect(measureSpectrum_, &QPushButton::clicked, this, [this] { OnMeasure(true); });
  connect(getTimewave_, &QPushButton::clicked, this, [this] { OnGetData(kGetTimewave); });
  connect(getSpectrum_, &QPushButton::clicked, this, [this] { OnGetData(kGetSpectrum); });
  // On toggled, not clicked: keyboard, mouse and a screen reader's toggle action all switch.
  connect(imperial_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnUnitSwitch(false);
  });
  connect(metric_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnUnitSwitch(true);
  });
  connect(period_, &QLineEdit::textEdited, this, &MeasurementView::OnPeriodChanged);
  connect(range_, &QLineEdit::textEdited, this, &MeasurementView::OnRangeChanged);
  connect(fftTypeButton_, &QPushButton::clicked, this, &MeasurementView::OnFftTypeChange);
  // clicked fires only on the user's action, so SetUpSpectrumChart's own setChecked(false) does
  // not reach OnLogSwitch; the same holds for the Auto Scale checks below.
  connect(spectrumYLog_, &QCheckBox::clicked, this, [this] { OnLogSwitch(true); });
  connect(spectrumXLog_, &QCheckBox::clicked, this, [this] { OnLogSwitch(false); });
  for (int check : {kTimewaveCursor, kSpectrumCursor, kPeakCursor}) {
    connect(static_cast<QCheckBox*>(Control(check)), &QCheckBox::clicked, this,
            [this, check] { OnCursorCheck(check); });
  }
  for (int check : {kTimewaveXAuto, kTimewaveYAuto, kSpectrumXAuto, kSpectrumYAuto}) {
    AxisControls& c = Controls(check);
    connect(c.autoScale, &QCheckBox::clicked, this, [this, check] { OnAutoScale(check); });
    connect(c.set, &QPushButton::clicked, this, [this, check] { OnSetRange(check); });
  }
  connect(exportTimewave_, &QPushButton::clicked, this, &MeasurementView::OnExportWaveform);
  connect(exportSpectrum_, &QPushButton::clicked, this, &MeasurementView::OnExportFft);
  connect(exportOverall_, &QPushButton::clicked, this, &MeasurementView::OnExportOverall);

  // The arrow keys belong to the charts' axes and cursors, whichever chart has the focus; the Ctrl
  // key's state is followed wherever it goes up.
  qApp->installEventFilter(this);
  // Any axis change the chart reports, from wheel, pan or zoom, is copied back into that axis's
  // check and edits.
  timewaveChart_->ConnectNotify([this](const Quarn::Chart::ChartNotify& n) {
    if (n.code == Quarn::Chart::NM_CHART_AXIS_CHANGED) MirrorChart(n, false);
    return 0L;
  });
  spectrumChart_->ConnectNotify([this](const Quarn::Chart::ChartNotify& n) {
    if (n.code == Quarn::Chart::NM_CHART_AXIS_CHANGED) MirrorChart(n, true);
    return 0L;
  });
}

// Every message of the view goes through the program's prompt, with the view as its owner.
void MeasurementView::Message(const QString& text, MessageIcon icon) {
  context_.prompt.ShowMessage(this, {text, icon});
}

// Reads the sensor's firmware version, delta frequency, delta time and FFT type, and sets the axis
// defaults from the rounded period and range. A failed read shows its code, minimises the frame
// and returns false, leaving the charts unset and opened_ false. When IsConnected itself fails,
// the reads are skipped and the form opens with its built defaults and a zero delta time and
// frequency.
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
    // Set only once the firmware read succeeds; it reaches the thread in the AcquisitionSetup at
    // Start.
    sensorIdentified_ = false;
    if (const int rc = link.GetFirmwareVersion(sensorHandle_, &major, &minor, &patch);
        rc != KMX_OK) {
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
    fftTypeButton_->setText(QText(FftTypeTexts[static_cast<std::size_t>(fftType_)]));
    // Rounds to hundredths and to whole hertz: a stored period of 0.256 becomes 0.26 and a range
    // of 1234.6 becomes 1235. The rounded values are written back to the runtime too.
    const double period = std::round(context_.runtime.timewavePeriod * 100.0) / 100.0;
    const double range = std::round(context_.runtime.spectrumRange);
    context_.runtime.timewavePeriod = period;
    context_.runtime.spectrumRange = range;
    periodValue_ = period;
    rangeValue_ = range;
    axes_[0].minValue = 0;
    axes_[0].maxValue = period;
    axes_[1].minValue = -5;
    axes_[1].maxValue = 5;
    axes_[2].minValue = 0;
    axes_[2].maxValue = range;
    axes_[3].minValue = 0;
    axes_[3].maxValue = 25;
    int samples = 0;
    UserMessage refused;
    // A refused pair only zeroes the line count here; Start computes the counts again and shows
    // the refusal.
    if (!ComputeSampleCounts(period, range, dt_, df_, &samples, &lines_, &refused)) lines_ = 0;
  }
  temperatureUnit_->setText(QText(TemperatureUnitTexts[context_.runtime.UnitSystem == 1 ? 1 : 0]));
  PushValues();
  BuildOverallGrid(*grid_, context_.runtime.UnitSystem, gridFont_);
  SetUpTimewaveChart();
  SetUpSpectrumChart();
  opened_ = true;
  // The timewave chart takes the arrow keys until a left click on a chart picks another.
  focused_ = timewaveChart_;
  // Posted: the four OnAutoScale calls run from the event loop once this method has returned and
  // the charts have their series.
  for (int check : {kTimewaveXAuto, kTimewaveYAuto, kSpectrumXAuto, kSpectrumYAuto})
    PostCommand(check);
  // Nothing measured is shown yet, so all three exports stay off.
  timewaveShown_ = spectrumShown_ = overallShown_ = false;
  UpdateExports();
  {
    // The opening only shows the program's unit system; it switches nothing.
    const QSignalBlocker blockImperial(imperial_), blockMetric(metric_);
    (context_.runtime.UnitSystem == 1 ? metric_ : imperial_)->setChecked(true);
  }
  UpdateMeasurementControls();
  return true;
}

// Writes the stored period, range and axis limits into their edits, in EditNumber's form.
void MeasurementView::PushValues() {
  period_->setText(EditNumber(periodValue_));
  range_->setText(EditNumber(rangeValue_));
  for (int i = 0; i < 4; ++i) {
    axes_[i].minimum->setText(EditNumber(axes_[i].minValue));
    axes_[i].maximum->setText(EditNumber(axes_[i].maxValue));
  }
}

// Three line series, one each for X, Y and Z, named and coloured by index and added to the chart
// in that order. The array shares the same series the chart holds.
std::array<boost::shared_ptr<Quarn::Chart::Series>, 3> MeasurementView::AddAxisSeries(
    ChartCtrl& chart) {
  std::array<boost::shared_ptr<Quarn::Chart::Series>, 3> series;
  for (std::size_t a = 0; a < series.size(); ++a) {
    series[a] = boost::shared_ptr<Quarn::Chart::Series>(new Quarn::Chart::FastLineSeries(chart));
    series[a]->SetName(std::wstring(AxisNames[a]));
    series[a]->SetVisible(true);
    series[a]->SetShowInLegend(true);
    series[a]->SetColor(kAxisColours[a]);
    chart.AddSeries(series[a]);
  }
  return series;
}

// Both axes automatic, with zoom and pan tools, a visible legend and one line cursor named "C" at
// x 0. The left axis's title follows the program's unit system: index 1 for metric, else 0.
void MeasurementView::SetUpTimewaveChart() {
  timewaveSeries_ = AddAxisSeries(*timewaveChart_);
  timewaveCursor_ = NewLineCursor(*timewaveChart_, L"C");
  timewaveChart_->AddCursor(timewaveCursor_);
  timewaveCursorCheck_->setChecked(true);
  Quarn::Chart::Axis& left = timewaveChart_->GetLeftAxis();
  left.SetMinimumOffset(5);
  left.SetMaximumOffset(5);
  left.SetAutomatic(true);
  timewaveChart_->GetBottomAxis().SetAutomatic(true);
  timewaveChart_->GetBottomAxis().GetTitle().SetCaption(L"Sec");
  AddZoomAndPanTools(*timewaveChart_);
  timewaveChart_->GetLegend().SetVisible(true);
  left.GetTitle().SetCaption(std::wstring(GUnitTexts[context_.runtime.UnitSystem == 1 ? 1 : 0]));
}

// A visible line cursor at x 0 whose marker shows the value under it.
boost::shared_ptr<Quarn::Chart::Cursor> MeasurementView::NewLineCursor(ChartCtrl& chart,
                                                                       const wchar_t* name) {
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

// Wheel zoom and drag pan; the axis changes they make come back through the chart's notification
// to MirrorChart.
void MeasurementView::AddZoomAndPanTools(ChartCtrl& chart) {
  auto zoom = boost::make_shared<Quarn::Chart::AxisZoomTool>(chart);
  zoom->SetMouseWheelEnabled(true);
  chart.AddTool(zoom);
  chart.AddTool(boost::make_shared<Quarn::Chart::AxisPanTool>(chart));
}

// Rebuilds the spectrum chart from scratch. The checks go back to Auto Scale and linear, the edits
// are rewritten with six significant digits, and the series, cursors and tools are cleared and
// added again. The left axis is titled with the current FFT type's unit. Runs at the opening and
// after each FFT type change.
void MeasurementView::SetUpSpectrumChart() {
  axes_[3].autoScale->setChecked(true);
  spectrumYLog_->setChecked(false);
  axes_[2].autoScale->setChecked(true);
  spectrumXLog_->setChecked(false);
  axes_[2].minimum->setText(SpectrumEditText(axes_[2].minValue));
  axes_[2].maximum->setText(SpectrumEditText(axes_[2].maxValue));
  axes_[3].minimum->setText(SpectrumEditText(axes_[3].minValue));
  axes_[3].maximum->setText(SpectrumEditText(axes_[3].maxValue));
  // Clearing first keeps a second call from leaving the old series, cursors and tools beside the
  // new ones.
  spectrumChart_->ClearSeries();
  spectrumSeries_ = AddAxisSeries(*spectrumChart_);
  spectrumChart_->ClearCursor();
  spectrumCursor_ = NewLineCursor(*spectrumChart_, L"C");
  spectrumChart_->AddCursor(spectrumCursor_);
  spectrumCursorCheck_->setChecked(true);
  // Added last, so the peak cursor is the active one the arrow keys step from peak to peak.
  peakCursor_ = NewLineCursor(*spectrumChart_, L"PC");
  peakCursor_->GetTracker().SetStyle(Quarn::Chart::CursorTracker::Peaks);
  spectrumChart_->AddCursor(peakCursor_);
  peakCursorCheck_->setChecked(true);
  spectrumChart_->ClearTool();
  AddZoomAndPanTools(*spectrumChart_);
  Quarn::Chart::Axis& left = spectrumChart_->GetLeftAxis();
  Quarn::Chart::Axis& bottom = spectrumChart_->GetBottomAxis();
  // The Log checks were just cleared, so are the axes (a rebuild after an FFT-type change).
  left.SetLogarithmic(false);
  bottom.SetLogarithmic(false);
  left.SetMinimumOffset(5);
  left.SetMaximumOffset(5);
  left.SetAutomatic(true);
  bottom.GetTitle().SetCaption(L"Hz");
  left.GetTitle().SetCaption(std::wstring(FftUnitTexts[static_cast<std::size_t>(fftType_)]));
  // A rebuilt chart shows no spectrum, whatever it showed before.
  spectrumShown_ = false;
  // Only the X axis is held again: with the series just rebuilt the chart is empty, so its bottom
  // axis shows 0 to the range.
  ApplyAutoScale(axes_[2]);
  spectrumChart_->Invalidate(true);
}

// A chart counts as empty before its series exist or while the X series has no points; Start gives
// the series their sizes.
bool MeasurementView::ChartEmpty(bool spectrum) const {
  const auto& series = spectrum ? spectrumSeries_ : timewaveSeries_;
  return !series[0] || series[0]->GetSize() == 0;
}

// For example, an empty timewave chart with a period of 0.5 shows 0 to 0.5 on its bottom axis. Its
// left axis, or any axis of a chart with data, goes automatic.
void MeasurementView::ApplyAutoScale(AxisControls& c) {
  Quarn::Chart::Axis& axis = AxisOf(c);
  // An automatic axis of a chart without data would span 0 to 1 in sub-units; an empty chart's
  // bottom axis shows the period or the range set instead, until data arrives.
  bool& held = bottomHeld_[c.spectrum ? 1 : 0];
  held = c.horizontal && ChartEmpty(c.spectrum);
  if (held) {
    axis.SetMinMax(0.0, c.spectrum ? rangeValue_ : periodValue_);
  } else {
    axis.SetAutomatic(true);
  }
}

// The chart picked by spectrum, then its bottom axis for X or its left axis for Y.
Quarn::Chart::Axis& MeasurementView::AxisOf(const AxisControls& c) const {
  ChartCtrl* chart = c.spectrum ? spectrumChart_ : timewaveChart_;
  return c.horizontal ? chart->GetBottomAxis() : chart->GetLeftAxis();
}

// Runs the command on the next pass of the event loop: Auto Scale ids go to OnAutoScale and every
// other id to OnGetData. The timer is bound to this view, so a command still queued when the view
// is deleted is dropped with it.
void MeasurementView::PostCommand(int command) {
  QTimer::singleShot(0, this, [this, command] {
    switch (command) {
      case kTimewaveXAuto:
      case kTimewaveYAuto:
      case kSpectrumXAuto:
      case kSpectrumYAuto:
        OnAutoScale(command);
        break;
      default:
        OnGetData(command);
        break;
    }
  });
}

// Running means the link reports reception on and the acquisition thread exists and is alive; a
// failed query counts as not receiving.
bool MeasurementView::IsRunning() const {
  bool receiving = false;
  if (context_.link.IsRecv(sensorHandle_, &receiving) != KMX_OK) receiving = false;
  return receiving && thread_.HasThread() && thread_.IsAlive();
}

// Enables controls by the acquisition's state. Start, period, range and FFT type work only while
// idle, and Stop only while running. Measure works only while running with no request open, and
// Get Data only once the thread has marked the acquisition ready. The unit radios stay enabled in
// every state.
void MeasurementView::UpdateMeasurementControls() {
  const bool running = IsRunning() && !stopping_;
  // While Stop waits for the thread, the thread may still be inside a transfer: nothing that
  // talks to the sensor or changes what the thread reads may start meanwhile.
  const bool idle = !running && !stopping_;
  start_->setEnabled(idle);
  stop_->setEnabled(running);
  const bool requests =
      flags_.timewaveRequested || flags_.spectrumRequested || flags_.triggerRequested;
  measureTimewave_->setEnabled(running && !requests);
  measureSpectrum_->setEnabled(running && !requests);
  const bool getData =
      running && !flags_.timewaveRequested && !flags_.spectrumRequested && flags_.acquisitionReady;
  getTimewave_->setEnabled(getData);
  getSpectrum_->setEnabled(getData);
  getTimewave_->hide();
  getSpectrum_->hide();
  period_->setEnabled(idle);
  range_->setEnabled(idle);
  fftTypeButton_->setEnabled(idle);
  imperial_->setEnabled(true);
  metric_->setEnabled(true);
}

void MeasurementView::UpdateExports() {
  exportTimewave_->setEnabled(opened_ && timewaveShown_);
  exportSpectrum_->setEnabled(opened_ && spectrumShown_);
  exportOverall_->setEnabled(opened_ && overallShown_);
}

bool MeasurementView::ExchangeRanges(bool showMessage) {
  double period = 0, range = 0;
  // The period must lie in 0.01..1 and the range in 1..5000, so "0.005" or "1.5" fails here. A
  // failure keeps the stored values and leaves the axis edits unread.
  const bool periodOk = ParseNumber(period_, &period) && period >= 0.01 && period <= 1.0;
  if (!periodOk) {
    if (showMessage)
      Message(QStringLiteral("Please enter a number between 0.01 and 1."), MessageIcon::Warning);
    return false;
  }
  const bool rangeOk = ParseNumber(range_, &range) && range >= 1.0 && range <= 5000.0;
  if (!rangeOk) {
    if (showMessage)
      Message(QStringLiteral("Please enter a number between 1 and 5000."), MessageIcon::Warning);
    return false;
  }
  periodValue_ = period;
  rangeValue_ = range;
  // An axis edit that does not parse keeps its stored value rather than failing the exchange.
  for (int i = 0; i < 4; ++i) {
    double v = 0;
    if (ParseNumber(axes_[i].minimum, &v)) axes_[i].minValue = v;
    if (ParseNumber(axes_[i].maximum, &v)) axes_[i].maxValue = v;
  }
  return true;
}

// The series get their sizes and zeroed values before reception goes on and the thread starts, so
// ShowSamples finds series of the sizes computed here.
void MeasurementView::OnStart() {
  if (!ExchangeRanges(true)) {
    double period = 0;
    // A period that does not parse, or lies below 0.01, falls back to the stored runtime period,
    // written with six decimals. A period above 1 or a bad range only shows the message.
    if (!ParseNumber(period_, &period) || period < 0.01) {
      periodValue_ = context_.runtime.timewavePeriod;
      period_->setText(QString::number(periodValue_, 'f', 6));
    }
    return;
  }
  // A second Start does nothing while running, before the opening, or during a stop.
  if (flags_.run || !opened_ || stopping_) return;
  // A thread that has ended by itself is joined before a new one starts.
  thread_.JoinIfEnded();
  UserMessage refused;
  // The counts come from the runtime period and range, which the edit handlers keep up to date,
  // not from the edits.
  if (!ComputeSampleCounts(context_.runtime.timewavePeriod, context_.runtime.spectrumRange, dt_,
                           df_, &samples_, &lines_, &refused)) {
    Message(refused.text, refused.icon);
    return;
  }
  flags_.ClearRequests();
  for (int a = 0; a < 3; ++a) {
    // Timewave series get samples_ points spaced dt_, and spectrum series get lines_ points spaced
    // df_, all starting at x 0. For example, 500 samples at 0.001 s span 0 to 0.499 s.
    for (auto [series, count, step] : {std::tuple{timewaveSeries_[a].get(), samples_, dt_},
                                       std::tuple{spectrumSeries_[a].get(), lines_, df_}}) {
      series->SetSize(static_cast<unsigned>(count));
      auto& x = series->GetXValues();
      x.SetSequence(true);
      x.SetStartValue(0.0);
      x.SetDeltaValue(static_cast<double>(step));
      series->GetYValues().AssignValue(std::vector<double>(static_cast<std::size_t>(count), 0.0));
    }
  }
  // The charts now hold zeros, which nobody measured: nothing to export until data arrives.
  timewaveShown_ = spectrumShown_ = false;
  UpdateExports();
  // The bottom axes held for the empty charts follow their Auto Scale checks again.
  for (int check : {kTimewaveXAuto, kSpectrumXAuto}) {
    AxisControls& c = Controls(check);
    if (c.autoScale->isChecked()) ApplyAutoScale(c);
  }
  // If reception fails to start, the thread is not started and receptionStarted_ stays as it was,
  // so the destructor calls StopRecv only after a successful start.
  if (const int rc = context_.link.StartRecv(sensorHandle_); rc != KMX_OK) {
    Message(WithCode("Start Receive Error! Code = %d", rc), MessageIcon::Error);
  } else {
    receptionStarted_ = true;
    timewaveChart_->Invalidate(true);
    spectrumChart_->Invalidate(true);
    status_->clear();
    flags_.unitSystem = context_.runtime.UnitSystem;
    // The setup carries the counts just computed, whether the firmware read succeeded, and the FFT
    // type the button shows.
    AcquisitionSetup setup{sensorHandle_, samples_, lines_, sensorIdentified_};
    setup.fftType = fftType_;
    thread_.Start(setup, sleep_);
  }
  UpdateMeasurementControls();
}

void MeasurementView::OnStop() {
  // The thread leaves at its next check; a transfer it is in ends at its next block, as reception
  // is cancelled first. The port may only be closed once no call uses it, so the window stays
  // responsive meanwhile and reception goes fully off as soon as the thread is out.
  thread_.RequestStop();
  // While stopping, every sensor control stays disabled until the poll sees the thread gone; with
  // no live thread the stop finishes at once.
  if (thread_.HasThread() && thread_.IsAlive()) {
    stopping_ = true;
    UpdateMeasurementControls();
    stopPoll_->start();
    return;
  }
  FinishStop();
}

// Runs once the thread is out, from the poll or directly from OnStop. Reception is marked off even
// when StopRecv fails, so the destructor does not call it again.
void MeasurementView::FinishStop() {
  stopPoll_->stop();
  stopping_ = false;
  thread_.Stop();
  const int rc = context_.link.StopRecv(sensorHandle_);
  receptionStarted_ = false;
  if (rc != KMX_OK) Message(WithCode("Stop Receive Error!  Code = %d", rc), MessageIcon::Error);
  UpdateMeasurementControls();
}

// Clears the ready flag and raises the trigger request in the shared flags, stamps the measuring
// time, then posts the fetch. With Ctrl held, only the clicked box's data is fetched; otherwise
// both boxes' data is.
void MeasurementView::OnMeasure(bool spectrumSide) {
  if (!opened_) return;
  flags_.acquisitionReady = 0;
  flags_.triggerRequested = 1;
  UpdateMeasurementControls();
  measureTime_ = clock_();
  // Ctrl may also have gone down before the view had the keyboard.
  const bool ctrl =
      ctrlHeld_ != 0 || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
  // A Ctrl press counts for one Measure only.
  ctrlHeld_ = 0;
  PostCommand(ctrl ? (spectrumSide ? kGetSpectrum : kGetTimewave) : kGetBoth);
}

// Raises the request flags the thread serves and stamps each side with the Measure time, then
// waits in the modal progress dialog. The mode is 1 for the timewave, 2 for the spectrum and 3 for
// both, so kGetBoth gives 1 | 2 = 3. The pending callback reports, in the same bits, the requests
// still set.
void MeasurementView::OnGetData(int command) {
  const bool wave = command == kGetTimewave || command == kGetBoth;
  const bool spectrum = command == kGetSpectrum || command == kGetBoth;
  if (wave) flags_.timewaveRequested = 1;
  if (spectrum) flags_.spectrumRequested = 1;
  UpdateMeasurementControls();
  if (wave) timewaveTime_ = measureTime_;
  if (spectrum) spectrumTime_ = measureTime_;
  GetDataProgressDlg dialog(
      context_.link, sensorHandle_, (wave ? 1 : 0) | (spectrum ? 2 : 0),
      [this] { return IsRunning(); },
      [this] { return (flags_.timewaveRequested ? 1 : 0) | (flags_.spectrumRequested ? 2 : 0); },
      this);
  dialog.exec();
}

void MeasurementView::OnUnitSwitch(bool metric) {
  // gridBusy is raised in the shared flags for the length of the rebuild and lowered at the end.
  flags_.gridBusy = 1;
  context_.runtime.UnitSystem = metric ? 1 : 0;
  flags_.unitSystem = context_.runtime.UnitSystem;
  temperatureUnit_->setText(QText(TemperatureUnitTexts[metric ? 1 : 0]));
  // The shown temperature was read in the other system, and the grid is rebuilt empty.
  temperature_->clear();
  if (opened_) BuildOverallGrid(*grid_, context_.runtime.UnitSystem, gridFont_);
  overallShown_ = false;
  UpdateExports();
  (metric ? metric_ : imperial_)->setFocus();
  flags_.gridBusy = 0;
}

// Texts that are only the start of a small period (empty, "0", "0." or "0.0") are let through with
// no message, so the user can go on typing, for example "0.05". A valid period resets the timewave
// X range to 0..period and posts its Auto Scale.
void MeasurementView::OnPeriodChanged(const QString& text) {
  if (text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("0.") ||
      text == QLatin1String("0.0")) {
    return;
  }
  if (!ExchangeRanges(true)) return;
  axes_[0].minValue = 0;
  axes_[0].maxValue = periodValue_;
  axes_[0].minimum->setText(EditNumber(0));
  axes_[0].maximum->setText(EditNumber(periodValue_));
  PostCommand(kTimewaveXAuto);
  context_.runtime.timewavePeriod = periodValue_;
  // The shown waveform has the old period; what the export would write no longer matches.
  timewaveShown_ = false;
  UpdateExports();
}

// Only an empty text is let through here. A valid range resets the spectrum X range to 0..range,
// and, unlike a period change, leaves the spectrum export as it is.
void MeasurementView::OnRangeChanged(const QString& text) {
  if (text.isEmpty()) return;
  if (!ExchangeRanges(true)) return;
  axes_[2].minValue = 0;
  axes_[2].maxValue = rangeValue_;
  axes_[2].minimum->setText(EditNumber(0));
  axes_[2].maximum->setText(EditNumber(rangeValue_));
  PostCommand(kSpectrumXAuto);
  context_.runtime.spectrumRange = rangeValue_;
}

void MeasurementView::OnFftTypeChange() {
  // The thread reads spectra in the sensor's type; the type changes only while it is gone.
  if (IsRunning() || stopping_) return;
  WaitCursor wait;
  // Cycles 0 -> 1 -> 2 -> 0. The button and fftType_ change only after the sensor has accepted the
  // new type.
  const int next = fftType_ + 1 == 3 ? 0 : fftType_ + 1;
  if (const int rc = context_.link.WriteFFTTypeInfo(sensorHandle_, next); rc != KMX_OK) {
    Message(WithCode("Change FFT Type failed! Error Code = %d", rc), MessageIcon::Warning);
    return;
  }
  fftTypeButton_->setText(QText(FftTypeTexts[static_cast<std::size_t>(next)]));
  fftType_ = next;
  // The rebuild leaves the spectrum chart empty, so its export goes off.
  if (opened_) SetUpSpectrumChart();
  UpdateExports();
}

// Turning Auto Scale off reads the edits, keeping the stored value for any that does not parse,
// and swaps a reversed pair, so 5 and -5 become -5 and 5; the axis is then fixed there. The edits
// and Set are usable only while the check is off.
void MeasurementView::OnAutoScale(int check) {
  if (!opened_) return;
  AxisControls& c = Controls(check);
  ChartCtrl* chart = c.spectrum ? spectrumChart_ : timewaveChart_;
  Quarn::Chart::Axis& axis = AxisOf(c);
  const bool automatic = c.autoScale->isChecked();
  if (automatic) {
    ApplyAutoScale(c);
  } else {
    if (c.horizontal) bottomHeld_[c.spectrum ? 1 : 0] = false;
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

// Both edits must parse, or nothing changes. After the axis takes the range, MirrorAxis reads it
// back into the check and the edits.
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
  ChartCtrl* chart = c.spectrum ? spectrumChart_ : timewaveChart_;
  Quarn::Chart::Axis& axis = AxisOf(c);
  if (c.horizontal) bottomHeld_[c.spectrum ? 1 : 0] = false;
  if (!c.spectrum) axis.SetAutomatic(false);
  axis.SetMinMax(lo, hi);
  // After its range changes, the spectrum axis is set again to its Log check's state.
  if (c.spectrum) axis.SetLogarithmic((c.horizontal ? spectrumXLog_ : spectrumYLog_)->isChecked());
  chart->Invalidate(true);
  MirrorAxis(check);
}

// Switches the spectrum axis only when its Log check differs from it; true picks the left (Y)
// axis, false the bottom (X) axis.
void MeasurementView::OnLogSwitch(bool spectrumLeftAxis) {
  Quarn::Chart::Axis& axis =
      spectrumLeftAxis ? spectrumChart_->GetLeftAxis() : spectrumChart_->GetBottomAxis();
  const bool log = (spectrumLeftAxis ? spectrumYLog_ : spectrumXLog_)->isChecked();
  if (axis.IsLogarithmic() == log) return;
  axis.SetLogarithmic(log);
  spectrumChart_->Invalidate(true);
}

void MeasurementView::OnCursorCheck(int check) {
  // The spectrum's active cursor (the one the Left and Right keys move) follows the check just
  // clicked, even when the cursor it names is hidden.
  auto apply = [](const boost::shared_ptr<Quarn::Chart::Cursor>& cursor, bool visible) {
    // Visibility changes only when it differs, and a cursor not yet made is skipped.
    if (cursor && cursor->IsVisible() != visible) cursor->SetVisible(visible);
  };
  switch (check) {
    case kTimewaveCursor:
      apply(timewaveCursor_, timewaveCursorCheck_->isChecked());
      timewaveChart_->Invalidate(true);
      break;
    case kSpectrumCursor:
      apply(spectrumCursor_, spectrumCursorCheck_->isChecked());
      // A checked spectrum cursor becomes the active one; unchecked, the peak cursor takes over,
      // if it exists.
      if (auto active = spectrumCursorCheck_->isChecked() ? spectrumCursor_ : peakCursor_) {
        spectrumChart_->SetActiveCursor(active);
      }
      spectrumChart_->Invalidate(true);
      break;
    case kPeakCursor:
      apply(peakCursor_, peakCursorCheck_->isChecked());
      if (auto active = peakCursorCheck_->isChecked() ? peakCursor_ : spectrumCursor_) {
        spectrumChart_->SetActiveCursor(active);
      }
      spectrumChart_->Invalidate(true);
      break;
    default:
      break;
  }
}

void MeasurementView::MirrorChart(const Quarn::Chart::ChartNotify& notify, bool spectrum) {
  // The notification names the axis that changed, or none when several did (a pan of the plot,
  // a rubber-band zoom): then both are mirrored.
  auto* axis = static_cast<Quarn::Chart::Axis*>(notify.object);
  ChartCtrl* chart = spectrum ? spectrumChart_ : timewaveChart_;
  const bool bottom = axis == nullptr || axis == &chart->GetBottomAxis();
  const bool left = axis == nullptr || axis == &chart->GetLeftAxis();
  if (bottom) {
    // The user moved the range: it is no longer held for an empty chart.
    bottomHeld_[spectrum ? 1 : 0] = false;
    MirrorAxis(spectrum ? kSpectrumXAuto : kTimewaveXAuto);
  }
  if (left) MirrorAxis(spectrum ? kSpectrumYAuto : kTimewaveYAuto);
}

void MeasurementView::MirrorAxis(int check) {
  AxisControls& c = Controls(check);
  const Quarn::Chart::Axis& axis = AxisOf(c);
  // A bottom axis held for an empty chart counts as automatic, although it has a fixed range.
  const bool automatic = axis.IsAutomatic() || (c.horizontal && bottomHeld_[c.spectrum ? 1 : 0]);
  c.autoScale->setChecked(automatic);
  if (!automatic) {
    // The spectrum X edits show whole hertz and the others three decimals, so an axis at 12.34567
    // shows "12.346".
    const int decimals = c.spectrum && c.horizontal ? 0 : 3;
    c.minValue = axis.GetMinimum();
    c.maxValue = axis.GetMaximum();
    c.minimum->setText(QString::number(c.minValue, 'f', decimals));
    c.maximum->setText(QString::number(c.maxValue, 'f', decimals));
  }
  c.minimum->setEnabled(!automatic);
  c.maximum->setEnabled(!automatic);
  c.set->setEnabled(!automatic);
}

// Up and Down scale the focused chart's left-axis maximum by 0.95 or by 1/0.95, so a maximum of 10
// becomes 9.5 or about 10.53, and the new range is mirrored. Left and Right step the active
// cursor.
void MeasurementView::HandleKey(int key) {
  if (focused_ == nullptr) return;
  Quarn::Chart::Axis& left = focused_->GetLeftAxis();
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      left.SetMinMax(left.GetMinimum(),
                     key == Qt::Key_Up ? left.GetMaximum() * 0.95 : left.GetMaximum() / 0.95);
      focused_->Invalidate(true);
      MirrorAxis(focused_ == spectrumChart_ ? kSpectrumYAuto : kTimewaveYAuto);
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (auto cursor = focused_->GetActiveCursor()) {
        cursor->OnKeyDown(key == Qt::Key_Left ? Quarn::Chart::kVkLeft : Quarn::Chart::kVkRight, 1,
                          0);
      }
      break;
    default:
      break;
  }
}

bool MeasurementView::eventFilter(QObject* watched, QEvent* event) {
  // Watches the whole program: a key released on any window still ends the Ctrl state.
  const bool chart = watched == timewaveChart_ || watched == spectrumChart_;
  switch (event->type()) {
    case QEvent::ApplicationDeactivate:
      ctrlHeld_ = 0;  // Ctrl may go up in another program
      break;
    case QEvent::Resize:
      // Row heights follow the grid's size only once the opening has built it.
      if (watched == grid_ && opened_) FitOverallRowHeights(*grid_);
      // Grid and charts share the height evenly (the charts never below their minimum) until
      // the user moves the splitter.
      if (watched == this && !splitterMoved_) {
        // At least 2 pixels, then split in half: 601 pixels give 300 to the grid and 301 to the
        // charts.
        const int total = std::max(splitter_->height(), 2);
        splitter_->setSizes({total / 2, total - total / 2});
      }
      break;
    case QEvent::MouseButtonPress:
      if (chart && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        focused_ = static_cast<ChartCtrl*>(watched);
      }
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool press = event->type() == QEvent::KeyPress;
      auto* widget = qobject_cast<QWidget*>(watched);
      const bool inView = widget != nullptr && (widget == this || isAncestorOf(widget));
      // Ctrl going down counts only inside this view; Ctrl going up counts anywhere.
      if (key->key() == Qt::Key_Control && (!press || inView)) ctrlHeld_ = press ? 1 : 0;
      const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                         key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
      if (arrow && (chart || watched == this)) {
        if (press) HandleKey(key->key());
        return true;  // the chart must not handle the key a second time
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void MeasurementView::ShowSamples(const SampleBlock& block) {
  const bool wave = block.kind == SampleBlock::Timewave;
  // A spectrum read in another FFT type than the one shown would stand under the wrong unit.
  if (!wave && block.fftType != fftType_) return;
  auto& series = wave ? timewaveSeries_ : spectrumSeries_;
  const std::vector<double>* axes[3] = {&block.x, &block.y, &block.z};
  // A block sized for other counts than Start set (queued before a restart) fits no series.
  for (std::size_t a = 0; a < series.size(); ++a) {
    if (!series[a] || series[a]->GetSize() != axes[a]->size()) return;
  }
  // Only the Y values are replaced; the X sequences that Start set stay.
  for (std::size_t a = 0; a < series.size(); ++a) series[a]->GetYValues().AssignValue(*axes[a]);
  (wave ? timewaveChart_ : spectrumChart_)->Invalidate(true);
  (wave ? timewaveShown_ : spectrumShown_) = true;
  UpdateExports();
}

bool MeasurementView::event(QEvent* event) {
  const int type = static_cast<int>(event->type());
  // Each acquisition event handled is counted in handled_. Each record is taken out of its event
  // into a unique_ptr, so it is freed here whatever the view does with it.
  if (type == WM_OVERALL_UPDATED || type == WM_SAMPLES_READY || type == WM_STATUS_TEXT ||
      type == WM_REFRESH_CONTROLS || type == WM_ACQUISITION_ERROR) {
    ++handled_;
  }
  switch (type) {
    case WM_OVERALL_UPDATED: {
      auto* e = static_cast<AppEvent<OverallTexts>*>(event);
      const std::unique_ptr<OverallTexts> texts = e->TakeRecord();
      // The temperature and time edits and the overall export change only when the grid accepted
      // the texts for the current unit system.
      if (texts && opened_ && ShowOverallValues(*grid_, *texts, context_.runtime.UnitSystem)) {
        temperature_->setText(QString::fromStdWString(texts->temperature));
        time_->setText(QString::fromStdWString(texts->time));
        overallShown_ = true;
        UpdateExports();
      }
      return true;
    }
    case WM_SAMPLES_READY: {
      const std::unique_ptr<SampleBlock> block =
          static_cast<AppEvent<SampleBlock>*>(event)->TakeRecord();
      if (block && opened_) ShowSamples(*block);
      return true;
    }
    case WM_STATUS_TEXT: {
      const std::unique_ptr<std::wstring> text =
          static_cast<AppEvent<std::wstring>*>(event)->TakeRecord();
      if (text) status_->setText(QString::fromStdWString(*text));
      return true;
    }
    case WM_REFRESH_CONTROLS:
      // Marks the pending refresh as taken in the sink before the controls are updated.
      sink_.RefreshTaken();
      ++refreshesHandled_;
      UpdateMeasurementControls();
      return true;
    case WM_ACQUISITION_ERROR: {
      const std::unique_ptr<UserMessage> message =
          static_cast<AppEvent<UserMessage>*>(event)->TakeRecord();
      if (message) Message(message->text, message->icon);
      return true;
    }
    default:
      break;
  }
  return QWidget::event(event);
}

// Writes the first samples_ Y values of each axis with the Measure time, dt_ and the unit "g". A
// cancelled file dialog writes nothing, and the writer's result becomes a message.
void MeasurementView::OnExportWaveform() {
  if (!opened_ || !timewaveShown_) return;
  const QString file = context_.prompt.SaveFileName(this, QString(), QStringLiteral("waveform.csv"),
                                                    QStringLiteral("CSV Files (*.csv)"));
  if (file.isEmpty()) return;
  std::vector<double> v[3];
  for (int a = 0; a < 3; ++a) {
    const auto& y = timewaveSeries_[a]->GetYValues();
    for (int i = 0; i < samples_; ++i) v[a].push_back(y[static_cast<unsigned>(i)]);
  }
  const CsvResult result = WriteSamplesCsv(file.toStdString(), CsvKind::Waveform, timewaveTime_,
                                           dt_, L"g", v[0], v[1], v[2]);
  const UserMessage m = CsvResultMessage(CsvKind::Waveform, result);
  Message(m.text, m.icon);
}

// Like the waveform export, for lines_ values, with df_ and the current FFT type's unit.
void MeasurementView::OnExportFft() {
  if (!opened_ || !spectrumShown_) return;
  const QString file = context_.prompt.SaveFileName(this, QString(), QStringLiteral("fft.csv"),
                                                    QStringLiteral("CSV Files (*.csv)"));
  if (file.isEmpty()) return;
  std::vector<double> v[3];
  for (int a = 0; a < 3; ++a) {
    const auto& y = spectrumSeries_[a]->GetYValues();
    for (int i = 0; i < lines_; ++i) v[a].push_back(y[static_cast<unsigned>(i)]);
  }
  const CsvResult result = WriteSamplesCsv(
      file.toStdString(), CsvKind::Fft, spectrumTime_, df_,
      std::wstring(FftUnitTexts[static_cast<std::size_t>(fftType_)]), v[0], v[1], v[2]);
  const UserMessage m = CsvResultMessage(CsvKind::Fft, result);
  Message(m.text, m.icon);
}

// Writes the last overall time from the shared flags, the shown temperature text and the grid's
// texts in the current unit system.
void MeasurementView::OnExportOverall() {
  if (!opened_ || !overallShown_) return;
  const QString file = context_.prompt.SaveFileName(this, QString(), QStringLiteral("overall.csv"),
                                                    QStringLiteral("CSV Files (*.csv)"));
  if (file.isEmpty()) return;
  const CsvResult result = WriteOverallCsv(file.toStdString(), flags_.LastOverallTime(),
                                           temperature_->text().toStdWString(),
                                           context_.runtime.UnitSystem, OverallGridTexts(*grid_));
  const UserMessage m = CsvResultMessage(CsvKind::Overall, result);
  Message(m.text, m.icon);
}

}  // namespace kmx::app
