#pragma once
// Hardware faults as C++ exceptions.
//
// A thread that calls SehException::InstallSehTranslator() and then runs code through
// GuardedCall() gets a fault inside that code (SIGSEGV, SIGBUS, SIGFPE raised by the processor)
// thrown as an exception of the classes below, which carry the exception record and the processor
// context of the fault. Faults anywhere else, and signals sent by kill() or raise(), keep their
// usual course (the previous handler, or the default action that ends the process).
//
// The fault leaves the guarded code with siglongjmp: destructors of objects created inside the
// guarded code between the guard and the fault do not run, and locks taken there stay taken. Guard
// code that can be abandoned that way (a probe of memory, a call into a foreign module), not code
// that owns resources.

#include <boost/exception/exception.hpp>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "toolbelt_export.h"

namespace Quarn {

// Exception codes. Faults map to them as follows: SIGSEGV -> access violation; SIGBUS -> datatype
// misalignment (misaligned access) or in-page error (a mapped file that no longer backs the page);
// SIGFPE -> integer divide by zero or overflow, or the floating-point code of the trap.
inline constexpr std::uint32_t STATUS_DATATYPE_MISALIGNMENT = 0x80000002;
inline constexpr std::uint32_t STATUS_BREAKPOINT = 0x80000003;
inline constexpr std::uint32_t STATUS_ACCESS_VIOLATION = 0xC0000005;
inline constexpr std::uint32_t STATUS_IN_PAGE_ERROR = 0xC0000006;
inline constexpr std::uint32_t STATUS_INVALID_HANDLE = 0xC0000008;
inline constexpr std::uint32_t STATUS_FLOAT_DENORMAL_OPERAND = 0xC000008D;
inline constexpr std::uint32_t STATUS_FLOAT_DIVIDE_BY_ZERO = 0xC000008E;
inline constexpr std::uint32_t STATUS_FLOAT_INEXACT_RESULT = 0xC000008F;
inline constexpr std::uint32_t STATUS_FLOAT_INVALID_OPERATION = 0xC0000090;
inline constexpr std::uint32_t STATUS_FLOAT_OVERFLOW = 0xC0000091;
inline constexpr std::uint32_t STATUS_FLOAT_UNDERFLOW = 0xC0000093;
inline constexpr std::uint32_t STATUS_INTEGER_DIVIDE_BY_ZERO = 0xC0000094;
inline constexpr std::uint32_t STATUS_INTEGER_OVERFLOW = 0xC0000095;
inline constexpr std::uint32_t STATUS_POSSIBLE_DEADLOCK = 0xC0000194;

inline constexpr unsigned EXCEPTION_MAXIMUM_PARAMETERS = 15;

// What happened. For an access violation or an in-page error, NumberParameters is 2,
// ExceptionInformation[0] tells the access (0 read, 1 write, 8 instruction fetch; 0 where the
// processor does not say) and ExceptionInformation[1] holds the data address that faulted.
struct EXCEPTION_RECORD {
  std::uint32_t ExceptionCode = 0;
  std::uint32_t ExceptionFlags = 0;
  EXCEPTION_RECORD* ExceptionRecord = nullptr;  // a chained record; faults here have none
  void* ExceptionAddress = nullptr;             // the instruction that faulted
  std::uint32_t NumberParameters = 0;
  std::uintptr_t ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS] = {};
};

// The processor state at the fault: program counter, stack and frame pointer, and the general
// registers in the order the kernel saves them (x86-64: the order of its gregset; AArch64:
// x0..x30).
struct CONTEXT {
  std::uint64_t InstructionPointer = 0;
  std::uint64_t StackPointer = 0;
  std::uint64_t FramePointer = 0;
  std::uint32_t RegisterCount = 0;
  std::uint64_t Registers[32] = {};
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord = nullptr;
  CONTEXT* ContextRecord = nullptr;
};

class TOOLBELT_EXPORT SehException : public virtual boost::exception,
                                     public virtual std::exception {
 public:
  // Copies the record and the context (a null pointer gives a zeroed copy).
  explicit SehException(const EXCEPTION_POINTERS& pointers);
  SehException(const SehException& other);
  SehException(SehException&& other) noexcept;
  SehException& operator=(const SehException& other);
  SehException& operator=(SehException&& other) noexcept;
  ~SehException() override;

  const char* what() const noexcept override;

  const EXCEPTION_RECORD& GetRecord() const;
  const CONTEXT& GetContext() const;
  unsigned long _exception_code() const;

  // Turns faults into exceptions for GuardedCall on the calling thread: installs the process's
  // fault handlers once and gives the thread an alternate signal stack, so that a stack overflow
  // can be reported too. Each thread that wants translation calls it.
  static void InstallSehTranslator();

  // The translator: throws, through boost::throw_exception, the class that the record's code
  // selects (access violation, invalid handle, integer divide by zero; SehException for any other
  // code). The code is taken from the record, not from the first argument.
  [[noreturn]] static void Translate(unsigned int code, EXCEPTION_POINTERS* pointers);

 private:
  EXCEPTION_RECORD record_;
  CONTEXT context_;
};

