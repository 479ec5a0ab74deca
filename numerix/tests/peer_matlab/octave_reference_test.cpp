// The filter designs and the Matlab-named routines against Octave and its signal package: butter,
// cheby1, fir1, impinvar, filter, bilinear (also of the frequency-weighting filters), freqs of the
// state-space forms, roots, poly, conv and cplxpair; and the octave analyser's levels. reference.m
// is run with octave-cli when the tests start, so the values cannot drift from what Octave
// computes.

#include "matlab/butterworth.h"
#include "matlab/elements.h"
#include "matlab/impulse_invariance.h"
#include "matlab/lapack.h"
#include "matlab/polynomial.h"
#include "matlab/state_space.h"

#include <quarn/math/filter_design.h>
#include <quarn/math/octave.h>
#include <quarn/math/weighting.h>

#include <gtest/gtest.h>
#include <kmx/child_output.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Math = Quarn::Math;
namespace Matlab = Quarn::Math::Matlab;
using Math::FilterType;
using C = std::complex<double>;
using Values = std::vector<C>;

// Standard output of octave-cli running the script (no shell: the path is an argument). Its
// standard error is dropped: Octave 7 prints a spurious "ignoring const execution_exception" line
// at every exit; a failing script shows as a non-zero exit code (run reference.m by hand to see
// why).
std::string RunOctave(const std::string& script, int& exitCode) {
  return kmx::RunForOutput({"octave-cli", "--no-gui", "--norc", "--quiet", script}, &exitCode);
}

class Octave : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    int exitCode = 0;
    std::istringstream in(
        RunOctave(std::string(NUMERIX_PEER_MATLAB_DIR) + "/reference.m", exitCode));
    ASSERT_EQ(exitCode, 0) << "octave-cli failed";
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string name;
      std::size_t count = 0;
      fields >> name >> count;
      Values v(count);
      for (C& c : v) {
        double re = 0.0, im = 0.0;
        fields >> re >> im;
        c = {re, im};
      }
      if (fields) records_[name] = v;
    }
  }

  static const Values& Ref(const std::string& name) {
    static const Values kNone;
    const auto it = records_.find(name);
    if (it == records_.end()) {
      ADD_FAILURE() << "no reference " << name;
      return kNone;
    }
    return it->second;
  }

  static std::vector<double> RealRef(const std::string& name) {
    std::vector<double> r;
    for (const C& c : Ref(name)) r.push_back(c.real());
    return r;
  }

  static Matlab::ComplexVector VectorRef(const std::string& name) {
    const Values& v = Ref(name);
    Matlab::ComplexVector r(v.size());
    std::copy(v.begin(), v.end(), r.begin());
    return r;
  }

 private:
  static inline std::map<std::string, Values> records_;
};

// Equal lengths and every value within tol times the largest magnitude of the reference (at least
// 1).
template <class A>
void ExpectClose(const A& actual, const Values& expected, double tol, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  double scale = 1.0;
  for (const C& e : expected) scale = std::max(scale, std::abs(e));
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_LE(std::abs(C(actual[i]) - expected[i]), tol * scale) << what << " at " << i;
}

// b then a, as the IIR arrays hold them.
Values Joined(const Values& b, const Values& a) {
  Values r = b;
  r.insert(r.end(), a.begin(), a.end());
  return r;
}

// Without trailing zeros (impinvar results may carry one more or one fewer).
Values Trimmed(Values v) {
  while (v.size() > 1 && std::abs(v.back()) == 0.0) v.pop_back();
  return v;
}

// Without leading zeros (the exact numerator of an analog low-pass starts with them).
Values LeadingTrimmed(Values v) {
  while (v.size() > 1 && std::abs(v.front()) == 0.0) v.erase(v.begin());
  return v;
}

Values Sorted(Values v) {
  std::sort(v.begin(), v.end(), [](C a, C b) {
    return a.real() < b.real() - 1e-9 ||
           (std::abs(a.real() - b.real()) <= 1e-9 && a.imag() < b.imag());
  });
  return v;
}

Values ToValues(const Matlab::ComplexVector& v) {
  return {v.begin(), v.end()};
}

// C (jw I - A)^-1 B + D
C StateSpaceResponse(const Matlab::StateSpace& s, double w) {
  const Matlab::ComplexMatrix& A = s.get<0>();
  const std::size_t n = A.size1();
  Matlab::ComplexMatrix M = -A;
  for (std::size_t i = 0; i < n; ++i) M(i, i) += C(0.0, w);
  const Matlab::ComplexMatrix Mi = Matlab::inverse(M);
  C h = s.get<3>();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) h += s.get<2>()(i) * Mi(i, j) * s.get<1>()(j);
  return h;
}

