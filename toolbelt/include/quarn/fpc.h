#pragma once
// Lossless compression of double arrays with the FPC algorithm (an FCM and a DFCM value predictor;
// each value is XORed with the better prediction and its leading zero bytes are dropped).

#include <vector>

#include "toolbelt_export.h"

namespace Quarn {

// The stream is kept in the storage of a vector of doubles (its bytes from the first one on):
//   byte 0      the level (low 8 bits of the argument); each predictor table has 2^(level & 31)
//               entries
//   bytes 1..3  number of values n, low byte first
//   bytes 4..6  total stream size in bytes including this header, low byte first
//   then        ceil(n / 2) code bytes (high nibble: value 2k, low nibble: value 2k + 1;
//               bit 3 set for the DFCM predictor, bits 0..2 the length code c of a residual of
//               c + (c >> 2) bytes)
//   then        the residuals of all values in order, low byte first.
// The output holds ceil(total / 8) doubles; bytes past the total are zero.

// Largest table exponent (level & 31) either side accepts: two tables of 2^24 eight-byte entries.
inline constexpr int FpcMaxTableBits = 24;

// Replaces out with the compressed stream of in. An empty in gives an empty out. An in of 2^24
// values or more, a stream that would not fit 2^24 - 1 bytes, or a level whose tables exceed
// FpcMaxTableBits give an empty out. in and out may be the same vector.
TOOLBELT_EXPORT void FPC_Compress(const std::vector<double>& in, std::vector<double>& out,
                                  long level);

// Replaces out with the values restored from the stream in. Streams of any length that
// FPC_Compress writes are accepted. A stream that is truncated (its stored total exceeds the
// input), inconsistent with its own header, or names tables larger than FpcMaxTableBits gives an
// empty out; the input is never read past its stored total. in and out may be the same vector.
TOOLBELT_EXPORT void FPC_Decompress(const std::vector<double>& in, std::vector<double>& out);

}  // namespace Quarn