class TOOLBELT_EXPORT AccessViolationException : public SehException {
 public:
  explicit AccessViolationException(const EXCEPTION_POINTERS& pointers);
  AccessViolationException(const AccessViolationException& other);
  AccessViolationException(AccessViolationException&& other) noexcept;
  AccessViolationException& operator=(const AccessViolationException& other);
  AccessViolationException& operator=(AccessViolationException&& other) noexcept;
  ~AccessViolationException() override;
  const char* what() const noexcept override;
};

class TOOLBELT_EXPORT DivideByZeroException : public SehException {
 public:
  explicit DivideByZeroException(const EXCEPTION_POINTERS& pointers);
  DivideByZeroException(const DivideByZeroException& other);
  DivideByZeroException(DivideByZeroException&& other) noexcept;
  DivideByZeroException& operator=(const DivideByZeroException& other);
  DivideByZeroException& operator=(DivideByZeroException&& other) noexcept;
  ~DivideByZeroException() override;
  const char* what() const noexcept override;
};

// Kept for callers that catch it; no fault on Linux maps to it.
class TOOLBELT_EXPORT InvalidHandleException : public SehException {
 public:
  explicit InvalidHandleException(const EXCEPTION_POINTERS& pointers);
  InvalidHandleException(const InvalidHandleException& other);
  InvalidHandleException(InvalidHandleException&& other) noexcept;
  InvalidHandleException& operator=(const InvalidHandleException& other);
  InvalidHandleException& operator=(InvalidHandleException&& other) noexcept;
  ~InvalidHandleException() override;
  const char* what() const noexcept override;
};

// Kept for callers that catch it; no fault on Linux maps to it.
class TOOLBELT_EXPORT PossibleDeadLockException : public SehException {
 public:
  explicit PossibleDeadLockException(const EXCEPTION_POINTERS& pointers);
  PossibleDeadLockException(const PossibleDeadLockException& other);
  PossibleDeadLockException(PossibleDeadLockException&& other) noexcept;
  PossibleDeadLockException& operator=(const PossibleDeadLockException& other);
  PossibleDeadLockException& operator=(PossibleDeadLockException&& other) noexcept;
  ~PossibleDeadLockException() override;
  const char* what() const noexcept override;
};

// Kept for callers that catch it; no fault on Linux maps to it. Its message starts empty.
class TOOLBELT_EXPORT DelayLoadException : public SehException {
 public:
  explicit DelayLoadException(const EXCEPTION_POINTERS& pointers);
  DelayLoadException(const DelayLoadException& other);
  DelayLoadException(DelayLoadException&& other) noexcept;
  DelayLoadException& operator=(const DelayLoadException& other);
  DelayLoadException& operator=(DelayLoadException&& other) noexcept;
  ~DelayLoadException() override;
  const char* what() const noexcept override;

 private:
  std::string message_;
};

// An operating-system error code (an errno value) with the system's text for it in the user's
// language (the locale of the environment), exactly as the system gives it; empty for a code the
// system has no text for.
class TOOLBELT_EXPORT SystemError : public virtual boost::exception, public virtual std::exception {
 public:
  explicit SystemError(unsigned long code);
  SystemError(const SystemError& other);
  ~SystemError() override;

  unsigned long GetError() const;
  const char* what() const noexcept override;

 private:
  unsigned long code_;
  std::string message_;
};

namespace detail {
// Runs call(context) under a fault guard of the calling thread.
TOOLBELT_EXPORT void RunGuarded(void (*call)(void*), void* context);
}  // namespace detail

// Runs fn() and returns its result. After InstallSehTranslator() on this thread, a fault inside fn
// is thrown as the SehException class of its code; exceptions thrown by fn pass through unchanged.
// Guards nest: a fault goes to the innermost guard of its thread.
template <class F>
std::decay_t<std::invoke_result_t<F&>> GuardedCall(F&& fn) {
  using Result = std::decay_t<std::invoke_result_t<F&>>;
  if constexpr (std::is_void_v<Result>) {
    detail::RunGuarded([](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); }, &fn);
  } else {
    struct Call {
      std::remove_reference_t<F>* fn;
      std::optional<Result> result;
    } call{&fn, std::nullopt};
    detail::RunGuarded(
        [](void* c) {
          auto* self = static_cast<Call*>(c);
          self->result.emplace((*self->fn)());
        },
        &call);
    return std::move(*call.result);
  }
}

}  // namespace Quarn
