// ValueList: size and mode changes, appends with incremental extremes, removal, and the full
// recalculation over the vector-math library.
#include "quarn/chart/value_list.h"

#include <quarn/math/copy.h>
#include <quarn/math/statistics.h>
#include <quarn/time_format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quarn::Chart {

void ValueList::SetSize(unsigned int n) {
  blocksStale_ = true;
  count_ = n;
  if (!sequence_) values_.resize(n, 0.0);
  recalc_ = true;
}

void ValueList::SetSequence(bool sequence) {
  blocksStale_ = true;
  sequence_ = sequence;
  if (sequence) {
    values_.clear();
  } else {
    values_.resize(count_, 0.0);
  }
  recalc_ = true;
}

void ValueList::SetStartValue(double start) {
  start_ = start;
  recalc_ = true;
}

void ValueList::SetStartValue(const boost::posix_time::ptime& start) {
  SetStartValue(PosixTimeToVariantTime(start));
}

void ValueList::SetDeltaValue(double delta) {
  delta_ = delta;
  recalc_ = true;
}

void ValueList::SetDeltaValue(const boost::posix_time::time_duration& delta) {
  SetDeltaValue(PosixTimeToVariantTime(delta));
}

void ValueList::FillSequence(double start, double delta) {
  start_ = start;
  delta_ = delta;
  sequence_ = true;
  recalc_ = true;
}

void ValueList::FillSequence(const boost::posix_time::ptime& start,
                             const boost::posix_time::time_duration& delta) {
  FillSequence(PosixTimeToVariantTime(start), PosixTimeToVariantTime(delta));
}

void ValueList::Clear() {
  blocksStale_ = true;
  count_ = 0;
  values_.clear();
  recalc_ = true;
}

// The cache after a sequence grew or moved on: the ends of the sequence, ordered so that the
// minimum never exceeds the maximum when delta is negative.
void ValueList::UpdateSequenceAppend() const {
  const double last = start_ + static_cast<double>(count_ - 1) * delta_;
  min_ = std::min(start_, last);
  max_ = std::max(start_, last);
  absMax_ = std::max(std::fabs(max_), std::fabs(min_));
  positiveMin_ = start_ > kPositiveThreshold ? start_ : kPositiveThreshold;
}

void ValueList::UpdateWithAppended(double x) const {
  if (values_.size() == 1) {
    min_ = max_ = x;
    positiveMin_ = x >= kPositiveThreshold ? x : kPositiveThreshold;
  } else {
    if (x > max_) max_ = x;
    if (x < min_) min_ = x;
    if (x > kPositiveThreshold && x < positiveMin_) positiveMin_ = x;
  }
  const double a = std::fabs(x);
  if (a > absMax_) absMax_ = a;
  if (a < absMin_) absMin_ = a;
}

unsigned int ValueList::Add(double x) {
  blocksStale_ = true;
  if (sequence_) {
    ++count_;
    UpdateSequenceAppend();
    return count_;
  }
  values_.push_back(x);
  count_ = static_cast<unsigned int>(values_.size());
  UpdateWithAppended(x);
  return count_;
}

unsigned int ValueList::Add(const boost::posix_time::ptime& t) {
  return Add(PosixTimeToVariantTime(t));
}

unsigned int ValueList::AddLast(double x) {
  blocksStale_ = true;
  if (sequence_) {
    start_ += delta_;
    if (count_ > 0)
      UpdateSequenceAppend();
    else
      recalc_ = true;
    return count_;
  }
  values_.push_back(x);
  double removed = -kNoPositiveValue;
  if (count_ > 0) {
    removed = values_.front();
    values_.erase(values_.begin());
  }
  // An empty list keeps x as its only member, so the count stays equal to the stored values.
  count_ = static_cast<unsigned int>(values_.size());
  if (removed <= min_ || removed >= max_) {
    recalc_ = true;
  } else {
    UpdateWithAppended(x);
  }
  return count_;
}

void ValueList::AssignValue(const double* values, unsigned int n) {
  blocksStale_ = true;
  values_.resize(n);
  if (n > 0) Math::Copy(values, values_.data(), n);
  count_ = n;
  recalc_ = true;
}

void ValueList::AssignValue(const std::vector<double>& values) {
  AssignValue(values.data(), static_cast<unsigned int>(values.size()));
}

void ValueList::AssignValue(const std::vector<boost::posix_time::ptime>& values) {
  blocksStale_ = true;
  values_.resize(values.size());
  std::transform(values.begin(), values.end(), values_.begin(),
                 [](const boost::posix_time::ptime& t) { return PosixTimeToVariantTime(t); });
  count_ = static_cast<unsigned int>(values_.size());
  recalc_ = true;
}

void ValueList::SetAt(unsigned int index, double value) {
  blocksStale_ = true;
  values_[index] = value;
  recalc_ = true;
}

void ValueList::SetAt(unsigned int index, const boost::posix_time::ptime& value) {
  SetAt(index, PosixTimeToVariantTime(value));
}

void ValueList::Remove(unsigned int index) {
  blocksStale_ = true;
  if (count_ == 0) return;
  if (sequence_) {
    if (index != 0) return;
    --count_;
    start_ += delta_;
    recalc_ = true;
    return;
  }
  if (index >= values_.size()) return;
  const double removed = values_[index];
  values_.erase(values_.begin() + index);
  count_ = static_cast<unsigned int>(values_.size());
  const double a = std::fabs(removed);
  if (removed == min_ || removed == max_ || a == absMin_ || a == absMax_ ||
      (removed >= kPositiveThreshold && removed == positiveMin_)) {
    recalc_ = true;
  }
}

double ValueList::GetFirstValue() const {
  if (sequence_) return start_;
  return values_.empty() ? 0.0 : values_.front();
}

