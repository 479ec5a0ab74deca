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

namespace {

constexpr unsigned int kBlock = 64;
// Removed front members are kept until they are this many and outnumber the members.
constexpr unsigned int kMinDeadFront = 4096;

}  // namespace

// Whole-list changes start from a list without removed front members.
void ValueList::Compact() {
  if (head_ == 0) return;
  values_.erase(values_.begin(), values_.begin() + head_);
  head_ = 0;
  blocksStale_ = true;
  nonDecreasing_ = -1;
}

void ValueList::SetSize(unsigned int n) {
  Compact();
  blocksStale_ = true;
  nonDecreasing_ = -1;
  count_ = n;
  if (!sequence_) values_.resize(n, 0.0);
  recalc_ = true;
}

void ValueList::SetSequence(bool sequence) {
  Compact();
  blocksStale_ = true;
  nonDecreasing_ = -1;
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
  nonDecreasing_ = -1;
  count_ = 0;
  head_ = 0;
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
  if (count_ == 1) {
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
  if (sequence_) {
    blocksStale_ = true;
    nonDecreasing_ = -1;
    ++count_;
    UpdateSequenceAppend();
    return count_;
  }
  if (values_.size() == head_) {
    nonDecreasing_ = std::isnan(x) ? 0 : 1;
  } else if (nonDecreasing_ == 1 && !(values_.back() <= x)) {
    nonDecreasing_ = 0;
  }
  values_.push_back(x);
  count_ = static_cast<unsigned int>(values_.size()) - head_;
  UpdateWithAppended(x);
  AppendBlocks();
  return count_;
}

// The extremes of the block an append completed, so that a growing line keeps its blocks.
void ValueList::AppendBlocks() const {
  if (blocksStale_ || values_.size() % kBlock != 0) return;
  const std::size_t b = values_.size() / kBlock - 1;
  if (blockMin_.size() != b) {
    blocksStale_ = true;
    nonDecreasing_ = -1;
    return;
  }
  const double* block = values_.data() + b * kBlock;
  const auto [lo, hi] = Math::MinMax(block, kBlock);
  blockMin_.push_back(lo);
  blockMax_.push_back(hi);
  blockNaN_.push_back(std::any_of(block, block + kBlock, [](double v) { return std::isnan(v); }));
}

void ValueList::BuildBlocks() const {
  const auto blocks = values_.size() / kBlock;
  blockMin_.resize(blocks);
  blockMax_.resize(blocks);
  blockNaN_.resize(blocks);
  for (std::size_t b = 0; b < blocks; ++b) {
    const double* block = values_.data() + b * kBlock;
    const auto [lo, hi] = Math::MinMax(block, kBlock);
    blockMin_[b] = lo;
    blockMax_[b] = hi;
    blockNaN_[b] = std::any_of(block, block + kBlock, [](double v) { return std::isnan(v); });
  }
  blocksStale_ = false;
}

void ValueList::RemoveFirst(unsigned int n) {
  n = std::min(n, count_);
  if (n == 0) return;
  if (nonDecreasing_ == 0) nonDecreasing_ = -1;  // the fall may have been in the front
  if (sequence_) {
    blocksStale_ = true;
    nonDecreasing_ = -1;
    count_ -= n;
    start_ += static_cast<double>(n) * delta_;
    recalc_ = true;
    return;
  }
  if (!recalc_) {
    for (unsigned int i = head_; i < head_ + n; ++i) {
      const double removed = values_[i];
      const double a = std::fabs(removed);
      if (!(removed > min_ && removed < max_) || a == absMin_ || a == absMax_ ||
          (removed >= kPositiveThreshold && removed == positiveMin_)) {
        recalc_ = true;
        break;
      }
    }
  }
  head_ += n;
  count_ -= n;
  if (head_ >= kMinDeadFront && head_ > count_) {
    // Moved by whole blocks, so that the block extremes only lose their front.
    const unsigned int shift = head_ - head_ % kBlock;
    values_.erase(values_.begin(), values_.begin() + shift);
    head_ -= shift;
    if (!blocksStale_) {
      const auto blocks =
          static_cast<std::ptrdiff_t>(std::min<std::size_t>(shift / kBlock, blockMin_.size()));
      blockMin_.erase(blockMin_.begin(), blockMin_.begin() + blocks);
      blockMax_.erase(blockMax_.begin(), blockMax_.begin() + blocks);
      blockNaN_.erase(blockNaN_.begin(), blockNaN_.begin() + blocks);
    }
  }
}

unsigned int ValueList::Add(const boost::posix_time::ptime& t) {
  return Add(PosixTimeToVariantTime(t));
}

unsigned int ValueList::AddLast(double x) {
  Compact();
  blocksStale_ = true;
  nonDecreasing_ = -1;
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
  Compact();
  blocksStale_ = true;
  nonDecreasing_ = -1;
  values_.resize(n);
  if (n > 0) Math::Copy(values, values_.data(), n);
  count_ = n;
  recalc_ = true;
}

void ValueList::AssignValue(const std::vector<double>& values) {
  AssignValue(values.data(), static_cast<unsigned int>(values.size()));
}

void ValueList::AssignValue(const std::vector<boost::posix_time::ptime>& values) {
  Compact();
  blocksStale_ = true;
  nonDecreasing_ = -1;
  values_.resize(values.size());
  std::transform(values.begin(), values.end(), values_.begin(),
                 [](const boost::posix_time::ptime& t) { return PosixTimeToVariantTime(t); });
  count_ = static_cast<unsigned int>(values_.size());
  recalc_ = true;
}

void ValueList::SetAt(unsigned int index, double value) {
  blocksStale_ = true;
  nonDecreasing_ = -1;
  values_[head_ + index] = value;
  recalc_ = true;
}

void ValueList::SetAt(unsigned int index, const boost::posix_time::ptime& value) {
  SetAt(index, PosixTimeToVariantTime(value));
}

void ValueList::Remove(unsigned int index) {
  Compact();
  blocksStale_ = true;
  nonDecreasing_ = -1;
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
  return values_.size() == head_ ? 0.0 : values_[head_];
}

double ValueList::GetLastValue() const {
  if (sequence_) return count_ == 0 ? start_ : start_ + static_cast<double>(count_ - 1) * delta_;
  return values_.size() == head_ ? 0.0 : values_.back();
}

const double* ValueList::GetData(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= values_.size() - head_) return nullptr;
  return values_.data() + head_ + index;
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
  return std::adjacent_find(values_.begin() + head_, values_.end(),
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
  } else if (nonDecreasing_ == 1) {
    // Values known never to fall (NaN would have broken it), as a time axis of a growing or
    // sliding window: the ends are the extremes and the positive minimum is found by bisection.
    const double* data = values_.data() + head_;
    min_ = data[0];
    max_ = data[count_ - 1];
    const double* positive = std::lower_bound(data, data + count_, kPositiveThreshold);
    positiveMin_ = positive == data + count_ ? kNoPositiveValue : *positive;
  } else if (!RecalcByBlocks()) {
    const double* data = values_.data() + head_;
    const auto [lo, hi] = Math::MinMax(data, count_);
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
      Math::Threshold_LTVal(data + offset, scratch, kPositiveThreshold, kNoPositiveValue, len);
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

// The smaller (larger) of two extremes, NaN standing for none.
double Lower(double a, double b) {
  return std::isnan(a) || b < a ? b : a;
}
double Higher(double a, double b) {
  return std::isnan(a) || b > a ? b : a;
}

}  // namespace

std::pair<double, double> ValueList::RangeMinMax(unsigned int first, unsigned int last) const {
  // Indices into values_ from here on: the block extremes count from its start.
  const double* data = values_.data();
  first += head_;
  last += head_;
  const unsigned int n = last - first + 1;
  if (n < 4 * kBlock) return Math::MinMax(data + first, n);
  if (blocksStale_) BuildBlocks();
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

bool ValueList::RangeHasNaN(unsigned int first, unsigned int last) const {
  const auto isNaN = [](double v) { return std::isnan(v); };
  const double* data = values_.data();
  first += head_;
  last += head_;
  if (last - first + 1 < 4 * kBlock) return std::any_of(data + first, data + last + 1, isNaN);
  if (blocksStale_) BuildBlocks();
  const unsigned int b0 = (first + kBlock - 1) / kBlock;
  const unsigned int b1 = (last + 1) / kBlock;
  return std::any_of(data + first, data + b0 * kBlock, isNaN) ||
         std::any_of(blockNaN_.begin() + b0, blockNaN_.begin() + b1,
                     [](unsigned char f) { return f != 0; }) ||
         std::any_of(data + b1 * kBlock, data + last + 1, isNaN);
}

unsigned int ValueList::FindFirstIn(unsigned int first, unsigned int last, double low,
                                    double high) const {
  // An empty second interval.
  return FindFirstIn(first, last, low, high, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity());
}

unsigned int ValueList::FindFirstIn(unsigned int first, unsigned int last, double low, double high,
                                    double low2, double high2) const {
  const double* data = values_.data() + head_;
  const auto in = [=](double v) { return (v >= low && v <= high) || (v >= low2 && v <= high2); };
  const auto scan = [&](unsigned int from, unsigned int to) {  // [from, to) of the list
    while (from < to && !in(data[from])) ++from;
    return from;
  };
  if (last - first + 1 < 4 * kBlock) {
    const unsigned int i = scan(first, last + 1);
    return i;
  }
  if (blocksStale_) BuildBlocks();
  // Blocks count from values_[0]; b0..b1 are the whole blocks inside the span.
  const unsigned int b0 = (first + head_ + kBlock - 1) / kBlock;
  const unsigned int b1 = std::min<unsigned int>((last + head_ + 1) / kBlock,
                                                 static_cast<unsigned int>(blockMin_.size()));
  const unsigned int headEnd = b0 * kBlock - head_;
  unsigned int i = scan(first, headEnd);
  if (i < headEnd) return i;
  for (unsigned int b = b0; b < b1; ++b) {
    // An all-NaN block has NaN extremes and is skipped by the comparisons.
    if (!(blockMax_[b] >= low && blockMin_[b] <= high) &&
        !(blockMax_[b] >= low2 && blockMin_[b] <= high2))
      continue;
    const unsigned int end = (b + 1) * kBlock - head_;
    i = scan(b * kBlock - head_, end);
    if (i < end) return i;
  }
  return scan(std::max(b1 * kBlock - head_, headEnd), last + 1);
}

// The extremes of a long list of stored values without NaN from its block extremes: the positive
// minimum reads only the blocks that hold the threshold between their extremes. false, nothing
// changed, for a short list or one with NaN (whose positive minimum follows the full pass).
bool ValueList::RecalcByBlocks() const {
  if (count_ < 4 * kBlock || RangeHasNaN(0, count_ - 1)) return false;
  const auto [lo, hi] = RangeMinMax(0, count_ - 1);
  min_ = lo;
  max_ = hi;
  double positive = kNoPositiveValue;
  const auto scan = [&positive](const double* from, const double* to) {
    for (; from < to; ++from) {
      if (*from >= kPositiveThreshold && *from < positive) positive = *from;
    }
  };
  const double* data = values_.data();
  const unsigned int first = head_;
  const unsigned int end = head_ + count_;
  const unsigned int b0 = (first + kBlock - 1) / kBlock;
  const unsigned int b1 = end / kBlock;
  if (lo >= kPositiveThreshold) {
    positive = lo;
  } else if (hi >= kPositiveThreshold) {
    scan(data + first, data + b0 * kBlock);
    for (unsigned int b = b0; b < b1; ++b) {
      if (blockMin_[b] >= kPositiveThreshold) {
        positive = std::min(positive, blockMin_[b]);
      } else if (blockMax_[b] >= kPositiveThreshold) {
        scan(data + b * kBlock, data + (b + 1) * kBlock);
      }
    }
    scan(data + b1 * kBlock, data + end);
  }
  positiveMin_ = positive;
  return true;
}

bool ValueList::IsNonDecreasing() const {
  if (count_ == 0) return false;
  if (sequence_) return delta_ >= 0.0 && std::isfinite(start_) && std::isfinite(delta_);
  if (nonDecreasing_ < 0) {
    bool rising = true;
    const double* x = values_.data() + head_;
    for (unsigned int i = 0; i + 1 < count_; ++i) rising &= x[i] <= x[i + 1];
    nonDecreasing_ = rising && !std::isnan(x[0]) ? 1 : 0;
  }
  return nonDecreasing_ == 1;
}

}  // namespace Quarn::Chart
