#pragma once
// Discrete Fourier transforms of doubles: the transform object of one fixed length (real input to
// packed bins, complex input, their inverses and the analytic signal) and the free functions that
// transform through it.
//
// Packed bins of a real transform of N samples: the N / 2 + 1 (integer division) complex values of
// the non-negative frequencies, bin k at k fs / N; for even N the last one is the Nyquist bin.
// Forward transforms are unscaled, inverse transforms divide by N.

#include <numerix_export.h>

#include <complex>
#include <memory>
#include <vector>

namespace Quarn::Math {

// Everything one length needs: aligned work arrays, made by Create, and FFTW's plans, each made at
// the first transform that needs it (real or complex, forward or inverse, in place or not) and
// kept; transforms of that length then allocate nothing. Plans are measured (FFTW_MEASURE, on the
// work arrays) and what was measured is kept as FFTW wisdom in $XDG_CACHE_HOME/numerix/fftw-wisdom
// (else
// ~/.cache/numerix/fftw-wisdom), so a length costs its measuring once per machine, not once per
// process; the environment variable NUMERIX_FFT_PLANNING=estimate plans quickly instead
// (FFTW_ESTIMATE, no wisdom file). Arrays with FFTW's alignment (16 bytes, as malloc and
// std::vector give) are transformed where they are; others are copied through the work arrays.
// Not copyable; one thread at a time (the planning itself is locked, so objects on other threads
// may plan at the same time).
class NUMERIX_EXPORT Fourier {
 public:
  Fourier() noexcept;
  explicit Fourier(unsigned int size);
  Fourier(const Fourier&) = delete;
  Fourier& operator=(const Fourier&) = delete;
  ~Fourier();

  // Prepares length size (> 2; else std::invalid_argument "The create size is less or equal 2"
  // and the object stays as it was). When the work arrays cannot be had the object is left with
  // nothing planned and Math::Ipp::Exception is thrown; a transform whose plan FFTW cannot make
  // throws Math::Ipp::Exception too.
  void Create(unsigned int size);
  // Frees everything; nothing planned (GetSize() == 0).
  void Release() noexcept;
  unsigned int GetSize() const noexcept { return size_; }

  // Real forward transform of N samples into N / 2 + 1 packed bins.
  void FFT(const double* src, std::complex<double>* dst);
  // Complex forward transform of N values; src may equal dst.
  void FFT(const std::complex<double>* src, std::complex<double>* dst);
  // src must hold N values ("The input size is not equal the fft object size"); dst is resized to
  // N / 2 + 1 (real) or N (complex).
  void FFT(const std::vector<double>& src, std::vector<std::complex<double>>& dst);
  void FFT(const std::vector<std::complex<double>>& src, std::vector<std::complex<double>>& dst);

  // N / 2 + 1 packed bins to N samples, divided by N (the imaginary parts of the DC bin and, for
  // even N, of the Nyquist bin are taken as 0).
  void InverseFFT(const std::complex<double>* src, double* dst);
  // Complex inverse of N values, divided by N; src may equal dst.
  void InverseFFT(const std::complex<double>* src, std::complex<double>* dst);
  // src must hold N values (complex) or N / 2 + 1 bins (to real samples), else "The input size is
  // not equal the fft object size"; dst is resized to N.
  void InverseFFT(const std::vector<std::complex<double>>& src,
                  std::vector<std::complex<double>>& dst);
  void InverseFFT(const std::vector<std::complex<double>>& src, std::vector<double>& dst);

  // The analytic signal of N values: real part the input's, imaginary part its Hilbert transform.
  // src may equal dst. The vector form requires N values and resizes dst to N.
  void HT(const std::complex<double>* src, std::complex<double>* dst);
  void HT(const std::vector<std::complex<double>>& src, std::vector<std::complex<double>>& dst);

 private:
  struct Plans;
  std::unique_ptr<Plans> plans_;
  unsigned int size_ = 0;
};

// Free transforms. Errors: "The time or fft pointer is null" for a null pointer, "The time size is
// equal 0" where a length is required, "The create size is less or equal 2" for a length of 1 or 2.
//
// The real forward transforms (FFT and RealFFT of doubles), the complex inverse and the real
// inverse each keep one process-wide transform object, re-planned only when the length changes, so
// repeated calls of one length allocate nothing. They are called from one thread at a time. The
// complex forward transforms plan a transient object per call.

// Real forward transform of n samples into n / 2 + 1 bins; n = 0 does nothing.
NUMERIX_EXPORT void FFT(const double* src, std::complex<double>* dst, unsigned int n);
// Complex forward transform of n values (src may equal dst); n = 0 does nothing.
NUMERIX_EXPORT void FFT(const std::complex<double>* src, std::complex<double>* dst, unsigned int n);
// m-point complex transform of the first min(n, m) of the n values, zero-padded to m. n = 0 throws,
// m = 0 does nothing.
NUMERIX_EXPORT void FFT(const std::complex<double>* src, unsigned int n, std::complex<double>* dst,
                        unsigned int m);
// Empty input: nothing; dst resized to n / 2 + 1.
NUMERIX_EXPORT void FFT(const std::vector<double>& src, std::vector<std::complex<double>>& dst);
// dst resized to n.
NUMERIX_EXPORT void FFT(const std::vector<std::complex<double>>& src,
                        std::vector<std::complex<double>>& dst);
// Empty input throws; dst resized to m.
NUMERIX_EXPORT void FFT(const std::vector<std::complex<double>>& src, unsigned int m,
                        std::vector<std::complex<double>>& dst);

// The real forward transform under its own name.
NUMERIX_EXPORT void RealFFT(const double* src, std::complex<double>* dst, unsigned int n);
// dst holds m bins: m = 0 does nothing; n = 0 throws; m < n / 2 + 1 throws "The time size and
// fftsize is mismatch".
NUMERIX_EXPORT void RealFFT(const double* src, unsigned int n, std::complex<double>* dst,
                            unsigned int m);
NUMERIX_EXPORT void RealFFT(const std::vector<double>& src, std::vector<std::complex<double>>& dst);
// Transform of the first m samples (m = 0: nothing; empty input throws; fewer than m samples throw
// "The time size is less than fourier size"); dst resized to m / 2 + 1.
NUMERIX_EXPORT void RealFFT(const std::vector<double>& src, unsigned int m,
                            std::vector<std::complex<double>>& dst);

// Complex inverse of n values, divided by n; n = 0 does nothing. The vector form does nothing for
// fewer than 2 values and resizes dst to n.
NUMERIX_EXPORT void InverseFFT(const std::complex<double>* src, std::complex<double>* dst,
                               unsigned int n);
NUMERIX_EXPORT void InverseFFT(const std::vector<std::complex<double>>& src,
                               std::vector<std::complex<double>>& dst);

// n / 2 + 1 packed bins to n samples, divided by n; n = 0 does nothing.
NUMERIX_EXPORT void RealInverseFFT(const std::complex<double>* src, double* dst, unsigned int n);
// c bins to N = 2c - 2 samples (an even length; odd lengths go through the pointer form). Fewer
// than 2 bins do nothing; an empty dst is resized to N; a shorter one throws "The time size is too
// small".
NUMERIX_EXPORT void RealInverseFFT(const std::vector<std::complex<double>>& src,
                                   std::vector<double>& dst);
NUMERIX_EXPORT void RealIFFT(const std::complex<double>* src, double* dst, unsigned int n);
NUMERIX_EXPORT void RealIFFT(const std::vector<std::complex<double>>& src,
                             std::vector<double>& dst);

}  // namespace Quarn::Math