double ValueList::GetLastValue() const {
  if (sequence_) return count_ == 0 ? start_ : start_ + static_cast<double>(count_ - 1) * delta_;
  return values_.empty() ? 0.0 : values_.back();
}

const double* ValueList::GetData(int index) const {
  if (values_.empty() || index < 0 || static_cast<std::size_t>(index) >= values_.size())
    return nullptr;
  return values_.data() + index;
}

double ValueList::GetMinValue() const {
  Ensure();
  return min_;
}

double ValueList::GetMaxValue() const {
  Ensure();
  return max_;
}

double ValueList::GetAbsMinValue() const {
  Ensure();
  return absMin_;
}

double ValueList::GetAbsMaxValue() const {
  Ensure();
  return absMax_;
}

double ValueList::GetPositiveMinValue() const {
  Ensure();
  return positiveMin_;
}

bool ValueList::IsMonotonicallyIncrease() const {
  if (sequence_) return delta_ > 0.0;
  if (count_ == 0) return false;
  return std::adjacent_find(values_.begin(), values_.end(),
                            [](double a, double b) { return b < a; }) == values_.end();
}

namespace {

// Smallest member of start + k x delta (k = 0, 1, ...) above 0, looked for past the last member
// too; the "no positive value" result when the sequence never gets above 0.
double SequencePositiveMin(double start, double delta) {
  if (start > 0.0) return start;
  if (!(delta > 0.0) || !std::isfinite(start)) return ValueList::kNoPositiveValue;
  double k = std::floor(1.0 - start / delta);
  double value = start + k * delta;
  // Rounding of start / delta can land on 0 or just below it: the next member is the answer.
  while (!(value > 0.0) && std::isfinite(value)) {
    k += 1.0;
    value = start + k * delta;
  }
  return std::isfinite(value) ? value : ValueList::kNoPositiveValue;
}

}  // namespace

void ValueList::RecalcMinMax() const {
  if (count_ == 0) {
    min_ = max_ = sequence_ ? start_ : 0.0;
    positiveMin_ = sequence_ && start_ > 0.0 ? start_ : kEmptyPositiveMin;
  } else if (sequence_) {
    const double last = start_ + static_cast<double>(count_ - 1) * delta_;
    min_ = std::min(start_, last);
    max_ = std::max(start_, last);
    positiveMin_ = SequencePositiveMin(start_, delta_);
  } else {
    const auto [lo, hi] = Math::MinMax(values_.data(), count_);
    min_ = lo;
    max_ = hi;
    // Values below the threshold are lifted to the largest double, then the smallest is taken.
    // Chunk by chunk through a scratch block on the stack: no allocation (a large list would
    // otherwise fault in megabytes of fresh pages on every recalculation) and the block stays
    // in the first-level cache between the two passes.
    constexpr unsigned kChunk = 2048;
    double scratch[kChunk];
    double positive = kNoPositiveValue;
    for (unsigned offset = 0; offset < count_; offset += kChunk) {
      const unsigned len = std::min(kChunk, count_ - offset);
      Math::Threshold_LTVal(values_.data() + offset, scratch, kPositiveThreshold, kNoPositiveValue,
                            len);
      const double chunkMin = Math::Min(scratch, len);
      if (chunkMin < positive) positive = chunkMin;  // a NaN result never wins
    }
    positiveMin_ = positive;
  }
  absMin_ = std::min(std::fabs(min_), std::fabs(max_));
  absMax_ = std::max(std::fabs(min_), std::fabs(max_));
  recalc_ = false;
}

namespace {

constexpr unsigned int kBlock = 64;

// The smaller (larger) of two extremes, NaN standing for none.
double Lower(double a, double b) {
  return std::isnan(a) || b < a ? b : a;
}
double Higher(double a, double b) {
  return std::isnan(a) || b > a ? b : a;
}

}  // namespace

std::pair<double, double> ValueList::RangeMinMax(unsigned int first, unsigned int last) const {
  const double* data = values_.data();
  const unsigned int n = last - first + 1;
  if (n < 4 * kBlock) return Math::MinMax(data + first, n);
  if (blocksStale_) {
    const unsigned int blocks = count_ / kBlock;
    blockMin_.resize(blocks);
    blockMax_.resize(blocks);
    for (unsigned int b = 0; b < blocks; ++b) {
      const auto [lo, hi] = Math::MinMax(data + static_cast<std::size_t>(b) * kBlock, kBlock);
      blockMin_[b] = lo;
      blockMax_[b] = hi;
    }
    blocksStale_ = false;
  }
  // Head values, whole blocks, tail values; each part's extremes skip NaN as MinMax does.
  const unsigned int b0 = (first + kBlock - 1) / kBlock;
  const unsigned int b1 =
      std::min<unsigned int>((last + 1) / kBlock, static_cast<unsigned int>(blockMin_.size()));
  const unsigned int headEnd = b0 * kBlock;
  const unsigned int tailStart = std::max(b1 * kBlock, headEnd);
  double lo = std::numeric_limits<double>::quiet_NaN();
  double hi = lo;
  if (headEnd > first) {
    const auto [l, h] = Math::MinMax(data + first, headEnd - first);
    lo = Lower(lo, l);
    hi = Higher(hi, h);
  }
  if (b1 > b0) {
    lo = Lower(lo, Math::MinMax(blockMin_.data() + b0, b1 - b0).first);
    hi = Higher(hi, Math::MinMax(blockMax_.data() + b0, b1 - b0).second);
  }
  if (last >= tailStart) {
    const auto [l, h] = Math::MinMax(data + tailStart, last - tailStart + 1);
    lo = Lower(lo, l);
    hi = Higher(hi, h);
  }
  return {lo, hi};
}

}  // namespace Quarn::Chart
