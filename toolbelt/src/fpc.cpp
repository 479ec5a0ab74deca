#include "quarn/fpc.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Quarn {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the stream is written low byte first straight from 64-bit words");

constexpr std::size_t kHeaderBytes = 7;
constexpr std::uint32_t kMaxField = (1u << 24) - 1;  // largest count or size a header holds

struct FreeDeleter {
  void operator()(std::uint64_t* p) const { std::free(p); }
};

// The FCM and DFCM predictors, both starting from zero tables, zero hashes and a last value of 0.
// calloc leaves untouched pages of large tables unmapped, so a big level costs only what it uses.
class Predictor {
 public:
  explicit Predictor(unsigned tableBits)
      : mask_((std::uint64_t{1} << tableBits) - 1),
        fcm_(static_cast<std::uint64_t*>(std::calloc(mask_ + 1, sizeof(std::uint64_t)))),
        dfcm_(static_cast<std::uint64_t*>(std::calloc(mask_ + 1, sizeof(std::uint64_t)))) {}

  bool Valid() const { return fcm_ && dfcm_; }
  std::uint64_t Fcm() const { return fcm_.get()[fcmHash_]; }
  std::uint64_t Dfcm() const { return last_ + dfcm_.get()[dfcmHash_]; }

  void Update(std::uint64_t value) {
    const std::uint64_t delta = value - last_;
    fcm_.get()[fcmHash_] = value;
    fcmHash_ = ((fcmHash_ << 6) ^ (value >> 48)) & mask_;
    dfcm_.get()[dfcmHash_] = delta;
    dfcmHash_ = ((dfcmHash_ << 2) ^ (delta >> 40)) & mask_;
    last_ = value;
  }

 private:
  std::uint64_t mask_;
  std::unique_ptr<std::uint64_t, FreeDeleter> fcm_;
  std::unique_ptr<std::uint64_t, FreeDeleter> dfcm_;
  std::uint64_t fcmHash_ = 0;
  std::uint64_t dfcmHash_ = 0;
  std::uint64_t last_ = 0;
};

// Bytes a residual of length code c occupies: 0, 1, 2, 3, 5, 6, 7, 8.
constexpr unsigned ResidualBytes(unsigned code) {
  return code + (code >> 2);
}

// Length code of a residual: the count of its significant bytes, where four become code 4 (written
// as five bytes) and five to eight become codes 4 to 7.
constexpr unsigned LengthCode(std::uint64_t x) {
  const unsigned bytes = x == 0 ? 0u : 8u - static_cast<unsigned>(std::countl_zero(x)) / 8u;
  return bytes <= 4 ? bytes : bytes - 1;
}

void Put24(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
}

std::uint32_t Get24(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

std::uint64_t LoadBits(const double& d) {
  return std::bit_cast<std::uint64_t>(d);
}

// The stream of in, or false for what the header cannot hold.
bool Encode(const std::vector<double>& in, long level, std::vector<double>& stream) {
  const std::size_t n = in.size();
  const unsigned tableBits = static_cast<unsigned>(level) & 31u;
  if (n == 0 || n > kMaxField || tableBits > FpcMaxTableBits) return false;
  Predictor predictor(tableBits);
  if (!predictor.Valid()) return false;

  const std::size_t codeBytes = (n + 1) / 2;
  const std::size_t worstBytes = kHeaderBytes + codeBytes + 8 * n;
  // One spare word: residuals are stored as whole 64-bit words and the last may reach past the end.
  stream.assign(worstBytes / 8 + 2, 0.0);
  auto* bytes = reinterpret_cast<unsigned char*>(stream.data());
  unsigned char* codes = bytes + kHeaderBytes;
  unsigned char* residual = codes + codeBytes;

  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t value = LoadBits(in[i]);
    const std::uint64_t xFcm = value ^ predictor.Fcm();
    const std::uint64_t xDfcm = value ^ predictor.Dfcm();
    const bool useDfcm = xDfcm < xFcm;
    const std::uint64_t x = useDfcm ? xDfcm : xFcm;
    const unsigned code = LengthCode(x);
    const unsigned nibble = (useDfcm ? 8u : 0u) | code;
    codes[i / 2] |= static_cast<unsigned char>((i % 2 == 0) ? nibble << 4 : nibble);
    std::memcpy(residual, &x, sizeof x);  // the bytes past the residual are overwritten next
    residual += ResidualBytes(code);
    predictor.Update(value);
  }

  const auto total = static_cast<std::size_t>(residual - bytes);
  if (total > kMaxField) return false;
  bytes[0] = static_cast<unsigned char>(level);
  Put24(bytes + 1, static_cast<std::uint32_t>(n));
  Put24(bytes + 4, static_cast<std::uint32_t>(total));
  const std::size_t words = (total + 7) / 8;
  std::memset(bytes + total, 0, words * 8 - total);  // no stray residual bytes after the stream
  stream.resize(words);
  return true;
}

// The values of the stream in, or false for a stream the compressor cannot have written whole.
bool Decode(const std::vector<double>& in, std::vector<double>& values) {
  const std::size_t available = in.size() * sizeof(double);
  if (available < kHeaderBytes + 1) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
  const unsigned tableBits = bytes[0] & 31u;
  const std::size_t n = Get24(bytes + 1);
  const std::size_t total = Get24(bytes + 4);
  const std::size_t codeBytes = (n + 1) / 2;
  // Every check on the header comes before anything is allocated from it.
  if (n == 0 || tableBits > FpcMaxTableBits || total > available ||
      total < kHeaderBytes + codeBytes) {
    return false;
  }
  Predictor predictor(tableBits);
  if (!predictor.Valid()) return false;

  values.assign(n, 0.0);
  const unsigned char* codes = bytes + kHeaderBytes;
  std::size_t pos = kHeaderBytes + codeBytes;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned nibble = (i % 2 == 0) ? codes[i / 2] >> 4 : codes[i / 2] & 0x0Fu;
    const unsigned length = ResidualBytes(nibble & 7u);
    if (length > total - pos) return false;
    std::uint64_t x = 0;
    if (total - pos >= sizeof x) {
      std::memcpy(&x, bytes + pos, sizeof x);
      if (length < 8) x &= (std::uint64_t{1} << (8 * length)) - 1;
    } else {
      std::memcpy(&x, bytes + pos, length);
    }
    pos += length;
    const std::uint64_t value = x ^ ((nibble & 8u) ? predictor.Dfcm() : predictor.Fcm());
    values[i] = std::bit_cast<double>(value);
    predictor.Update(value);
  }
  return pos == total;  // a stream written by the compressor ends exactly at its stored size
}

}  // namespace

// Both build into a vector of their own first, so that in and out may be the same vector.
void FPC_Compress(const std::vector<double>& in, std::vector<double>& out, long level) {
  std::vector<double> stream;
  if (!Encode(in, level, stream)) stream.clear();
  out = std::move(stream);
}

void FPC_Decompress(const std::vector<double>& in, std::vector<double>& out) {
  std::vector<double> values;
  if (!Decode(in, values)) values.clear();
  out = std::move(values);
}

}  // namespace Quarn
