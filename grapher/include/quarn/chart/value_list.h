#pragma once
// ValueList: one dimension of a chart series, either stored doubles or an evenly spaced sequence
// (start + i x delta), with a lazily kept cache of its extremes for the axes.
#include <grapher_export.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Quarn::Chart {

class GRAPHER_EXPORT ValueList {
 public:
  // Positive minimum of an empty list: the smallest normal positive double.
  static constexpr double kEmptyPositiveMin = 2.2250738585072014e-308;
  // Positive minimum of a list without any member at or above the threshold.
  static constexpr double kNoPositiveValue = 1.7976931348623157e308;
  // Stored members below this count as not positive.
  static constexpr double kPositiveThreshold = 1e-7;

  ValueList() = default;
  ValueList(const ValueList&) = default;
  ValueList& operator=(const ValueList&) = default;
  ValueList(ValueList&&) noexcept = default;
  ValueList& operator=(ValueList&&) noexcept = default;
  ~ValueList() = default;

  // Size and mode.
  unsigned int GetSize() const { return count_; }
  // Stored values are resized (new ones 0.0); a sequence only takes the count. Marks the cache.
  void SetSize(unsigned int n);
  bool IsSequence() const { return sequence_; }
  // true empties the stored array (the count stays); false resizes it to the count.
  void SetSequence(bool sequence);
  double GetStartValue() const { return start_; }
  void SetStartValue(double start);
  void SetStartValue(const boost::posix_time::ptime& start);
  double GetDeltaValue() const { return delta_; }
  void SetDeltaValue(double delta);
  void SetDeltaValue(const boost::posix_time::time_duration& delta);
  // Start and delta, sequence mode on; count and stored array stay as they are.
  void FillSequence(double start, double delta);
  void FillSequence(const boost::posix_time::ptime& start,
                    const boost::posix_time::time_duration& delta);
  bool IsDateTime() const { return dateTime_; }
  void SetDateTime(bool dateTime) { dateTime_ = dateTime; }
  std::wstring GetUnit() const { return unit_; }
  void SetUnit(std::wstring unit) { unit_ = std::move(unit); }
  // Count 0, stored array emptied (capacity kept); start, delta and flags stay.
  void Clear();

  // Adding and replacing.
  // Appends x (a sequence ignores x and grows by one member); returns the new count.
  unsigned int Add(double x);
  unsigned int Add(const boost::posix_time::ptime& t);
  // Rolling window: appends x and drops the first member (a sequence moves its start on by one
  // delta); the count stays. On an empty list of stored values x becomes the only member.
  unsigned int AddLast(double x);
  // Copies n values into the stored array; count = n (also for a sequence, whose reads ignore the
  // stored array while the sequence flag is set).
  void AssignValue(const double* values, unsigned int n);
  void AssignValue(const std::vector<double>& values);
  void AssignValue(const std::vector<boost::posix_time::ptime>& values);
  // Stored values only, index below the count.
  void SetAt(unsigned int index, double value);
  void SetAt(unsigned int index, const boost::posix_time::ptime& value);
  // Writable member of a list of stored values (index below the count); marks the cache, so a
  // write through the reference is seen by the next extreme query.
  double& operator[](unsigned int index) {
    recalc_ = true;
    blocksStale_ = true;
    nonDecreasing_ = -1;
    return values_[head_ + index];
  }
  // Takes one member out (a sequence only its first); nothing on an empty list.
  void Remove(unsigned int index);
  // Takes the first n members out (all of them when n is larger than the count) in amortised
  // O(n): a sliding window drops its oldest values without moving the others each time.
  void RemoveFirst(unsigned int n);

