// Transforms, windows, the periodogram and the real cepstrum against Octave (with its signal
// package) and NumPy. The reference values are printed by the scripts beside this file, run here,
// so that they cannot drift from the scripts.

#include <quarn/math/fourier.h>
#include <quarn/math/spectrum.h>
#include <quarn/math/window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace Math = Quarn::Math;
using Complex = std::complex<double>;
using Math::WindowType;
using References = std::map<std::string, std::vector<double>>;

// Runs a fixed command (paths from the build configuration) and reads its "name v1 v2 ..." lines.
References RunReference(const std::string& command) {
  // Returns an empty map when the pipe cannot be opened, which the callers' ASSERT_FALSE turns
  // into a failure. All output is read before pclose, and a non-zero exit is reported but the text
  // is still parsed.
  References refs;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return refs;
  std::string text;
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) text += chunk;
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    // Each line's first field names an entry and the rest are parsed with stod; a repeated name
    // appends to the same vector.
    std::vector<double>& values = refs[name];
    std::string field;
    while (fields >> field) values.push_back(std::stod(field));
  }
  return refs;
}

// A chirp plus a period-7 staircase, built from a formula alone so each call with the same n gives
// the same samples.
std::vector<double> RealSignal(unsigned int n) {
  std::vector<double> x(n);
  for (unsigned int k = 0; k < n; ++k)
    x[k] = std::sin(0.1 * double(k) * double(k) + 0.3) + 0.25 * double(k % 7);
  return x;
}

std::vector<Complex> ComplexSignal(unsigned int n) {
  std::vector<Complex> z(n);
  for (unsigned int k = 0; k < n; ++k)
    z[k] = Complex(std::cos(0.7 * k) + 0.1 * double(k % 5), std::sin(0.05 * double(k) * double(k)));
  return z;
}

// Interleaves real and imaginary parts, so n complex values compare against a flat reference of 2n
// numbers.
std::vector<double> Flatten(const std::vector<Complex>& z) {
  std::vector<double> out;
  for (const Complex& v : z) {
    out.push_back(v.real());
    out.push_back(v.imag());
  }
  return out;
}

// Every value within tol times the largest reference magnitude (at least 1).
void ExpectMatches(const References& refs, const std::string& name, const std::vector<double>& ours,
                   double tol) {
  // The tolerance scales with the largest reference magnitude but never below 1: with a largest
  // value of 250 and tol 1e-13 the allowed error is 2.5e-11, while small references get an
  // absolute 1e-13.
  const auto found = refs.find(name);
  ASSERT_NE(found, refs.end()) << "no reference " << name;
  const std::vector<double>& ref = found->second;
  ASSERT_EQ(ours.size(), ref.size()) << name;
  double scale = 1.0;
  for (double v : ref) scale = std::max(scale, std::abs(v));
  double worst = 0.0;
  for (std::size_t i = 0; i < ref.size(); ++i) worst = std::max(worst, std::abs(ours[i] - ref[i]));
  EXPECT_LE(worst, tol * scale) << name;
}

// "name_n" (appended piece by piece: operator+ on these strings trips a false -Wrestrict in GCC
// 12).
std::string Key(const char* name, unsigned int n) {
  // Key("hann", 33) gives "hann_33".
  std::string key(name);
  key += '_';
  key += std::to_string(n);
  return key;
}

const std::pair<const char*, WindowType> kWindows[] = {{"hamming", WindowType::Hamming},
                                                       {"hann", WindowType::Hann},
                                                       {"triangle", WindowType::Triangle},
                                                       {"blackman", WindowType::Blackman},
                                                       {"kaiser", WindowType::Kaiser}};
const unsigned int kWindowLengths[] = {3, 4, 5, 8, 33, 64};
// Lengths 7, 12 and 1000 are not powers of two, so transforms other than power-of-two ones are
// checked as well.
const unsigned int kTransformLengths[] = {7, 8, 12, 64, 1000, 1024};

// Windows, forward and inverse transforms: shared by both peers.
void CheckCommon(const References& refs) {
  for (const auto& [name, type] : kWindows)
    for (unsigned int n : kWindowLengths) {
      std::vector<double> w;
      Math::WindowCoeff(w, n, type, 0.0, 0.0);
      ExpectMatches(refs, Key(name, n), w, 1e-14);
    }
  for (unsigned int n : kTransformLengths) {
    std::vector<Complex> bins;
    Math::RealFFT(RealSignal(n), bins);
    // The tolerance grows with log2(n): 3e-13 at n = 8, 1e-12 at n = 1024.
    ExpectMatches(refs, Key("rfft", n), Flatten(bins), 1e-13 * std::log2(n));
    const std::vector<Complex> z = ComplexSignal(n);
    std::vector<Complex> forward;
    Math::FFT(z, forward);
    ExpectMatches(refs, Key("fft", n), Flatten(forward), 1e-13 * std::log2(n));
    std::vector<Complex> inverse;
    Math::InverseFFT(z, inverse);
    ExpectMatches(refs, Key("ifft", n), Flatten(inverse), 1e-13 * std::log2(n));
  }
}

TEST(OctavePeer, WindowsTransformsAnalyticSignalPeriodogramAndCepstrum) {
  // String-literal concatenation builds the command from the build macros, each path in single
  // quotes for the shell.
  const References refs =
      RunReference("'" NUMERIX_OCTAVE_CLI "' --no-gui --quiet '" NUMERIX_PEER_DIR "/reference.m'");
  ASSERT_FALSE(refs.empty());
  CheckCommon(refs);
  // Odd and even lengths, one with a Nyquist bin and one without.
  for (unsigned int n : {15u, 16u}) {
    const std::vector<double> x = RealSignal(n);
    Math::Fourier f(n);
    std::vector<Complex> analytic;
    f.HT(std::vector<Complex>(x.begin(), x.end()), analytic);
    ExpectMatches(refs, Key("hilbert", n), Flatten(analytic), 1e-13);
  }
  const std::vector<double> x = RealSignal(64);
  std::vector<double> psd;
  Math::Periodogram(x, psd, 100.0, WindowType::Hann);
  ExpectMatches(refs, "periodogram_hann_64", psd, 1e-13);
  Math::Periodogram(x, psd, 100.0, WindowType::Rectangle);
  ExpectMatches(refs, "periodogram_rect_64", psd, 1e-13);
  // An even and an odd length.
  for (unsigned int n : {64u, 63u}) {
    std::vector<double> cepstrum;
    Math::RealCepstrum(RealSignal(n), cepstrum);
    ExpectMatches(refs, Key("rceps", n), cepstrum, 1e-13);
  }
}

TEST(NumPyPeer, WindowsAndTransforms) {
  const References refs = RunReference("'" NUMERIX_PYTHON "' '" NUMERIX_PEER_DIR "/reference.py'");
  ASSERT_FALSE(refs.empty());
  CheckCommon(refs);
  for (unsigned int n : kTransformLengths) {
    std::vector<Complex> bins;
    Math::RealFFT(RealSignal(n), bins);
    // Scaling every bin by 1 + 0.5i means the inverse is not simply RealSignal(n) back.
    for (Complex& b : bins) b *= Complex(1.0, 0.5);
    std::vector<double> back(n);
    // Reads the half spectrum RealFFT produced and writes n real samples.
    Math::RealInverseFFT(bins.data(), back.data(), n);
    // Both sides transform forward first: the larger tolerance covers the two forward roundings.
    ExpectMatches(refs, Key("irfft", n), back, 1e-12 * std::log2(n));
  }
}

}  // namespace
