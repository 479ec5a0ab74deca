// Fuzz target: a compressed-double stream from a file or another program, restored; a stream that
// decodes is compressed again and must restore to the same bits.
#include <quarn/fpc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The stream lives in the storage of a vector of doubles; its last word is zero-padded.
  std::vector<double> stream((size + 7) / 8);
  if (size > 0) std::memcpy(stream.data(), data, size);
  std::vector<double> values;
  Quarn::FPC_Decompress(stream, values);
  if (values.empty()) return 0;

  // The level byte of the stream names the table size the round trip uses as well.
  std::vector<double> again;
  Quarn::FPC_Compress(values, again, static_cast<long>(data[0]));
  // Up to 2^20 values every stream fits the header's 24-bit size field.
  if (again.empty()) {
    if (values.size() <= (std::size_t{1} << 20)) std::abort();
    return 0;
  }
  std::vector<double> restored;
  Quarn::FPC_Decompress(again, restored);
  if (restored.size() != values.size() ||
      std::memcmp(restored.data(), values.data(), values.size() * sizeof(double)) != 0) {
    std::abort();  // a lossless round trip lost bits
  }
  return 0;
}
