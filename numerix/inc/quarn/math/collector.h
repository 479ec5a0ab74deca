#pragma once
// A fixed-capacity ring buffer of samples (double or complex), for the samples of a stream that a
// block-wise consumer cannot use yet.

#include <numerix_export.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

template <class T>
class NUMERIX_EXPORT Collector {
 public:
  explicit Collector(unsigned capacity = 0);

  // A new, empty buffer of that capacity (nothing is reallocated when it is the same).
  void SetCapacity(unsigned capacity);
  unsigned GetCapacity() const;
  unsigned GetCount() const;
  // Empties the buffer and zeroes its storage.
  void Clear();

  // Appends n samples; returns n. More than the free space: std::invalid_argument
  // "The input size and available size is over the max buffer size ".
  unsigned Write(const T* p, unsigned n);
  // Takes out up to n of the oldest samples; returns how many. A null p: "The dst pointer is
  // null"; n above the capacity: "The input size is over the max buffer size".
  unsigned Read(T* p, unsigned n);

 private:
  std::vector<T> buffer_;
  unsigned count_ = 0;
  unsigned write_ = 0;
};

extern template class Collector<double>;
extern template class Collector<std::complex<double>>;

}  // namespace Quarn::Math
