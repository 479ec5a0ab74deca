#include "core/fetch_progress.h"

#include <kmxlink/kmxlink.h>

#include "core/sensor_link.h"

namespace kmx::app {

FetchProgress::FetchProgress(SensorLink& link, int handle, int mode)
    : link_(link), handle_(handle), fetchWave_((mode & 1) != 0), fetchSpectrum_((mode & 2) != 0) {}

void FetchProgress::Open() {
  int current = 0, total = 0;
  link_.GetProgress(handle_, &current, &total);
  if (total == current && total != 0) link_.ResetProgress(handle_);
}

FetchProgress::Outcome FetchProgress::Tick(bool running, int pending) {
  // A fetch that failed ended the acquisition; waiting on would never end.
  if (!running) return Outcome::AcquisitionStopped;
  int c = 0, t = 0;
  link_.GetProgress(handle_, &c, &t);
  if (pending >= 0) {
    const bool waveLeft = fetchWave_ && (pending & 1) != 0;
    const bool spectrumLeft = fetchSpectrum_ && (pending & 2) != 0;
    if (!waveLeft && !spectrumLeft) {
      text_ = fetchSpectrum_ ? L"Getting spectrum data. Please wait..."
                             : L"Getting timewave data. Please wait...";
      position_ = 100;
      link_.ResetProgress(handle_);
      return Outcome::Complete;
    }
    if (fetchWave_ && !waveLeft && !secondPhase_) {
      secondPhase_ = true;
      lastCurrent_ = c;
    }
  }
  if (t == 0) {
    // Before the first transfer tick the sensor is still acquiring; after it, 0 of 0 means that
    // someone reset the counters under us.
    if (c == 0 && !firstTick_) return Outcome::CountersReset;
    return Outcome::Continue;
  }
  if (firstTick_) {
    rangeSet_ = true;
    firstTick_ = false;
  }
  if (c < lastCurrent_) secondPhase_ = true;
  lastCurrent_ = c;
  bool complete = false;
  const int percent = static_cast<int>(static_cast<long long>(c) * 100 / t);
  if (fetchWave_ && !secondPhase_) {
    text_ = L"Getting timewave data. Please wait...";
    position_ = fetchSpectrum_ ? static_cast<int>(percent * 0.5) : percent;
    complete = c == t && !fetchSpectrum_;
  } else if (fetchSpectrum_) {
    text_ = L"Getting spectrum data. Please wait...";
    position_ = fetchWave_ ? static_cast<int>(percent * 0.5 + 50) : percent;
    complete = c == t;
  }
  if (pending >= 0) complete = false;  // known deliveries decide, stale counters do not
  if (!complete) return Outcome::Continue;
  link_.ResetProgress(handle_);
  return Outcome::Complete;
}

}  // namespace kmx::app
