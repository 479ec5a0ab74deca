/*
 * Shows a live trend of overall values for one sensor in four rows, each with an axis and channel
 * choice, a large read-out and a chart. OnStart checks the trend length, clears the buffers,
 * starts reception on the link and starts thread_, which shares flags_ and sink_ with this view;
 * results come back as posted events handled in event(). Each overall sample becomes one value per
 * chart, is appended to buffers_ and counted in pendingNew_ and pendingDrop_, and ScheduleRedraw
 * throttles SyncSeries, which applies those counts to the chart series. A change of channel, axis
 * or unit system clears the buffers and rebuilds every chart.
 */
#include "ui/trend_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <boost/make_shared.hpp>
#include <quarn/chart/axis.h>
#include <quarn/chart/axis_pan_tool.h>
#include <quarn/chart/axis_zoom_tool.h>
#include <quarn/chart/chart_ctrl.h>
#include <quarn/chart/legend.h>
#include <quarn/chart/line_series.h>

#include <kmxlink/kmxlink.h>

#include "core/name_tables.h"
#include "core/overall_values.h"
#include "core/sensor_link.h"
#include "core/trend_sample.h"
#include "platform/user_prompt.h"
#include "ui/app_context.h"
#include "ui/dialog_parts.h"
#include "ui/field_width.h"
#include "ui/wait_cursor.h"

namespace kmx::app {
namespace {

using Quarn::Chart::ChartCtrl;

// The longest text each field shows, for its width: the trend size as typed (0.1 to 60), the
// time of a read, the status, and a read-out (a temperature of 16-bit tenths).
const QString kLongestTrendSize = QStringLiteral("60.00");
const QString kLongestTime = QStringLiteral("12/31/2026  23:59:59.9");
const QString kLongestStatus = QStringLiteral("CRC Error!");
const QString kLongestTrendValue = QStringLiteral("-3276.8 ");

// A combo box never narrower than its longest entry.
void FitComboToLongest(QComboBox* combo, const QStringList& texts) {
  const QFontMetrics fm = combo->fontMetrics();
  int widest = 0;
  for (const QString& t : texts) widest = std::max(widest, fm.horizontalAdvance(t));
  // The style adds the arrow, frame and padding to the widest text, so the minimum width holds a
  // whole entry under any style.
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  combo->setMinimumWidth(
      combo->style()
          ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, fm.height()), combo)
          .width());
}

SYSTEMTIME LocalStamp(const QDateTime& t) {
  SYSTEMTIME s{};
  s.wYear = static_cast<uint16_t>(t.date().year());
  s.wMonth = static_cast<uint16_t>(t.date().month());
  // QDate numbers Monday 1 to Sunday 7 while SYSTEMTIME numbers Sunday 0 to Saturday 6; % 7 turns
  // only Sunday's 7 into 0 and leaves the other days as they are.
  s.wDayOfWeek = static_cast<uint16_t>(t.date().dayOfWeek() % 7);
  s.wDay = static_cast<uint16_t>(t.date().day());
  s.wHour = static_cast<uint16_t>(t.time().hour());
  s.wMinute = static_cast<uint16_t>(t.time().minute());
  s.wSecond = static_cast<uint16_t>(t.time().second());
  s.wMilliseconds = static_cast<uint16_t>(t.time().msec());
  return s;
}

// A read-out in the value font, 84 points where its box has room and smaller where a narrow or
// low window leaves less, so that its longest value always shows whole.
class ReadoutEdit : public QLineEdit {
 public:
  static constexpr int kPoints = 84;
  // The font never shrinks below this size, even when the longest value then no longer fits.
  static constexpr int kSmallestPoints = 20;

  ReadoutEdit(const QString& longest, QWidget* parent) : QLineEdit(parent), longest_(longest) {
    QFont value(QStringLiteral("Arial"));
    value.setPointSize(kPoints);
    setFont(value);
  }
  QSize sizeHint() const override { return SizeAt(kPoints); }
  QSize minimumSizeHint() const override { return SizeAt(kSmallestPoints); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLineEdit::resizeEvent(event);
    // Steps down one point at a time from 84 until the longest text fits the box: a box that first
    // holds it at 60 points gets 60, and a box too small even at 20 keeps 20. The font is set only
    // when the size actually changes.
    int points = kPoints;
    while (points > kSmallestPoints && !Fits(SizeAt(points))) --points;
    if (font().pointSize() != points) {
      QFont value = font();
      value.setPointSize(points);
      setFont(value);
    }
  }

