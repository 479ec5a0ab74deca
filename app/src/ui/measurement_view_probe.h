// The tests' window into the measurement view: its charts' objects, the acquisition's counts and
// flags, and its controls by role. Only tests include it; the program goes through the view's
// commands.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/measurement_view.h"

namespace kmx::app {

class MeasurementView::TestProbe {
 public:
  explicit TestProbe(MeasurementView& view) : v_(view) {}

  int samples() const { return v_.samples_; }
  int lines() const { return v_.lines_; }
  float dt() const { return v_.dt_; }
  float df() const { return v_.df_; }
  int fftType() const { return v_.fftType_; }
  AcquisitionFlags& flags() const { return v_.flags_; }
  // The acquisition's messages posted and not yet handled, and the refreshes handled.
  long long queuedMessages() const { return v_.sink_.posted() - v_.handled_; }
  int refreshesHandled() const { return v_.refreshesHandled_; }

  CGridCtrl* grid() const { return v_.grid_; }
  Quarn::Chart::ChartCtrl* timewaveChart() const { return v_.timewaveChart_; }
  Quarn::Chart::ChartCtrl* spectrumChart() const { return v_.spectrumChart_; }
  Quarn::Chart::ChartCtrl* focusedChart() const { return v_.focused_; }
  const std::array<boost::shared_ptr<Quarn::Chart::Series>, 3>& timewaveSeries() const {
    return v_.timewaveSeries_;
  }
  const std::array<boost::shared_ptr<Quarn::Chart::Series>, 3>& spectrumSeries() const {
    return v_.spectrumSeries_;
  }
  // The time wave's cursor "C", the spectrum's "C" and its peak cursor "PC".
  const boost::shared_ptr<Quarn::Chart::Cursor>& timewaveCursor() const {
    return v_.timewaveCursor_;
  }
  const boost::shared_ptr<Quarn::Chart::Cursor>& spectrumCursor() const {
    return v_.spectrumCursor_;
  }
  const boost::shared_ptr<Quarn::Chart::Cursor>& peakCursor() const { return v_.peakCursor_; }

  QPushButton* startButton() const { return Get<QPushButton>(kStartButton); }
  QPushButton* stopButton() const { return Get<QPushButton>(kStopButton); }
  QPushButton* measureButton(bool spectrum) const {
    return Get<QPushButton>(spectrum ? kMeasureSpectrum : kMeasureTimewave);
  }
  // 0 waveform, 1 spectrum, 2 overall.
  QPushButton* exportButton(int which) const {
    return Get<QPushButton>(which == 0   ? kExportTimewave
                            : which == 1 ? kExportSpectrum
                                         : kExportOverall);
  }
  QPushButton* fftTypeButton() const { return Get<QPushButton>(kFftTypeButton); }
  QRadioButton* metricRadio() const { return Get<QRadioButton>(kMetricRadio); }
  QRadioButton* imperialRadio() const { return Get<QRadioButton>(kImperialRadio); }
  QLineEdit* temperatureEdit() const { return Get<QLineEdit>(kTemperatureEdit); }
  QLineEdit* temperatureUnitEdit() const { return Get<QLineEdit>(kTemperatureUnitEdit); }
  QLineEdit* timeEdit() const { return Get<QLineEdit>(kTimeEdit); }
  QLineEdit* statusEdit() const { return Get<QLineEdit>(kStatusEdit); }
  QLineEdit* periodEdit() const { return Get<QLineEdit>(kPeriodEdit); }
  QLineEdit* rangeEdit() const { return Get<QLineEdit>(kRangeEdit); }
  QCheckBox* cursorCheck(int check) const { return Get<QCheckBox>(check); }
  QCheckBox* autoCheck(int check) const { return Get<QCheckBox>(check); }
  // The spectrum's "Y Log" (left axis) or "X Log" check.
  QCheckBox* logCheck(bool leftAxis) const {
    return Get<QCheckBox>(leftAxis ? kSpectrumYLog : kSpectrumXLog);
  }
  // An axis's minimum or maximum edit, by the axis's Auto Scale check.
  QLineEdit* rangeEdit(int check, bool maximum) const {
    switch (check) {
      case kTimewaveXAuto:
        return Get<QLineEdit>(maximum ? kTimewaveXMax : kTimewaveXMin);
      case kTimewaveYAuto:
        return Get<QLineEdit>(maximum ? kTimewaveYMax : kTimewaveYMin);
      case kSpectrumXAuto:
        return Get<QLineEdit>(maximum ? kSpectrumXMax : kSpectrumXMin);
      default:
        return Get<QLineEdit>(maximum ? kSpectrumYMax : kSpectrumYMin);
    }
  }

 private:
  template <typename W>
  W* Get(int id) const {
    return static_cast<W*>(v_.Control(id));
  }

  MeasurementView& v_;
};

inline MeasurementView::TestProbe Probe(MeasurementView& view) {
  return MeasurementView::TestProbe(view);
}

}  // namespace kmx::app
