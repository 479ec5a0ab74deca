// The trend's sliding window: four chart values and the time of each sample, oldest first, kept
// for the last trend-size minutes in ring buffers so that dropping the oldest sample costs O(1).
#pragma once

#include <boost/circular_buffer.hpp>

#include <array>
#include <cstddef>

namespace kmx::app {

class TrendBuffers {
 public:
  static constexpr int kCharts = 4;

  // Window length in minutes (0.1 .. 60 as the view accepts it).
  void SetTrendSize(double minutes) { trendMinutes_ = minutes; }
  double TrendSize() const { return trendMinutes_; }

  // Drops, before the new sample goes in, every oldest sample while the newest stored time minus
  // the oldest is greater than the trend size; then appends. Returns how many were dropped, so
  // that series that mirror the buffers drop as many from their front. Times are OLE automation
  // dates (days).
  std::size_t AppendTrendSample(const std::array<double, kCharts>& values, double time);

  void Clear();
  std::size_t Size() const { return times_.size(); }
  bool Empty() const { return times_.empty(); }
  double Time(std::size_t k) const { return times_[k]; }
  double Value(int chart, std::size_t k) const {
    return values_[static_cast<std::size_t>(chart)][k];
  }
  const boost::circular_buffer<double>& Times() const { return times_; }
  const boost::circular_buffer<double>& Values(int chart) const {
    return values_[static_cast<std::size_t>(chart)];
  }

 private:
  void Grow();

  double trendMinutes_ = 1.0;
  boost::circular_buffer<double> times_;
  std::array<boost::circular_buffer<double>, kCharts> values_;
};

}  // namespace kmx::app
