#pragma once
// The library's own exception classes. Argument errors are plain std::invalid_argument with fixed
// texts; every exception the library throws also carries, as boost::exception information, the
// throwing function's signature, the source file and the line (boost::throw_function,
// boost::throw_file, boost::throw_line), and can be captured with boost::current_exception.

#include <numerix_export.h>

#include <boost/exception/exception.hpp>

#include <exception>

namespace Quarn::Math {

namespace Ipp {

// A kernel of the library reported a failure (a negative status). what() is the status text.
struct NUMERIX_EXPORT Exception : virtual boost::exception, virtual std::exception {
  explicit Exception(int status) noexcept;
  Exception(const Exception& other) noexcept;
  Exception(Exception&& other) noexcept;
  Exception& operator=(const Exception& other) noexcept;
  Exception& operator=(Exception&& other) noexcept;
  ~Exception() override;

  const char* what() const noexcept override;
  int GetStatus() const noexcept;

 private:
  int status_;
};

}  // namespace Ipp

// Two octave bands of different band types were combined.
struct NUMERIX_EXPORT OctaveTypeError : virtual std::exception, virtual boost::exception {
  OctaveTypeError() noexcept;
  OctaveTypeError(const OctaveTypeError& other) noexcept;
  OctaveTypeError(OctaveTypeError&& other) noexcept;
  OctaveTypeError& operator=(const OctaveTypeError& other) noexcept;
  OctaveTypeError& operator=(OctaveTypeError&& other) noexcept;
  ~OctaveTypeError() override;

  // "Different octave type band"
  const char* what() const noexcept override;
};

}  // namespace Quarn::Math