constexpr double kFs = 1000.0;

TEST_F(Octave, ButterworthFourTypesOrdersOneToEight) {
  struct Type {
    const char* name;
    FilterType type;
  };
  const Type types[] = {{"low", FilterType::LowPass},
                        {"high", FilterType::HighPass},
                        {"bandpass", FilterType::BandPass},
                        {"stop", FilterType::BandStop}};
  for (int n = 1; n <= 8; ++n) {
    for (const Type& t : types) {
      const std::string name = std::string("butter_") + t.name + "_" + std::to_string(n);
      std::vector<double> c;
      Math::Butterworth(c, kFs, 100.0, 250.0, n, t.type);
      ExpectClose(c, Joined(Ref(name + "_b"), Ref(name + "_a")), 1e-9, name);
    }
  }
}

TEST_F(Octave, IIRCoeffButterworthAndChebyshev) {
  for (int n = 1; n <= 8; ++n) {
    const std::string order = std::to_string(n);
    std::vector<double> c;
    Math::IIRCoeff(c, kFs, 100.0, 0.0, 0.0, n, FilterType::LowPass,
                   Math::IIRFilterType::Butterworth);
    ExpectClose(c, Joined(Ref("butter_low_" + order + "_b"), Ref("butter_low_" + order + "_a")),
                1e-10, "low " + order);
    Math::IIRCoeff(c, kFs, 100.0, 0.0, 0.0, n, FilterType::HighPass,
                   Math::IIRFilterType::Butterworth);
    ExpectClose(c, Joined(Ref("butter_high_" + order + "_b"), Ref("butter_high_" + order + "_a")),
                1e-10, "high " + order);
    Math::IIRCoeff(c, kFs, 100.0, 250.0, 0.0, n, FilterType::BandPass,
                   Math::IIRFilterType::Butterworth);
    ExpectClose(
        c, Joined(Ref("cascade_bandpass_" + order + "_b"), Ref("cascade_bandpass_" + order + "_a")),
        1e-10, "bandpass " + order);
    Math::Chebyshev1(c, kFs, 150.0, 0.0, 1.0, n, FilterType::LowPass);
    ExpectClose(c, Joined(Ref("cheby1_low_" + order + "_b"), Ref("cheby1_low_" + order + "_a")),
                1e-10, "cheby1 low " + order);
    Math::Chebyshev1(c, kFs, 150.0, 0.0, 1.0, n, FilterType::HighPass);
    ExpectClose(c, Joined(Ref("cheby1_high_" + order + "_b"), Ref("cheby1_high_" + order + "_a")),
                1e-10, "cheby1 high " + order);
  }
  std::vector<double> c;
  Math::Chebyshev1(c, kFs, 50.0, 0.0, 3.0, 5, FilterType::LowPass);
  ExpectClose(c, Joined(Ref("cheby1_low_5_ripple3_b"), Ref("cheby1_low_5_ripple3_a")), 1e-10,
              "cheby1 3 dB");
}

TEST_F(Octave, AnalogButterworth) {
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "butter_analog_" + std::to_string(n);
    const Matlab::TransferFunction ba =
        Matlab::design_butterworth(n, Matlab::MakeVector({1.0}), "low", "s");
    ExpectClose(LeadingTrimmed(ToValues(ba.get<0>())), Ref(name + "_b"), 1e-12, name + " b");
    ExpectClose(ToValues(Matlab::real_parts(ba.get<1>())), Ref(name + "_a"), 1e-12, name + " a");
  }
}

TEST_F(Octave, WindowMethodFir) {
  // Octave's fir1 samples the ideal response on a grid of 512 points (through fir2) where we take
  // the ideal response itself: the taps agree to a few thousandths, which still tells a wrong
  // window, corner or normalisation apart.
  struct Case {
    const char* name;
    double fc1, fc2;
    unsigned taps;
    Math::WindowType window;
    FilterType type;
  };
  const Case cases[] = {
      {"fir1_low_hamming", 100, 0, 31, Math::WindowType::Hamming, FilterType::LowPass},
      {"fir1_high_hann", 150, 0, 31, Math::WindowType::Hann, FilterType::HighPass},
      {"fir1_bandpass_blackman", 100, 250, 41, Math::WindowType::Blackman, FilterType::BandPass},
      {"fir1_stop_bartlett", 100, 250, 41, Math::WindowType::Triangle, FilterType::BandStop},
      {"fir1_low_rectangle", 125, 0, 21, Math::WindowType::Rectangle, FilterType::LowPass},
  };
  for (const Case& c : cases) {
    std::vector<double> taps;
    Math::WindowFilter(taps, kFs, c.fc1, c.fc2, c.taps, c.window, c.type);
    ExpectClose(taps, Ref(c.name), 4e-3, c.name);
  }
}

