// The only file that calls LAPACK: complex eigenvalues (ZGEEV) and the inverse by LU
// factorisation (ZGETRF, ZGETRI), with every INFO status examined.

#include "lapack.h"

#include "checks.h"

#include <climits>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

// Fortran interfaces of the reference LAPACK (gfortran convention: arguments by address, the
// lengths of character arguments appended as hidden size_t values).
extern "C" {
void zgeev_(const char* jobvl, const char* jobvr, const int* n, std::complex<double>* a,
            const int* lda, std::complex<double>* w, std::complex<double>* vl, const int* ldvl,
            std::complex<double>* vr, const int* ldvr, std::complex<double>* work, const int* lwork,
            double* rwork, int* info, std::size_t jobvlLen, std::size_t jobvrLen);
void zgetrf_(const int* m, const int* n, std::complex<double>* a, const int* lda, int* ipiv,
             int* info);
double zlange_(const char* norm, const int* m, const int* n, const std::complex<double>* a,
               const int* lda, double* work, std::size_t normLen);
void zgecon_(const char* norm, const int* n, const std::complex<double>* a, const int* lda,
             const double* anorm, double* rcond, std::complex<double>* work, double* rwork,
             int* info, std::size_t normLen);
void zgetri_(const int* n, std::complex<double>* a, const int* lda, const int* ipiv,
             std::complex<double>* work, const int* lwork, int* info);
}

namespace Quarn::Math::Matlab {

namespace {

constexpr char kNotSquare[] = "The matrix is not square";

int Dimension(const ComplexMatrix& m) {
  if (m.size1() != m.size2()) NUMERIX_THROW_INVALID(kNotSquare);
  if (m.size1() > static_cast<std::size_t>(INT_MAX))
    NUMERIX_THROW_INVALID(Detail::Text::kSizeTooLarge);
  return static_cast<int>(m.size1());
}

// A negative INFO means an argument we passed is wrong: a fault of this file, never of the data.
[[noreturn]] void ThrowArgumentError(const char* routine, int info,
                                     const boost::source_location& where) {
  boost::throw_exception(
      std::logic_error(std::string(routine) + " rejected its argument " + std::to_string(-info)),
      where);
}

// LAPACK's workspace query answers the optimal size in the real part of WORK(1).
int WorkSize(std::complex<double> answer, int minimum) {
  const double size = answer.real();
  if (!(size >= minimum)) return minimum;
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

}  // namespace

ComplexVector eigenvalues(ComplexMatrix m) {
  const int n = Dimension(m);
  ComplexVector w(static_cast<std::size_t>(n));
  if (n == 0) return w;
  const int one = 1;
  std::complex<double> dummy[1];
  std::vector<double> rwork(2 * static_cast<std::size_t>(n));
  std::complex<double> query;
  const int queryLen = -1;
  int info = 0;
  zgeev_("N", "N", &n, m.data().data(), &n, &w.data()[0], dummy, &one, dummy, &one, &query,
         &queryLen, rwork.data(), &info, 1, 1);
  if (info < 0) ThrowArgumentError("ZGEEV", info, NUMERIX_HERE);
  const int lwork = WorkSize(query, 2 * n);
  std::vector<std::complex<double>> work(static_cast<std::size_t>(lwork));
  zgeev_("N", "N", &n, m.data().data(), &n, &w.data()[0], dummy, &one, dummy, &one, work.data(),
         &lwork, rwork.data(), &info, 1, 1);
  if (info < 0) ThrowArgumentError("ZGEEV", info, NUMERIX_HERE);
  if (info > 0)
    boost::throw_exception(std::runtime_error("The eigenvalue computation did not converge"),
                           NUMERIX_HERE);
  return w;
}

ComplexMatrix inverse(ComplexMatrix m) {
  const int n = Dimension(m);
  if (n == 0) return m;
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> rwork(2 * size);
  const double norm = zlange_("1", &n, &n, m.data().data(), &n, rwork.data(), 1);
  std::vector<int> ipiv(size);
  int info = 0;
  zgetrf_(&n, &n, m.data().data(), &n, ipiv.data(), &info);
  if (info < 0) ThrowArgumentError("ZGETRF", info, NUMERIX_HERE);
  // INFO > 0 is an exactly zero pivot, which ZGETRI would divide by; a reciprocal condition number
  // below the precision means the inverse holds nothing but rounding error (or NaN from a NaN).
  double rcond = 0.0;
  if (info == 0) {
    std::vector<std::complex<double>> conWork(2 * size);
    zgecon_("1", &n, m.data().data(), &n, &norm, &rcond, conWork.data(), rwork.data(), &info, 1);
    if (info < 0) ThrowArgumentError("ZGECON", info, NUMERIX_HERE);
  }
  if (info > 0 || !(rcond >= std::numeric_limits<double>::epsilon()))
    boost::throw_exception(std::runtime_error("The matrix is singular and cannot be inverted"),
                           NUMERIX_HERE);
  std::complex<double> query;
  const int queryLen = -1;
  zgetri_(&n, m.data().data(), &n, ipiv.data(), &query, &queryLen, &info);
  if (info < 0) ThrowArgumentError("ZGETRI", info, NUMERIX_HERE);
  const int lwork = WorkSize(query, n);
  std::vector<std::complex<double>> work(static_cast<std::size_t>(lwork));
  zgetri_(&n, m.data().data(), &n, ipiv.data(), work.data(), &lwork, &info);
  if (info < 0) ThrowArgumentError("ZGETRI", info, NUMERIX_HERE);
  if (info > 0)
    boost::throw_exception(std::runtime_error("The matrix is singular and cannot be inverted"),
                           NUMERIX_HERE);
  return m;
}

}  // namespace Quarn::Math::Matlab
