#include "quarn/seh.h"

#include <boost/throw_exception.hpp>

#include <csetjmp>
#include <csignal>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <string.h>
#include <sys/mman.h>
#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace Quarn {

// ---------------------------------------------------------------------------------------------
// Exception classes

SehException::SehException(const EXCEPTION_POINTERS& pointers) {
  if (pointers.ExceptionRecord) record_ = *pointers.ExceptionRecord;
  if (pointers.ContextRecord) context_ = *pointers.ContextRecord;
}
SehException::SehException(const SehException& other) = default;
SehException::SehException(SehException&& other) noexcept = default;
SehException& SehException::operator=(const SehException& other) = default;
SehException& SehException::operator=(SehException&& other) noexcept = default;
SehException::~SehException() = default;
const char* SehException::what() const noexcept {
  return "SEH exception";
}
const EXCEPTION_RECORD& SehException::GetRecord() const {
  return record_;
}
const CONTEXT& SehException::GetContext() const {
  return context_;
}
unsigned long SehException::_exception_code() const {
  return record_.ExceptionCode;
}

#define QUARN_SEH_KIND(Class, Text)                                            \
  Class::Class(const EXCEPTION_POINTERS& pointers) : SehException(pointers) {} \
  Class::Class(const Class& other) = default;                                  \
  Class::Class(Class&& other) noexcept = default;                              \
  Class& Class::operator=(const Class& other) = default;                       \
  Class& Class::operator=(Class&& other) noexcept = default;                   \
  Class::~Class() = default;                                                   \
  const char* Class::what() const noexcept {                                   \
    return Text;                                                               \
  }

QUARN_SEH_KIND(AccessViolationException, "access violation")
QUARN_SEH_KIND(DivideByZeroException, "divide by zero")
QUARN_SEH_KIND(InvalidHandleException, "invalid handle")
QUARN_SEH_KIND(PossibleDeadLockException, "possible dead lock")
#undef QUARN_SEH_KIND

DelayLoadException::DelayLoadException(const EXCEPTION_POINTERS& pointers)
    : SehException(pointers) {}
DelayLoadException::DelayLoadException(const DelayLoadException& other) = default;
DelayLoadException::DelayLoadException(DelayLoadException&& other) noexcept = default;
DelayLoadException& DelayLoadException::operator=(const DelayLoadException& other) = default;
DelayLoadException& DelayLoadException::operator=(DelayLoadException&& other) noexcept = default;
DelayLoadException::~DelayLoadException() = default;
const char* DelayLoadException::what() const noexcept {
  return message_.c_str();
}

void SehException::Translate(unsigned int /*code*/, EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_POINTERS none;
  const EXCEPTION_POINTERS& p = pointers ? *pointers : none;
  const std::uint32_t code = p.ExceptionRecord ? p.ExceptionRecord->ExceptionCode : 0;
  switch (code) {
    case STATUS_ACCESS_VIOLATION:
      boost::throw_exception(AccessViolationException(p));
    case STATUS_INVALID_HANDLE:
      boost::throw_exception(InvalidHandleException(p));
    case STATUS_INTEGER_DIVIDE_BY_ZERO:
      boost::throw_exception(DivideByZeroException(p));
    default:
      boost::throw_exception(SehException(p));
  }
}

SystemError::SystemError(unsigned long code) : code_(code) {
  // Only codes the C library knows by name have a text of their own; for the others it makes up
  // "Unknown error N", which is no text of the system's.
  if (code > static_cast<unsigned long>(INT32_MAX)) return;
  const int error = static_cast<int>(code);
  if (strerrorname_np(error) == nullptr) return;
  if (locale_t user = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(nullptr))) {
    message_ = strerror_l(error, user);
    freelocale(user);
  } else {
    char buffer[256];
    message_ = strerror_r(error, buffer, sizeof buffer);
  }
}
SystemError::SystemError(const SystemError& other) = default;
SystemError::~SystemError() = default;
unsigned long SystemError::GetError() const {
  return code_;
}
const char* SystemError::what() const noexcept {
  return message_.c_str();
}

// ---------------------------------------------------------------------------------------------
// Fault handling

namespace {

struct GuardFrame {
  sigjmp_buf env;
  GuardFrame* outer = nullptr;
  EXCEPTION_RECORD record;
  CONTEXT context;
};

// Read by the signal handler: plain trivially constructed thread-locals, so touching them there
// runs no initialiser.
thread_local GuardFrame* t_innermost = nullptr;
thread_local bool t_translating = false;

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE};
struct sigaction g_previous[NSIG];

// The alternate stack of a thread; freed when the thread ends.
class AltStack {
 public:
  void Ensure() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    const std::size_t size = 64 * 1024;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (sigaltstack(&stack, nullptr) != 0) {
      munmap(memory, size);
      return;
    }
    memory_ = memory;
    size_ = size;
  }

  ~AltStack() {
    if (!memory_) return;
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory_) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
    munmap(memory_, size_);
  }

 private:
  void* memory_ = nullptr;
  std::size_t size_ = 0;
};

thread_local AltStack t_altStack;