  // Reading.
  // 0.0 at or past the count.
  double operator[](unsigned int index) const {
    if (index >= count_) return 0.0;
    return sequence_ ? start_ + static_cast<double>(index) * delta_ : values_[head_ + index];
  }
  // A sequence computes any index; stored values need an index below the count.
  double GetAt(unsigned int index) const {
    return sequence_ ? start_ + static_cast<double>(index) * delta_ : values_[head_ + index];
  }
  // 0.0 for an empty list of stored values.
  double GetFirstValue() const;
  double GetLastValue() const;
  // The stored array, or null when it is empty. Valid until the array's size changes; writes
  // through it do not mark the cache (SetSize before the writes does).
  const double* GetData() const { return Stored(); }
  double* GetData() {
    // Neither the block extremes nor the order are trusted past a writable pointer.
    blocksStale_ = true;
    nonDecreasing_ = -1;
    return values_.size() == head_ ? nullptr : values_.data() + head_;
  }
  // The stored value at index, or null when the index is outside the stored array.
  const double* GetData(int index) const;

  // Extremes, recomputed first when the cache is marked.
  double GetMinValue() const;
  double GetMaxValue() const;
  double GetAbsMinValue() const;
  double GetAbsMaxValue() const;
  double GetPositiveMinValue() const;
  // Sequence: delta > 0; stored values: no member smaller than the one before it (false when
  // empty).
  bool IsMonotonicallyIncrease() const;

  // The smallest and largest stored value of [first, last] (both below the count, first <= last),
  // NaN skipped and NaN for both when every value is NaN: the extremes of math's MinMax. A long
  // span reads the cached extremes of its whole blocks of values instead of the values, so that
  // a dense line drawn again (zoomed, panned) does not read all of its data each time.
  std::pair<double, double> RangeMinMax(unsigned int first, unsigned int last) const;
  // Whether a stored value of [first, last] (as for RangeMinMax) is NaN; a long span reads the
  // blocks' flags.
  bool RangeHasNaN(unsigned int first, unsigned int last) const;
  // The first index of [first, last] (as for RangeMinMax) whose stored value lies in [low, high]
  // (NaN never does), or last + 1 when none; a long span skips the whole blocks whose extremes
  // miss the interval, so that finding where a column's extreme lies reads a block of values.
  unsigned int FindFirstIn(unsigned int first, unsigned int last, double low, double high) const;
  // As above for a value in either of two intervals: one pass finds which of two values is met
  // first.
  unsigned int FindFirstIn(unsigned int first, unsigned int last, double low, double high,
                           double low2, double high2) const;
  // Whether no stored value is greater than the next one (NaN anywhere breaks it; false when
  // empty). Kept across appends and removals from the front, so that a growing or sliding line
  // does not read all of its values again for it.
  bool IsNonDecreasing() const;

 protected:
  void RecalcMinMax() const;

 private:
  const double* Stored() const {
    return values_.size() == head_ ? nullptr : values_.data() + head_;
  }
  void Ensure() const {
    if (recalc_) RecalcMinMax();
  }
  void UpdateWithAppended(double x) const;
  void UpdateSequenceAppend() const;
  void AppendBlocks() const;
  void BuildBlocks() const;
  bool RecalcByBlocks() const;
  void Compact();

  bool sequence_ = false;
  bool dateTime_ = false;
  unsigned int count_ = 0;
  double start_ = 0.0;
  double delta_ = 1.0;
  // The stored members are values_[head_ ..]: the ones before head_ were removed from the front
  // and go once they outnumber the members.
  std::vector<double> values_;
  unsigned int head_ = 0;
  std::wstring unit_;
  mutable bool recalc_ = true;
  mutable double min_ = 0.0;
  mutable double max_ = 0.0;
  mutable double absMin_ = 0.0;
  mutable double absMax_ = 0.0;
  mutable double positiveMin_ = kEmptyPositiveMin;
  // Extremes of each whole block of kBlock entries of values_ (counted from values_[0], so that
  // removing from the front keeps them), built on the first long span after a change and kept up
  // to date by appends.
  mutable bool blocksStale_ = true;
  mutable std::vector<double> blockMin_;
  mutable std::vector<double> blockMax_;
  mutable std::vector<unsigned char> blockNaN_;
  // IsNonDecreasing's answer: -1 unknown, 0 no, 1 yes.
  mutable signed char nonDecreasing_ = -1;
};

}  // namespace Quarn::Chart