TEST_F(Octave, ImpulseInvariance) {
  for (int k = 1; k <= 5; ++k) {
    const std::string name = "impinvar_" + std::to_string(k);
    const Matlab::TransferFunction ba = Matlab::impinvar(
        VectorRef(name + "_in_b"), VectorRef(name + "_in_a"), Ref(name + "_fs").at(0));
    ExpectClose(Trimmed(ToValues(ba.get<0>())), Trimmed(Ref(name + "_b")), 1e-9, name + " b");
    ExpectClose(ToValues(ba.get<1>()), Ref(name + "_a"), 1e-9, name + " a");
  }
}

TEST_F(Octave, DirectFormFilterOfOrderSix) {
  const Matlab::ComplexVector y =
      Matlab::filter(VectorRef("filter_b"), VectorRef("filter_a"), VectorRef("filter_x"));
  ExpectClose(ToValues(y), Ref("filter_y"), 1e-12, "filter");
}

TEST_F(Octave, Bilinear) {
  const Matlab::TransferFunction one = Matlab::transfer_function_bilinear(
      Matlab::MakeVector({1.0}), Matlab::MakeVector({1.0, 1.0}), 2.0);
  ExpectClose(ToValues(Matlab::real_parts(one.get<0>())), Ref("bilinear_1_b"), 1e-12,
              "bilinear 1 b");
  ExpectClose(ToValues(Matlab::real_parts(one.get<1>())), Ref("bilinear_1_a"), 1e-12,
              "bilinear 1 a");
  const Matlab::TransferFunction two = Matlab::transfer_function_bilinear(
      Matlab::MakeVector({1.0, 2.0}), Matlab::MakeVector({1.0, 3.0, 3.0, 1.0}), 8.0);
  ExpectClose(ToValues(Matlab::real_parts(two.get<0>())), Ref("bilinear_2_b"), 1e-12,
              "bilinear 2 b");
  ExpectClose(ToValues(Matlab::real_parts(two.get<1>())), Ref("bilinear_2_a"), 1e-12,
              "bilinear 2 a");
}

// Octave maps the prototypes' poles and zeros one by one (the zeros at s = 0 land exactly on z =
// 1); ours go through the state-space form and characteristic polynomials.
TEST_F(Octave, WeightingFilters) {
  const std::pair<const char*, Math::WeightingType> types[] = {{"A", Math::WeightingType::A},
                                                               {"B", Math::WeightingType::B},
                                                               {"C", Math::WeightingType::C},
                                                               {"D", Math::WeightingType::D}};
  for (const auto& [letter, type] : types)
    for (int fs : {48000, 8000}) {
      const std::string name = std::string("weighting_") + letter + "_" + std::to_string(fs);
      std::vector<double> c;
      Math::WeightingCoeff(c, fs, type);
      const std::size_t half = c.size() / 2;
      ExpectClose(std::vector<double>(c.begin(), c.begin() + half), Ref(name + "_b"), 1e-12,
                  name + " b");
      ExpectClose(std::vector<double>(c.begin() + half, c.end()), Ref(name + "_a"), 1e-12,
                  name + " a");
    }
}

