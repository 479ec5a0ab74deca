// The data-fetch progress of a Measure: from the link's transfer counters to the dialog's text,
// bar position and end. Window-free; the dialog feeds it one timer tick at a time.
#pragma once

#include <string>

namespace kmx::app {

class SensorLink;

class FetchProgress {
 public:
  enum Mode : int { Timewave = 1, Spectrum = 2, Both = 3 };
  // How a tick ended the dialog: not at all, complete (IDOK), counters reset under it (8), or the
  // acquisition stopped running (so nothing will ever complete it).
  enum class Outcome { Continue, Complete, CountersReset, AcquisitionStopped };

  static constexpr int kResetResult = 8;

  FetchProgress(SensorLink& link, int handle, int mode);

  // Opening: counters left complete by the last transfer are reset.
  void Open();
  // One 100 ms tick; `running` is whether the acquisition still runs.
  Outcome Tick(bool running);

  const std::wstring& text() const { return text_; }
  int position() const { return position_; }
  bool rangeSet() const { return rangeSet_; }  // the bar runs 0 .. 100 once set

 private:
  SensorLink& link_;
  int handle_;
  bool fetchWave_;
  bool fetchSpectrum_;
  bool firstTick_ = true;
  int lastCurrent_ = 0;
  bool secondPhase_ = false;
  bool rangeSet_ = false;
  std::wstring text_ = L"Calculating data...";
  int position_ = 0;
};

}  // namespace kmx::app