std::uint32_t CodeOf(int signal, int code) {
  switch (signal) {
    case SIGSEGV:
      return STATUS_ACCESS_VIOLATION;
    case SIGBUS:
      return code == BUS_ADRALN ? STATUS_DATATYPE_MISALIGNMENT : STATUS_IN_PAGE_ERROR;
    default:
      break;
  }
  switch (code) {
    case FPE_INTDIV:
      return STATUS_INTEGER_DIVIDE_BY_ZERO;
    case FPE_INTOVF:
      return STATUS_INTEGER_OVERFLOW;
    case FPE_FLTDIV:
      return STATUS_FLOAT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF:
      return STATUS_FLOAT_OVERFLOW;
    case FPE_FLTUND:
      return STATUS_FLOAT_UNDERFLOW;
    case FPE_FLTRES:
      return STATUS_FLOAT_INEXACT_RESULT;
    default:
      return STATUS_FLOAT_INVALID_OPERATION;
  }
}

void FillContext(const ucontext_t* uc, EXCEPTION_RECORD& record, CONTEXT& context) {
#if defined(__x86_64__)
  const auto& regs = uc->uc_mcontext.gregs;
  context.InstructionPointer = static_cast<std::uint64_t>(regs[REG_RIP]);
  context.StackPointer = static_cast<std::uint64_t>(regs[REG_RSP]);
  context.FramePointer = static_cast<std::uint64_t>(regs[REG_RBP]);
  context.RegisterCount = NGREG;
  for (int i = 0; i < NGREG; ++i) context.Registers[i] = static_cast<std::uint64_t>(regs[i]);
  // Page-fault error code: bit 1 a write, bit 4 an instruction fetch.
  const auto error = static_cast<std::uint64_t>(regs[REG_ERR]);
  record.ExceptionInformation[0] = (error & 0x10) ? 8 : (error & 0x2) ? 1 : 0;
#elif defined(__aarch64__)
  const auto& mc = uc->uc_mcontext;
  context.InstructionPointer = mc.pc;
  context.StackPointer = mc.sp;
  context.FramePointer = mc.regs[29];
  context.RegisterCount = 31;
  for (int i = 0; i < 31; ++i) context.Registers[i] = mc.regs[i];
  (void)record;
#else
  (void)uc;
  (void)record;
  (void)context;
#endif
  record.ExceptionAddress = reinterpret_cast<void*>(context.InstructionPointer);
}

// Hands a signal that is not ours to translate to whoever had it before us.
void PassOn(int signal, siginfo_t* info, void* uc) {
  const struct sigaction& previous = g_previous[signal];
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, uc);
    return;
  }
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  // Default action: a fault re-runs its instruction on return and ends the process with the
  // usual signal; a sent signal is raised again and delivered once the handler returns.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  if (info->si_code <= 0) raise(signal);
}

void OnFault(int signal, siginfo_t* info, void* uc) {
  GuardFrame* frame = t_innermost;
  if (frame == nullptr || !t_translating || info->si_code <= 0) {
    PassOn(signal, info, uc);
    return;
  }
  frame->record = EXCEPTION_RECORD{};
  frame->context = CONTEXT{};
  frame->record.ExceptionCode = CodeOf(signal, info->si_code);
  FillContext(static_cast<const ucontext_t*>(uc), frame->record, frame->context);
  if (signal == SIGSEGV || signal == SIGBUS) {
    frame->record.NumberParameters = 2;
    frame->record.ExceptionInformation[1] = reinterpret_cast<std::uintptr_t>(info->si_addr);
  }
  siglongjmp(frame->env, 1);
}

void InstallHandlers() {
  for (int signal : kFaultSignals) {
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &g_previous[signal]);
  }
}

// Leaves the guard on every way out of RunGuarded.
struct GuardScope {
  explicit GuardScope(GuardFrame& frame) : frame_(frame) {
    frame_.outer = t_innermost;
    t_innermost = &frame_;
  }
  ~GuardScope() { t_innermost = frame_.outer; }
  GuardFrame& frame_;
};

}  // namespace

void SehException::InstallSehTranslator() {
  static std::once_flag once;
  std::call_once(once, InstallHandlers);
  t_altStack.Ensure();
  t_translating = true;
}

namespace detail {

void RunGuarded(void (*call)(void*), void* context) {
  GuardFrame frame;
  {
    GuardScope scope(frame);
    if (sigsetjmp(frame.env, 1) == 0) {
      call(context);
      return;
    }
  }
  // Back from the handler: the guard is left and the stack is the guarded code's again.
#if defined(__SANITIZE_ADDRESS__)
  // The jump started on the signal stack, so the sanitizer could not clear the poisoned red zones
  // of the abandoned frames below this one; clear them here, down to the stack pointer at the fault
  // and the red zone beneath it.
  auto* here = static_cast<char*>(__builtin_frame_address(0));
  auto* deepest = reinterpret_cast<char*>(frame.context.StackPointer) - 128;
  if (frame.context.StackPointer != 0 && deepest < here) {
    ASAN_UNPOISON_MEMORY_REGION(deepest, static_cast<std::size_t>(here - deepest));
  }
#endif
  EXCEPTION_POINTERS pointers{&frame.record, &frame.context};
  SehException::Translate(frame.record.ExceptionCode, &pointers);
}

}  // namespace detail
}  // namespace Quarn