 private:
  QSize SizeAt(int points) const {
    // Measures with a copy of the current font at the given size, leaving the widget's own font
    // untouched.
    QFont value = font();
    value.setPointSize(points);
    return LineEditSizeFor(*this, longest_, QFontMetrics(value));
  }
  bool Fits(const QSize& size) const {
    return size.width() <= width() && size.height() <= height();
  }

  QString longest_;
};

// Chart i's colour as 0x00BBGGRR, and as Qt colour for its value read-out.
constexpr Quarn::Chart::COLORREF kChartColours[TrendView::kCharts] = {0x00C78534, 0x0076AF3E,
                                                                      0x002592D6, 0x00BF518D};
QColor ReadoutColour(int i) {
  // Takes the 0x00BBGGRR value apart byte by byte: the lowest byte is red, the next green and the
  // third blue; i must be below kCharts.
  const Quarn::Chart::COLORREF c = kChartColours[i];
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

TrendView::TrendView(AppContext& context, int handle, QWidget* parent)
    : QWidget(parent), context_(context), handle_(handle), thread_(context.link, flags_, sink_) {
  setObjectName(QStringLiteral("TrendView"));
  auto* box = new QGroupBox(QStringLiteral("Overall"), this);
  box->setAccessibleName(box->title());
  start_ = new QPushButton(QStringLiteral("Start"), box);
  stop_ = new QPushButton(QStringLiteral("Stop"), box);
  trendSize_ = new QLineEdit(box);
  FitToLongest(trendSize_, kLongestTrendSize);
  imperial_ = new QRadioButton(QStringLiteral("Imperial"), box);
  metric_ = new QRadioButton(QStringLiteral("Metric"), box);
  auto* units = new QButtonGroup(this);
  units->addButton(imperial_);
  units->addButton(metric_);
  time_ = new QLineEdit(box);
  time_->setReadOnly(true);
  FitToLongest(time_, kLongestTime);
  export_ = new QPushButton(QStringLiteral("Export CSV"), box);
  status_ = new QLineEdit(box);
  status_->setReadOnly(true);
  status_->setAccessibleName(QStringLiteral("Status"));
  FitToLongest(status_, kLongestStatus);

  // Two rows, so that every caption and field keeps its whole text in a narrow window.
  auto* top = new QHBoxLayout;
  top->addWidget(start_);
  top->addWidget(stop_);
  top->addWidget(FieldCaption(QStringLiteral("Trend Size:"), trendSize_, box));
  top->addWidget(trendSize_);
  top->addWidget(FieldCaption(QStringLiteral("minutes"), nullptr, box));
  auto* unitsCaption = FieldCaption(QStringLiteral("Units:"), nullptr, box);
  // The units caption has no field of its own, so its buddy is set to the Imperial button by hand.
  unitsCaption->setBuddy(imperial_);
  top->addWidget(unitsCaption);
  top->addWidget(imperial_);
  top->addWidget(metric_);
  top->addStretch();
  auto* second = new QHBoxLayout;
  second->addWidget(FieldCaption(QStringLiteral("Time:"), time_, box));
  second->addWidget(time_);
  second->addWidget(export_);
  second->addWidget(status_);
  second->addStretch();

  // The four rows scroll when the window is too low for their charts; otherwise the charts take
  // the whole height and width left.
  auto* rowsArea = new QScrollArea(box);
  rowsArea->setObjectName(QStringLiteral("trendRows"));
  // Resizable, so the rows widget follows the viewport and the charts stretch; scroll bars appear
  // only once the charts' minimum sizes no longer fit.
  rowsArea->setWidgetResizable(true);
  rowsArea->setFrameShape(QFrame::NoFrame);
  rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* rowsWidget = new QWidget;
  auto* rows = new QGridLayout(rowsWidget);
  rows->setContentsMargins(0, 0, 0, 0);
  // Measured once and used for the width of every axis combo.
  const QStringList axisTexts{QText(AxisNames[0]), QText(AxisNames[1]), QText(AxisNames[2])};
  for (int i = 0; i < kCharts; ++i) {
    const auto k = static_cast<std::size_t>(i);
    axis_[k] = new QComboBox(rowsWidget);
    channel_[k] = new QComboBox(rowsWidget);
    value_[k] = new ReadoutEdit(kLongestTrendValue, rowsWidget);
    value_[k]->setReadOnly(true);
    value_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = value_[k]->palette();
    palette.setColor(QPalette::Text, ReadoutColour(i));
    palette.setColor(QPalette::Base, Qt::white);
    value_[k]->setPalette(palette);
    // Expanding vertically, and given stretch 1 in its column below, so the read-out takes the
    // height the two combos leave and ReadoutEdit then picks the font for that height.
    value_[k]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The channel lists of both unit systems, so that a unit switch never cuts a name.
    QStringList channelTexts;
    for (int unit : {0, 1}) {
      for (const TrendChannel& c : TrendChannels(unit)) channelTexts << QText(c.name);
    }
    FitComboToLongest(channel_[k], channelTexts);
    FitComboToLongest(axis_[k], axisTexts);
    axis_[k]->setAccessibleName(QStringLiteral("Axis %1").arg(i + 1));
    channel_[k]->setAccessibleName(QStringLiteral("Channel %1").arg(i + 1));
    value_[k]->setAccessibleName(QStringLiteral("Value %1").arg(i + 1));
    charts_[k] = new ChartCtrl;
    charts_[k]->Create(Quarn::Chart::CRect(0, 0, 400, 150), rowsWidget,
                       static_cast<unsigned>(1125 + i));
    charts_[k]->setObjectName(QStringLiteral("trendChart%1").arg(i));
    charts_[k]->setAccessibleName(QStringLiteral("Trend chart %1").arg(i + 1));
    // A plot of at least 200 x 120 pixels inside the axes' labels and titles.
    charts_[k]->setMinimumSize(330, 210);
    charts_[k]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The view filters every chart's events so that a left click picks the chart that Up and Down
    // act on.
    charts_[k]->installEventFilter(this);
    auto* pick = new QVBoxLayout;
    pick->addWidget(axis_[k]);
    pick->addWidget(channel_[k]);
    pick->addWidget(value_[k], 1);
    rows->addLayout(pick, i, 0);
    rows->addWidget(charts_[k], i, 1);
    rows->setRowStretch(i, 1);
  }
  // The picking column keeps its size; the chart column takes all extra width.
  rows->setColumnStretch(0, 0);
  rows->setColumnStretch(1, 1);
  rowsArea->setWidget(rowsWidget);
  auto* inner = new QVBoxLayout(box);
  inner->addLayout(top);
  inner->addLayout(second);
  inner->addWidget(rowsArea, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(box);

  redrawTimer_ = new QTimer(this);
  // Single shot: ScheduleRedraw starts it for the rest of kMinRedrawMs, and one timeout syncs
  // every sample pending by then.
  redrawTimer_->setSingleShot(true);
  connect(redrawTimer_, &QTimer::timeout, this, [this] { SyncSeries(); });
  // Started here so that the first sample measures its delay from construction.
  sinceRedraw_.start();

  connect(start_, &QPushButton::clicked, this, &TrendView::OnStart);
  connect(stop_, &QPushButton::clicked, this, &TrendView::OnStop);
  connect(export_, &QPushButton::clicked, this, &TrendView::OnExportCsv);
  // On toggled, not clicked: keyboard, mouse and a screen reader's toggle action all switch.
  connect(metric_, &QRadioButton::toggled, this, [this] { OnUnits(); });
}

TrendView::~TrendView() {
  WaitCursor wait;
  // The thread is stopped before reception, and reception is stopped only if OnStart started it;
  // the wait cursor covers the join.
  thread_.Stop();
  if (receptionStarted_) context_.link.StopRecv(handle_);
}

bool TrendView::OnInitialUpdate() {
  // A one-minute window until Start sets another length; the read-outs begin at zero with two
  // decimals.
  buffers_.SetTrendSize(1.0);
  for (QLineEdit* v : value_) v->setText(QString::fromStdWString(FormatOverallValue(0.0, 2)));
  int major = 0, minor = 0, patch = 0;
  const int rc = context_.link.GetFirmwareVersion(handle_, &major, &minor, &patch);
  // Without a firmware version firmwareKnown_ stays false, so no sample would ever be shown; the
  // view asks to be closed instead.
  if (rc != KMX_OK) {
    context_.prompt.ShowMessage(
        this,
        {QStringLiteral("Get FW Version failed! Error Code = %1").arg(rc), MessageIcon::Warning});
    emit CloseRequested();
    return false;
  }
  firmwareKnown_ = true;
  trendSize_->setText(QStringLiteral("1.0"));
  FillChannelLists();
  SetUpTrendCharts();
  // Up and Down act on the first chart until another one is clicked.
  active_ = charts_[0];
  // Export becomes possible only once a trend has started.
  export_->setEnabled(false);
  {
    // The opening only shows the program's unit system; it switches nothing.
    const QSignalBlocker blockMetric(metric_);
    (context_.runtime.UnitSystem == 1 ? metric_ : imperial_)->setChecked(true);
  }
  UpdateTrendControls();
  return true;
}

void TrendView::FillChannelLists() {
  const auto channels = TrendChannels(context_.runtime.UnitSystem);
  for (int i = 0; i < kCharts; ++i) {
    QComboBox* channel = channel_[static_cast<std::size_t>(i)];
    QComboBox* axis = axis_[static_cast<std::size_t>(i)];
    // Signals are blocked while the lists are emptied and refilled, so the refill does not reset
    // the trends once per change; both indexes end at 0.
    const QSignalBlocker a(channel), b(axis);
    channel->clear();
    for (const TrendChannel& c : channels) channel->addItem(QText(c.name));
    FillCombo(axis, AxisNames);
    channel->setCurrentIndex(0);
    axis->setCurrentIndex(0);
    // UniqueConnection because every unit switch calls this again; otherwise each switch would add
    // one more call of OnSelectionChanged per change.
    connect(channel, &QComboBox::currentIndexChanged, this, &TrendView::OnSelectionChanged,
            Qt::UniqueConnection);
    connect(axis, &QComboBox::currentIndexChanged, this, &TrendView::OnSelectionChanged,
            Qt::UniqueConnection);
  }
}

std::array<TrendSelection, TrendView::kCharts> TrendView::selections() const {
  // One channel index and one axis index per chart, read straight from the combos; either is -1
  // while its combo is empty.
  std::array<TrendSelection, kCharts> s{};
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = {channel_[i]->currentIndex(), axis_[i]->currentIndex()};
  return s;
}

void TrendView::SetUpTrendCharts() {
  const auto channels = TrendChannels(context_.runtime.UnitSystem);
  const auto chosen = selections();
  for (std::size_t i = 0; i < charts_.size(); ++i) {
    ChartCtrl& chart = *charts_[i];
    // Each chart gets one fresh line series with no points, which is why the pending counts are
    // zeroed below.
    chart.ClearSeries();
    auto series = boost::shared_ptr<Quarn::Chart::Series>(new Quarn::Chart::LineSeries(chart));
    series->SetName(L"Trend Data");
    series->SetVisible(true);
    series->SetShowInLegend(true);
    series->SetColor(kChartColours[i]);
    chart.AddSeries(series);
    chart.GetLeftAxis().SetAutomatic(true);
    chart.GetBottomAxis().SetAutomatic(true);
    chart.GetBottomAxis().SetDateTime(true);
    chart.GetBottomAxis().GetTitle().SetCaption(L"Sec");

    // Set up again on every channel change: the tools are replaced, not piled up.
    chart.ClearTool();
    auto zoom = boost::make_shared<Quarn::Chart::AxisZoomTool>(chart);
    zoom->SetMouseWheelEnabled(true);
    chart.AddTool(zoom);
    chart.AddTool(boost::make_shared<Quarn::Chart::AxisPanTool>(chart));
    chart.GetLegend().SetVisible(false);
    const int c = chosen[i].channel;
    // The left-axis title is the chosen channel's unit in the current unit system, or empty when
    // no channel is chosen.
    chart.GetLeftAxis().GetTitle().SetCaption(
        c >= 0 && c < static_cast<int>(channels.size())
            ? std::wstring(channels[static_cast<std::size_t>(c)].unit)
            : std::wstring());
    // Kept for SyncSeries, which fills this series from buffers_.
    series_[i] = chart.GetSeries(0);
    FitTimeAxis(chart);
    chart.Invalidate(true);
  }
  // New, empty series hold the time axis until the samples span some time.
  timeAxisHeld_ = true;
  pendingNew_ = 0;
  pendingDrop_ = 0;
}

void TrendView::ResetTrends() {
  // The buffers are emptied first so the rebuilt charts and the pending counts start from the same
  // empty window.
  buffers_.Clear();
  SetUpTrendCharts();
}

void TrendView::OnSelectionChanged() {
  // flags_ is shared with thread_; gridBusy stays 1 for the whole rebuild and goes back to 0 only
  // after it.
  flags_.gridBusy = 1;
  ResetTrends();
  flags_.gridBusy = 0;
}

void TrendView::OnUnits() {
  flags_.gridBusy = 1;
  // The choice is stored program-wide and in flags_; samples read before it carry the old unit
  // system and ShowTrendSample drops them. The channel lists are then refilled in the new units
  // and the trends start again.
  context_.runtime.UnitSystem = metric_->isChecked() ? 1 : 0;
  flags_.unitSystem = context_.runtime.UnitSystem;
  FillChannelLists();
  ResetTrends();
  flags_.gridBusy = 0;
}

bool TrendView::running() const {
  // Running only when the link reports reception and thread_ is alive; if IsRecv fails, receiving
  // stays false.
  bool receiving = false;
  context_.link.IsRecv(handle_, &receiving);
  return receiving && thread_.IsAlive();
}

void TrendView::UpdateTrendControls() {
  const bool on = running();
  start_->setEnabled(!on);
  // The trend size can change only while stopped, since OnStart sizes the buffers from it.
  trendSize_->setEnabled(!on);
  stop_->setEnabled(on);
  // Units stay switchable while running; a switch restarts the trends.
  imperial_->setEnabled(true);
  metric_->setEnabled(true);
}

void TrendView::OnStart() {
  bool ok = false;
  // " 2.5 " gives 2.5 minutes; "0.05", "61" or "abc" bring the warning and nothing starts.
  const double minutes = trendSize_->text().trimmed().toDouble(&ok);
  if (!ok || minutes < 0.1 || minutes > 60.0) {
    context_.prompt.ShowMessage(
        this, {QStringLiteral("Please enter a number between 0.1 and 60."), MessageIcon::Warning});
    return;
  }
  // A second Start while running does nothing; JoinIfEnded then collects a thread that has already
  // ended before a new one starts.
  if (flags_.run) return;
  thread_.JoinIfEnded();
  buffers_.SetTrendSize(minutes);
  ResetTrends();
  const int rc = context_.link.StartRecv(handle_);
  // On failure nothing starts and receptionStarted_ keeps its value; the controls are refreshed
  // either way.
  if (rc != KMX_OK) {
    context_.prompt.ShowMessage(
        this, {QStringLiteral("Start Receive Error! Code = %1").arg(rc), MessageIcon::Error});
  } else {
    receptionStarted_ = true;
    for (ChartCtrl* chart : charts_) chart->Invalidate(true);
    // The status reaches status_ as a posted event handled in event().
    PostAppEvent(QPointer<QObject>(this), WM_STATUS_TEXT, 0,
                 std::make_unique<std::wstring>(L"Normal"));
    flags_.unitSystem = context_.runtime.UnitSystem;
    AcquisitionSetup setup;
    setup.handle = handle_;
    setup.sensorIdentified = firmwareKnown_;
    setup.overallOnly = true;
    // Only overall values are acquired, and whether the firmware version was read is passed on.
    thread_.Start(setup);
    export_->setEnabled(true);
  }
  UpdateTrendControls();
}

void TrendView::OnStop() {
  {
    // Thread first, then reception, under a wait cursor while the thread is joined.
    WaitCursor wait;
    thread_.Stop();
    context_.link.StopRecv(handle_);
    receptionStarted_ = false;
  }
  UpdateTrendControls();
}

void TrendView::ShowTrendSample(const OverallTexts& texts) {
  // Samples that arrive while an export or another sample is being handled are dropped, not
  // queued; the flag is shared with OnExportCsv.
  if (exportInProgress_) return;
  if (texts.unitSystem != context_.runtime.UnitSystem) return;  // read before a unit change
  exportInProgress_ = true;
  std::array<double, kCharts> values{};
  const auto chosen = selections();
  // Each chart takes its own channel and axis from the same sample; the text shown is also the
  // value buffered, so read-out and chart agree.
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const std::wstring text = TrendValueText(texts, chosen[i], context_.runtime.UnitSystem);
    value_[i]->setText(QString::fromStdWString(text));
    values[i] = TrendValueOfText(text);
  }
  // The append returns how many old points left the window; those and the new sample are counted
  // until the next sync applies them to the series.
  pendingDrop_ += buffers_.AppendTrendSample(values, OleDateOfStamp(texts.stamp));
  ++pendingNew_;
  time_->setText(QString::fromStdWString(texts.time));
  ScheduleRedraw();
  exportInProgress_ = false;
}

void TrendView::ScheduleRedraw() {
  // While a redraw is scheduled, new samples only add to the pending counts and that one sync
  // takes them all. Otherwise a sync runs now once kMinRedrawMs has passed, or the timer waits the
  // rest: with 30 ms elapsed it waits kMinRedrawMs minus 30.
  if (redrawTimer_->isActive()) return;
  const qint64 since = sinceRedraw_.elapsed();
  if (since >= kMinRedrawMs) {
    SyncSeries();
  } else {
    redrawTimer_->start(static_cast<int>(kMinRedrawMs - since));
  }
}

void TrendView::SyncSeries() {
  const std::size_t n = buffers_.Size();
  for (std::size_t i = 0; i < series_.size(); ++i) {
    Quarn::Chart::Series* s = series_[i].get();
    if (s == nullptr) continue;
    s->BeginUpdate();
    auto& x = s->GetXValues();
    auto& y = s->GetYValues();
    // The series mirror the window as it was at the last sync: they drop its oldest points and
    // take the new ones, so that a redraw costs what changed, not the whole window.
    const std::size_t had = x.GetSize();
    // With 100 points at the last sync, 2 dropped, 2 new and 100 in the buffers, 100 - 2 + 2 = 100
    // holds, so the first 2 points are removed and buffer indexes 98 and 99 are added; any other
    // combination copies the whole window.
    const bool mirrors = y.GetSize() == had && pendingNew_ <= n && pendingDrop_ <= had &&
                         had - pendingDrop_ + pendingNew_ == n;
    if (mirrors) {
      x.RemoveFirst(static_cast<unsigned>(pendingDrop_));
      y.RemoveFirst(static_cast<unsigned>(pendingDrop_));
      for (std::size_t k = n - pendingNew_; k < n; ++k) {
        x.Add(buffers_.Time(k));
        y.Add(buffers_.Value(static_cast<int>(i), k));
      }
    } else {
      // Out of step (never expected): one copy of the whole window.
      auto copy = [this, n](const boost::circular_buffer<double>& from,
                            Quarn::Chart::ValueList& to) {
        // scratch_ is reused across calls to lay the circular buffer out as one contiguous block
        // for AssignValue.
        scratch_.assign(from.begin(), from.end());
        to.AssignValue(scratch_.data(), static_cast<unsigned>(n));
      };
      copy(buffers_.Times(), x);
      copy(buffers_.Values(static_cast<int>(i)), y);
    }
    s->EndUpdate();
    FitTimeAxis(*charts_[i]);
    charts_[i]->Invalidate(true);
  }
  // The axis stays held while there is no span; after the first sync with a span it is released,
  // so FitTimeAxis turns it automatic once and later syncs leave it as it is.
  timeAxisHeld_ = n == 0 || buffers_.Time(n - 1) == buffers_.Time(0);
  pendingNew_ = 0;
  pendingDrop_ = 0;
  sinceRedraw_.restart();
}

void TrendView::FitTimeAxis(ChartCtrl& chart) const {
  // Without samples an automatic time axis would label the zero date; it shows the window the
  // trend is about to fill instead, ending now. Samples all at one instant (the first sample of
  // every trend) give the axis no span either: left automatic, it would widen by hundreds of days
  // around that date; it shows one second around the sample. It turns automatic again as soon as
  // the samples span any time.
  const std::size_t n = buffers_.Size();
  auto& bottom = chart.GetBottomAxis();
  if (n == 0) {
    const double now = OleDateOfStamp(LocalStamp(QDateTime::currentDateTime()));
    // TrendSize is in minutes and OLE dates count days, so a 1-minute trend shows from now -
    // 1/1440 to now.
    bottom.SetMinMax(now - buffers_.TrendSize() / (24.0 * 60.0), now);
  } else if (buffers_.Time(n - 1) == buffers_.Time(0)) {
    // One second is 1/86400 of a day, so the axis spans one second centred on the sample.
    constexpr double kHalfSecond = 0.5 / 86400.0;  // days
    bottom.SetMinMax(buffers_.Time(0) - kHalfSecond, buffers_.Time(0) + kHalfSecond);
  } else if (timeAxisHeld_) {
    bottom.SetAutomatic(true);
  }
}

void TrendView::OnExportCsv() {
  // Guards against a second export and also makes ShowTrendSample drop samples, so the buffers do
  // not change while the file is chosen and written.
  if (exportInProgress_) return;
  exportInProgress_ = true;
  const QString chosen = context_.prompt.SaveFileName(this, QStringLiteral("Save As"),
                                                      QStringLiteral("overalltrend.csv"),
                                                      QStringLiteral("CSV Files (*.csv)"));
  if (!chosen.isEmpty()) {
    // The export uses the current selections and unit system and the last overall time kept in
    // flags_.
    const CsvResult result =
        WriteTrendCsv(WithCsvExtension(chosen.toStdString()), buffers_, selections(),
                      context_.runtime.UnitSystem, flags_.LastOverallTime());
    context_.prompt.ShowMessage(this, TrendCsvResultMessage(result));
  }
  exportInProgress_ = false;
}

bool TrendView::event(QEvent* event) {
  switch (static_cast<int>(event->type())) {
    case WM_OVERALL_UPDATED: {
      // TakeRecord moves the payload out of the event; a null payload is ignored.
      const std::unique_ptr<OverallTexts> texts =
          static_cast<AppEvent<OverallTexts>*>(event)->TakeRecord();
      // Samples are dropped until the firmware version has been read.
      if (texts && firmwareKnown_) ShowTrendSample(*texts);
      return true;
    }
    case WM_STATUS_TEXT: {
      const auto text = static_cast<AppEvent<std::wstring>*>(event)->TakeRecord();
      if (text) status_->setText(QString::fromStdWString(*text));
      return true;
    }
    case WM_REFRESH_CONTROLS:
      sink_.RefreshTaken();
      // When flags_.run is 0 the ended thread is joined before the buttons show the new state.
      if (!flags_.run) thread_.JoinIfEnded();
      UpdateTrendControls();
      return true;
    case WM_ACQUISITION_ERROR: {
      const auto message = static_cast<AppEvent<UserMessage>*>(event)->TakeRecord();
      if (message) context_.prompt.ShowMessage(this, *message);
      return true;
    }
    default:
      break;
  }
  return QWidget::event(event);
}

bool TrendView::eventFilter(QObject* watched, QEvent* event) {
  ChartCtrl* chart = nullptr;
  // Only the charts have this filter installed; watched is matched against them to find the
  // clicked chart.
  for (ChartCtrl* c : charts_) {
    if (c == watched) chart = c;
  }
  if (chart != nullptr && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    active_ = chart;
  }
  // Key presses reach this filter only from the charts; Up multiplies the active chart's left-axis
  // maximum by 0.95 and Down divides it by 0.95, so 100 becomes 95 or about 105.3.
  if (event->type() == QEvent::KeyPress && active_ != nullptr) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      auto& axis = active_->GetLeftAxis();
      const double max = axis.GetMaximum();
      axis.SetMaximum(key == Qt::Key_Up ? max * 0.95 : max / 0.95, false);
      active_->Invalidate(true);
    }
  }
  // Events are always passed on, so the charts still get their own clicks and keys.
  return QWidget::eventFilter(watched, event);
}

}  // namespace kmx::app
