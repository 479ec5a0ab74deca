#include "core/trend_buffers.h"

namespace kmx::app {

std::size_t TrendBuffers::AppendTrendSample(const std::array<double, kCharts>& values,
                                            double time) {
  std::size_t dropped = 0;
  // Times are days: a span equal to the window can come out a rounding error above it, and must
  // not drop a sample. Half a millisecond is far below the stamps' resolution.
  const double window = trendMinutes_ / 1440.0 + 0.5 / 86400000.0;
  while (!times_.empty() && times_.back() - times_.front() > window) {
    times_.pop_front();
    for (auto& v : values_) v.pop_front();
    ++dropped;
  }
  if (times_.full()) Grow();
  times_.push_back(time);
  for (int c = 0; c < kCharts; ++c)
    values_[static_cast<std::size_t>(c)].push_back(values[static_cast<std::size_t>(c)]);
  return dropped;
}

void TrendBuffers::Grow() {
  // Doubling keeps appends amortised O(1) while the window fills; once full the capacity stays.
  const std::size_t capacity = times_.capacity() < 1024 ? 1024 : 2 * times_.capacity();
  times_.set_capacity(capacity);
  for (auto& v : values_) v.set_capacity(capacity);
}

void TrendBuffers::Clear() {
  times_.clear();
  for (auto& v : values_) v.clear();
}

}  // namespace kmx::app
