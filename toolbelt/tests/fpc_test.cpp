#include "quarn/fpc.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using Quarn::FPC_Compress;
using Quarn::FPC_Decompress;

std::vector<unsigned char> Bytes(const std::vector<double>& v) {
  std::vector<unsigned char> b(v.size() * sizeof(double));
  if (!b.empty()) std::memcpy(b.data(), v.data(), b.size());
  return b;
}

std::vector<double> FromBytes(const std::vector<unsigned char>& b) {
  std::vector<double> v((b.size() + 7) / 8);
  if (!b.empty()) std::memcpy(v.data(), b.data(), b.size());
  return v;
}

std::vector<double> FromBits(const std::vector<std::uint64_t>& bits) {
  std::vector<double> v;
  for (auto b : bits) v.push_back(std::bit_cast<double>(b));
  return v;
}

void ExpectSameBits(const std::vector<double>& expected, const std::vector<double>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(expected[i]), std::bit_cast<std::uint64_t>(actual[i]))
        << "value " << i;
  }
}

std::uint32_t Field24(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16);
}

std::vector<double> SmoothSignal(std::size_t n) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = 3.5 * std::sin(0.01 * static_cast<double>(i)) + 0.25;
  return v;
}

std::vector<double> RandomBits(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<double> v(n);
  for (auto& d : v) d = std::bit_cast<double>(rng());
  return v;
}

