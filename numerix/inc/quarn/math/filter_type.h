#pragma once
// The kinds of filter and of integration/differentiation that the spectral filters and the filter
// designs share.

namespace Quarn::Math {

enum class FilterType : int { LowPass = 0, HighPass = 1, BandPass = 2, BandStop = 3 };

// Positive: integrate that many times; negative: differentiate that many times.
enum class IntDiffType : int {
  None = 0,
  SingleIntegral = 1,
  DoubleIntegral = 2,
  TripleIntegral = 3,
  SingleDerivative = -1,
  DoubleDerivative = -2,
  TripleDerivative = -3
};

}  // namespace Quarn::Math
