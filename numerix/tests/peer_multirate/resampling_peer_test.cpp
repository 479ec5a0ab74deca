// The streaming resampler against NumPy: the same FIR taps, the signal zero-stuffed, convolved with
// numpy.convolve and decimated by slicing (upfirdn_oracle.py), while ours runs polyphase in blocks.

#include <quarn/math/filter_design.h>
#include <quarn/math/resampling.h>
#include <quarn/math/window.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace Math = Quarn::Math;

namespace {

// One streaming case: `up` and `down` are the rate factors, `taps` the FIR length and `nyquist`
// its cutoff as a fraction of the rate. `upPhase` and `downPhase` choose the offsets used in the
// zero-stuffing and the decimation. `block` is how many input samples each `Resample` call gets.
struct Plan {
  unsigned up, down;
  int taps;
  double nyquist;
  int upPhase, downPhase;
  std::size_t block;
};

class NumpyOracle : public testing::TestWithParam<Plan> {};

// The block sizes range from 3 to 1000 and do not divide 1400 evenly, so most runs end on a short
// block. Both odd and even tap counts appear, as do nonzero phases up to `factor - 1`.
INSTANTIATE_TEST_SUITE_P(
    Plans, NumpyOracle,
    testing::Values(Plan{1, 4, 100, 0.125, 0, 0, 37}, Plan{1, 4, 101, 0.125, 0, 2, 1000},
                    Plan{3, 1, 48, 0.16, 0, 0, 5}, Plan{3, 2, 31, 0.15, 2, 1, 64},
                    Plan{5, 7, 61, 0.07, 4, 6, 3}, Plan{2, 3, 40, 0.16, 1, 2, 333}));

// Hands the case to `upfirdn_oracle.py` through temporary files and reads back the outputs it
// writes, one number per token.
std::vector<double> RunOracle(const Plan& p, const std::vector<double>& taps,
                              const std::vector<double>& x, std::size_t outputs) {
  const auto dir = std::filesystem::temp_directory_path();
  // The test's random seed, the process id and the plan's address go into the name so that
  // concurrent runs do not share files.
  const std::string stem =
      "numerix_upfirdn_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
      std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(&p));
  const auto casePath = dir / (stem + ".case");
  const auto outPath = dir / (stem + ".out");
  {
    std::ofstream f(casePath);
    // Seventeen significant digits let every double be read back to the same value, so the oracle
    // sees exactly our taps and signal.
    f.precision(17);
    // Header line: `up`, `upPhase`, `down`, `downPhase` and the number of outputs wanted; the taps
    // and then the signal follow on their own lines.
    f << p.up << ' ' << p.upPhase << ' ' << p.down << ' ' << p.downPhase << ' ' << outputs << '\n';
    for (const double t : taps) f << t << ' ';
    f << '\n';
    for (const double v : x) f << v << ' ';
    f << '\n';
  }
  const std::string command = std::string("\"") + NUMERIX_PEER_PYTHON + "\" \"" +
                              NUMERIX_PEER_MULTIRATE_DIR + "/upfirdn_oracle.py\" \"" +
                              casePath.string() + "\" \"" + outPath.string() + "\"";
  const int rc = std::system(command.c_str());
  std::vector<double> y;
  std::ifstream in(outPath);
  for (double v; in >> v;) y.push_back(v);
  // The files are removed before the exit code is checked, so a failing script leaves nothing
  // behind.
  std::filesystem::remove(casePath);
  std::filesystem::remove(outPath);
  EXPECT_EQ(rc, 0) << command;
  return y;
}

TEST_P(NumpyOracle, BlockwiseOutputEqualsUpfirdn) {
  const Plan p = GetParam();
  std::mt19937 gen(17);
  std::normal_distribution<double> dist;
  std::vector<double> x(1400);
  for (double& v : x) v = dist(gen);

  std::vector<double> taps;
  // A sampling rate of 1.0 makes `nyquist` the cutoff in cycles per sample, the same value that
  // `Create` receives below.
  Math::WindowFilter(taps, 1.0, p.nyquist, 0.0, static_cast<unsigned>(p.taps),
                     Math::WindowType::Hann, Math::FilterType::LowPass);

  Math::Resampling<double> resampler;
  resampler.Create(p.up, p.down, p.taps, p.nyquist, p.upPhase, p.downPhase);
  // Each call can emit up to `block*up` outputs, plus one more group of `up` when samples held
  // from the previous call complete a group.
  std::vector<double> got, dst(p.block * p.up + p.up);
  for (std::size_t at = 0; at < x.size(); at += p.block) {
    const unsigned len = static_cast<unsigned>(std::min(p.block, x.size() - at));
    unsigned dstLen = static_cast<unsigned>(dst.size());
    resampler.Resample(x.data() + at, len, dst.data(), dstLen);
    got.insert(got.end(), dst.begin(), dst.begin() + dstLen);
  }
  // Only complete groups of `down` inputs produce output. For example, 1400 inputs at 2/3 give 466
  // groups, which is 932 outputs.
  ASSERT_EQ(got.size(), x.size() / p.down * p.up);

  const std::vector<double> expected = RunOracle(p, taps, x, got.size());
  ASSERT_EQ(expected.size(), got.size());
  // Both sides compute the same sums in different orders, so only rounding separates them.
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-12) << i;
}

}  // namespace