TEST_F(Octave, StateSpaceFormsHaveTheAnalogResponse) {
  const Values& w = Ref("freqs_w");
  const Matlab::StateSpace first = Matlab::transfer_function_to_state_space(
      Matlab::MakeVector({2.0, 3.0, 4.0}), Matlab::MakeVector({2.0, 2.0, 6.0}));
  const Matlab::StateSpace second = Matlab::transfer_function_to_state_space(
      Matlab::MakeVector({1.0}), Matlab::MakeVector({1.0, 3.0, 3.0, 1.0}));
  // Octave's buttap poles are not exact conjugates, which the pairing refuses: the prototype is
  // ours, checked against buttap's poles.
  const Matlab::ZeroPoleGain zpk = Matlab::butterworth_prototype(5);
  ExpectClose(Sorted(ToValues(zpk.get<1>())), Sorted(Ref("buttap_5_p")), 1e-15, "buttap");
  const Matlab::StateSpace prototype =
      Matlab::zpk_to_state_space(zpk.get<0>(), zpk.get<1>(), zpk.get<2>());
  for (std::size_t i = 0; i < w.size(); ++i) {
    EXPECT_LE(std::abs(StateSpaceResponse(first, w[i].real()) - Ref("freqs_1")[i]), 1e-12);
    EXPECT_LE(std::abs(StateSpaceResponse(second, w[i].real()) - Ref("freqs_2")[i]), 1e-12);
    EXPECT_LE(std::abs(StateSpaceResponse(prototype, w[i].real()) - Ref("freqs_buttap_5")[i]),
              1e-12);
  }
}

TEST_F(Octave, PolynomialHelpers) {
  ExpectClose(Sorted(ToValues(Matlab::poly_roots(Matlab::MakeVector({1.0, -6.0, 11.0, -6.0})))),
              Sorted(Ref("roots_1")), 1e-9, "roots 1");
  ExpectClose(Sorted(ToValues(Matlab::poly_roots(Matlab::MakeVector({1.0, 0.0, 0.0, 0.0, 1.0})))),
              Sorted(Ref("roots_2")), 1e-9, "roots 2");
  ExpectClose(
      Sorted(ToValues(Matlab::poly_roots(Matlab::MakeVector({2.0, 1.0, 0.0, 3.0, 0.0, 0.0})))),
      Sorted(Ref("roots_3")), 1e-9, "roots 3");
  ExpectClose(ToValues(Matlab::roots_to_poly(Matlab::MakeVector({1.0, 2.0, 3.0}))), Ref("poly_1"),
              1e-14, "poly 1");
  ExpectClose(ToValues(Matlab::roots_to_poly(Matlab::MakeVector({C(1, 2), C(1, -2), -3.0}))),
              Ref("poly_2"), 1e-14, "poly 2");
  ExpectClose(ToValues(Matlab::poly_multiply(Matlab::MakeVector({C(1, 1), 2.0, -3.0}),
                                             Matlab::MakeVector({3.0, C(0, -1)}))),
              Ref("conv_1"), 1e-14, "conv");
  ExpectClose(ToValues(Matlab::cplxpair(VectorRef("cplxpair_in"), 0)), Ref("cplxpair_out"), 0.0,
              "cplxpair");
}

// The octave analyser's third-octave levels against Octave running the same analysis its own way
// (reference.m: butter in zero-pole form through sosfilt, fir1 and filter for the decimation), at
// filter orders 1, 3, 8 and 12: one second at 25.6 kHz of tones at every band's centre and upper
// edge, so that each level also depends on the filter's skirts; the linear detector takes the RMS
// of the whole second, start-up included. The levels agree within 0.01 dB (the decimators' taps
// differ a little: fir1 samples the ideal response on a grid).
TEST_F(Octave, AnalyserThirdOctaveLevels) {
  constexpr double kRate = 25600.0;
  const Math::OctaveRange range(Math::OctaveType::ThirdOctave, -17, 10);
  std::vector<double> x(25600, 0.0);
  for (int band = -17; band <= 10; ++band) {
    const double fm = 1000.0 * std::pow(2.0, band / 3.0);
    for (std::size_t k = 0; k < x.size(); ++k) {
      const double t = static_cast<double>(k) / kRate;
      x[k] += std::sin(2 * std::numbers::pi * fm * t + band) +
              0.5 * std::sin(2 * std::numbers::pi * fm * std::pow(2.0, 1.0 / 6.0) * t + 2 * band);
    }
  }
  for (const int order : {1, 3, 8, 12}) {
    Math::Octave analyser;
    analyser.Create(range, Math::DetectorType::Linear, kRate, order);
    std::vector<double> levels;
    analyser.Calc(x, levels);
    const Values& reference = Ref("analyser_thirds_" + std::to_string(order));
    ASSERT_EQ(levels.size(), reference.size()) << "order " << order;
    for (std::size_t i = 0; i < levels.size(); ++i)
      EXPECT_NEAR(20.0 * std::log10(levels[i] / reference[i].real()), 0.0, 0.01)
          << "order " << order << ", band " << range.GetStartBandIndex() + static_cast<int>(i);
  }
}

}  // namespace