// Streams worked out by hand from the stream layout and the predictor rules.
TEST(Fpc, WritesTheDocumentedLayout) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> values;
    long level;
    std::vector<unsigned char> stream;
  };
  const std::vector<Case> cases = {
      // One zero: header and one code byte, no residual; the stream fills exactly one double.
      {"single zero", {0}, 10, {10, 1, 0, 0, 8, 0, 0, 0x00}},
      // 1.0 is predicted as 0 by both predictors; a tie keeps FCM; eight significant bytes are
      // length code 7.
      {"single one",
       {0x3FF0000000000000},
       10,
       {10, 1, 0, 0, 16, 0, 0, 0x70, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      // Four significant bytes are written as five; the repeat is then predicted exactly by FCM.
      // The low nibble of the second value follows the first in the same code byte.
      {"four byte residual",
       {0x12345678, 0x12345678},
       3,
       {3, 2, 0, 0, 13, 0, 0, 0x40, 0x78, 0x56, 0x34, 0x12, 0x00, 0, 0, 0}},
      // Only the low 8 bits of the level are stored; 0x10A selects tables of 2^10 entries.
      {"level low byte", {0}, 0x10A, {0x0A, 1, 0, 0, 8, 0, 0, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> out{9.0, 9.0, 9.0, 9.0};
    FPC_Compress(FromBits(c.values), out, c.level);
    auto bytes = Bytes(out);
    EXPECT_EQ(bytes, c.stream);
    std::vector<double> restored;
    FPC_Decompress(out, restored);
    ExpectSameBits(FromBits(c.values), restored);
  }
}

TEST(Fpc, DfcmPredictsALinearRamp) {
  // A constant step is what DFCM is for: after the first few values every residual is empty and
  // the code nibbles carry the DFCM bit.
  std::vector<double> ramp;
  for (int i = 0; i < 64; ++i) ramp.push_back(std::bit_cast<double>(std::uint64_t{1000} * i + 7));
  std::vector<double> out;
  FPC_Compress(ramp, out, 8);
  const auto bytes = Bytes(out);
  EXPECT_EQ(bytes[7 + 31] & 0xFF, 0x88);
  std::vector<double> restored;
  FPC_Decompress(out, restored);
  ExpectSameBits(ramp, restored);
}

TEST(Fpc, RoundTripsSpecialValues) {
  const std::vector<std::uint64_t> special = {
      0x0000000000000000,  // +0
      0x8000000000000000,  // -0
      0x7FF0000000000000,  // +inf
      0xFFF0000000000000,  // -inf
      0x7FF8000000000000,  // quiet NaN
      0x7FF0000000000001,  // signalling NaN
      0xFFFFFFFFFFFFFFFF,  // NaN with every payload bit
      0x0000000000000001,  // smallest denormal
      0x000FFFFFFFFFFFFF,  // largest denormal
      0x7FEFFFFFFFFFFFFF,  // largest finite
      0x0010000000000000,  // smallest normal
      0x3FF0000000000000,  // 1
      0x00000000FFFFFFFF,  // exactly four significant bytes
      0x000000FFFFFFFFFF,  // five
  };
  // Each value alone, all in order, reversed and repeated, so both predictors get to hit and miss.
  for (auto bits : special) {
    std::vector<double> in = FromBits({bits}), out, restored;
    FPC_Compress(in, out, 12);
    FPC_Decompress(out, restored);
    ExpectSameBits(in, restored);
  }
  std::vector<std::uint64_t> mixed;
  for (std::size_t i = 0; i < 3 * special.size(); ++i) {
    const std::size_t k = i % special.size();
    mixed.push_back(special[(i / special.size()) == 1 ? special.size() - 1 - k : k]);
  }
  for (long level : {0L, 1L, 5L, 16L, 24L}) {
    std::vector<double> in = FromBits(mixed), out, restored;
    FPC_Compress(in, out, level);
    FPC_Decompress(out, restored);
    ExpectSameBits(in, restored);
  }
}

TEST(Fpc, RoundTripsRandomBitPatternsOfEveryShortLength) {
  for (std::size_t n = 1; n <= 40; ++n) {
    for (long level : {0L, 7L, 20L}) {
      const auto in = RandomBits(n, n * 131 + static_cast<std::uint64_t>(level));
      std::vector<double> out, restored;
      FPC_Compress(in, out, level);
      ASSERT_FALSE(out.empty());
      const auto bytes = Bytes(out);
      EXPECT_EQ(Field24(bytes, 1), n);
      EXPECT_EQ(out.size(), (Field24(bytes, 4) + 7) / 8);
      FPC_Decompress(out, restored);
      ExpectSameBits(in, restored);
    }
  }
}

TEST(Fpc, RoundTripsLargeSmoothAndRandomArrays) {
  const auto smooth = SmoothSignal(100000);
  const auto random = RandomBits(100000, 42);
  for (const auto* in : {&smooth, &random}) {
    std::vector<double> out, restored;
    FPC_Compress(*in, out, 20);
    FPC_Decompress(out, restored);
    ExpectSameBits(*in, restored);
  }
  // Residuals of random data rarely lose a leading byte, while a sine's mostly do.
  std::vector<double> out;
  FPC_Compress(smooth, out, 20);
  EXPECT_LT(out.size(), smooth.size());
}

TEST(Fpc, InputAndOutputMayBeTheSameVector) {
  const auto original = RandomBits(33, 7);
  auto v = original;
  FPC_Compress(v, v, 10);
  FPC_Decompress(v, v);
  ExpectSameBits(original, v);
}

TEST(Fpc, RefusesWhatTheHeaderCannotHold) {
  std::vector<double> out{1.0};
  FPC_Compress({}, out, 10);
  EXPECT_TRUE(out.empty());

  for (long level : {25L, 31L, -1L}) {  // tables larger than the bound
    out = {1.0};
    FPC_Compress({1.0, 2.0}, out, level);
    EXPECT_TRUE(out.empty()) << level;
  }

  // 2^21 random values need about 8 bytes each: more than 2^24 - 1 stream bytes.
  out = {1.0};
  FPC_Compress(RandomBits(std::size_t{1} << 21, 3), out, 4);
  EXPECT_TRUE(out.empty());
}

std::vector<double> Decoded(const std::vector<unsigned char>& stream) {
  std::vector<double> out{5.0, 5.0};
  FPC_Decompress(FromBytes(stream), out);
  return out;
}

TEST(Fpc, RejectsTruncatedAndInconsistentStreams) {
  std::vector<double> packed;
  FPC_Compress(SmoothSignal(301), packed, 10);
  const auto good = Bytes(packed);
  const std::uint32_t total = Field24(good, 4);

  EXPECT_TRUE(Decoded({}).empty());
  // Every truncation by whole doubles, the unit the stream is carried in.
  for (std::size_t cut = 0; cut * 8 < total; ++cut) {
    const std::vector<unsigned char> part(good.begin(), good.begin() + 8 * cut);
    EXPECT_TRUE(Decoded(part).empty()) << "cut at " << cut;
  }

  struct Edit {
    const char* name;
    std::size_t at;
    unsigned char value;
  };
  const std::vector<Edit> edits = {
      {"count zero", 1, 0},       {"count raised", 1, 47},   {"count lowered", 1, 44},
      {"count huge", 3, 0xFF},    {"total raised", 4, 0xFF}, {"total below codes", 5, 0},
      {"total lowered", 4, 0x00}, {"level 25", 0, 25},       {"level 31", 0, 0xFF},
  };
  for (const auto& e : edits) {
    auto bad = good;
    bad[e.at] = e.value;
    EXPECT_TRUE(Decoded(bad).empty()) << e.name;
  }

  // A residual length code that runs past the stored total.
  auto overrun = good;
  overrun[7 + 150] = 0x77;
  EXPECT_TRUE(Decoded(overrun).empty());
  // Stray bytes after the stored total are not part of the stream.
  auto padded = good;
  padded.resize(padded.size() + 16, 0xAB);
  EXPECT_EQ(Decoded(padded).size(), 301u);
}

// Mutated streams: the decoder either refuses them or returns exactly the count in the header,
// and what it returns compresses back to values that decode the same. Any read outside the input
// shows under the sanitizer build.
TEST(Fpc, SurvivesRandomlyMutatedStreams) {
  std::mt19937_64 rng(20240601);
  std::vector<std::vector<unsigned char>> seeds;
  for (std::size_t n : {1u, 2u, 3u, 9u, 64u, 257u}) {
    std::vector<double> packed;
    FPC_Compress(SmoothSignal(n), packed, static_cast<long>(n % 12));
    seeds.push_back(Bytes(packed));
    FPC_Compress(RandomBits(n, n), packed, static_cast<long>(n % 9));
    seeds.push_back(Bytes(packed));
  }
  for (int round = 0; round < 100000; ++round) {
    auto stream = seeds[rng() % seeds.size()];
    const int mutations = 1 + static_cast<int>(rng() % 4);
    for (int m = 0; m < mutations; ++m) {
      switch (rng() % 4) {
        case 0:
          stream[rng() % stream.size()] ^= static_cast<unsigned char>(1u << (rng() % 8));
          break;
        case 1:
          stream[rng() % stream.size()] = static_cast<unsigned char>(rng());
          break;
        case 2:
          stream.resize(1 + rng() % stream.size());
          break;
        default:
          stream.push_back(static_cast<unsigned char>(rng()));
          break;
      }
    }
    stream[0] &= 0x0F;  // keep the tables small so the run stays short
    const auto in = FromBytes(stream);
    std::vector<double> out;
    FPC_Decompress(in, out);
    if (out.empty()) continue;
    ASSERT_EQ(out.size(), Field24(stream, 1)) << "round " << round;
    std::vector<double> again, restored;
    FPC_Compress(out, again, stream[0]);
    FPC_Decompress(again, restored);
    ExpectSameBits(out, restored);
  }
}

}  // namespace
