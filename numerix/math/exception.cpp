/*
 * Two exception types are defined here. Ipp::Exception holds a kernel status and gets its message
 * from Kernel::StatusText. OctaveTypeError holds no state and returns one fixed message. Both copy
 * their boost::exception and std::exception bases by hand in every copy constructor and copy
 * assignment. Their moves are implemented as copies.
 */
#include "kernel.h"

#include <quarn/math/exception.h>

namespace Quarn::Math {

namespace Ipp {

// The status is stored as given. what() looks up its text again on each call, so no string is held
// in the object.
Exception::Exception(int status) noexcept : status_(status) {}

Exception::Exception(const Exception& other) noexcept
    : boost::exception(other), std::exception(other), status_(other.status_) {}

// Naming other here makes the base constructors see an lvalue, so this move copies the bases and
// the status just as the copy constructor does.
Exception::Exception(Exception&& other) noexcept
    : boost::exception(other), std::exception(other), status_(other.status_) {}

Exception& Exception::operator=(const Exception& other) noexcept {
  boost::exception::operator=(other);
  std::exception::operator=(other);
  status_ = other.status_;
  return *this;
}

Exception& Exception::operator=(Exception&& other) noexcept {
  // Move assignment forwards to the copy assignment through the cast, so the two can never differ.
  return *this = static_cast<const Exception&>(other);
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept {
  // The message is Kernel::StatusText of the stored status, for any status, known or not.
  return Kernel::StatusText(status_);
}

int Exception::GetStatus() const noexcept {
  return status_;
}

}  // namespace Ipp

namespace {
// This message is the whole of OctaveTypeError's state, returned as is by every what() call.
constexpr char kOctaveTypeText[] = "Different octave type band";
}

OctaveTypeError::OctaveTypeError() noexcept = default;

OctaveTypeError::OctaveTypeError(const OctaveTypeError& other) noexcept
    : std::exception(other), boost::exception(other) {}

OctaveTypeError::OctaveTypeError(OctaveTypeError&& other) noexcept
    : std::exception(other), boost::exception(other) {}

OctaveTypeError& OctaveTypeError::operator=(const OctaveTypeError& other) noexcept {
  // As with Ipp::Exception, both bases are assigned explicitly. This class has no fields of its
  // own to copy.
  std::exception::operator=(other);
  boost::exception::operator=(other);
  return *this;
}

OctaveTypeError& OctaveTypeError::operator=(OctaveTypeError&& other) noexcept {
  return *this = static_cast<const OctaveTypeError&>(other);
}

OctaveTypeError::~OctaveTypeError() = default;

const char* OctaveTypeError::what() const noexcept {
  return kOctaveTypeText;
}

}  // namespace Quarn::Math
